/*
 * Keeps the camera's local position while it hangs under this object. Select and deselect must
 * alternate: each select overwrites the stored position, and deselect leaves the camera without a
 * parent.
 */
#include "game/world/PlantSelection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void PlantSelection::OnSelected() {
    engine::Camera* cam = _mainCamera.get();
    if (cam == nullptr)
        return;
    engine::Transform& t = cam->transform();
    _storedLocalPosition = t.localPosition();
    t.SetParent(&transform());
    t.SetLocalPosition({5.96f, 8.74f, 0.0f});
}

void PlantSelection::OnDeselected() {
    engine::Camera* cam = _mainCamera.get();
    if (cam == nullptr)
        return;
    cam->transform().SetParent(nullptr);
    cam->transform().SetLocalPosition(_storedLocalPosition);
}

}  // namespace game
