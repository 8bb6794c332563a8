#pragma once
// Stateless pointer tests: the collider under the pointer, the ground rectangle a collider
// covers, and whether the pointer is over a hit-taking interface element.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/GraphicRaycaster.h"

namespace game {

// A rectangle on the ground plane: y is the world's z.
struct GroundRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class ColliderHandler {
  public:
    static bool RaycastFromMouse(engine::RaycastHit& hit, int layer);
    static bool RaycastFromMouse(engine::RaycastHit& hit);
    static GroundRect MakeRectOfCollider(const engine::Collider& col);
    static bool IsButtonPressed(const engine::GraphicRaycaster* raycaster);
};

}  // namespace game
