#include "engine/camera/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace engine {

Camera* Camera::main() {
    Runtime* r = Runtime::TryCurrent();
    if (r == nullptr) return nullptr;
    for (Camera* c : r->world().FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().tag() == "MainCamera") return c;
    return nullptr;
}

}  // namespace engine
