/*
 * Turns the button's condition into one of three states and repaints only when that state changes;
 * a color altered in between waits for the next change.
 */
#include "content/ui/ButtonLook.h"

namespace content {

void ButtonLook::Apply() {
    engine::Button* b = button.get();
    const bool usable = b && b->isActiveAndEnabled() && b->IsInteractable();
    const bool pressed = usable && b->pressed();
    const int state = usable ? (pressed ? 2 : 1) : 0;
    if (state == shown_)
        return;
    shown_ = state;
    if (engine::Image* f = face.get()) {
        f->color = usable ? faceColor : offFaceColor;
        if (engine::RectTransform* rect = f->rectTransform()) {
            // Pressed, the face sinks most of the way onto its lip.
            const float rise = pressed ? lipHeight * 0.25f : lipHeight;
            // Both offsets move together, so the face keeps its height: with a lip of 10, pressing
            // takes them from 10 and 0 to 2.5 and -7.5.
            rect->SetOffsetMin({0.0f, rise});
            rect->SetOffsetMax({0.0f, rise - lipHeight});
        }
    }
    if (engine::Image* l = lip.get())
        l->color = usable ? lipColor : offLipColor;
}

}  // namespace content
