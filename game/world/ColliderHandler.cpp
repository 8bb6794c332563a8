#include "game/world/ColliderHandler.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/ui/EventSystem.h"

namespace game {

bool ColliderHandler::RaycastFromMouse(engine::RaycastHit& hit, int layer) {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr)
        return false;
    engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
    return engine::Physics::Raycast(ray, hit, 1e30f, layer);
}

bool ColliderHandler::RaycastFromMouse(engine::RaycastHit& hit) {
    return RaycastFromMouse(hit, engine::LayerMask::kDefaultRaycastLayers);
}

GroundRect ColliderHandler::MakeRectOfCollider(const engine::Collider& col) {
    engine::Bounds b = col.bounds();
    const glm::vec3 e = b.size * 0.5f;
    return {b.center.x - e.x, b.center.z - e.z, b.size.x, b.size.z};
}

bool ColliderHandler::IsButtonPressed(const engine::GraphicRaycaster* raycaster) {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) {
        engine::Log::Error("EventSystem not found");
        return true;
    }
    // A press belongs to whoever took it: one the interface took is not the world's, down to
    // its release, even over a popup that the release closed.
    if (events->pressTakenByInterface())
        return true;
    if (raycaster == nullptr)
        return false;
    return !raycaster->Raycast(glm::vec2(engine::Input::mousePosition())).empty();
}

}  // namespace game
