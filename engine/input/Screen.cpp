/*
 * Answers size queries from the current runtime's InputSystem; without a runtime the size reads
 * 1080 by 1920, which is also InputSystem's initial size, and setting it does nothing.
 */
#include "engine/input/Screen.h"

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
InputSystem* Current() {
    Runtime* r = Runtime::TryCurrent();
    return r ? &r->GetService<InputSystem>() : nullptr;
}
}  // namespace

int Screen::width() {
    return Current() ? Current()->screenWidth() : 1080;
}
int Screen::height() {
    return Current() ? Current()->screenHeight() : 1920;
}
float Screen::dpi() {
    return 160.0f;
}
void Screen::SetSize(int width, int height) {
    if (InputSystem* in = Current())
        in->SetScreenSize(width, height);
}

}  // namespace engine
