#pragma once
// The build tile under a held plant: a trigger that remembers which other plants overlap it,
// so the plant may be dropped only where it overlaps none.

#include <map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class ProductionTile : public engine::Component {
  public:
    // Layers whose colliders are obstacles (authored; holds the plant layer).
    int collisionLayers = 0;

    // Climbs from `gameObject` while the parent's layer is in `layerMask`; the last object
    // reached (`gameObject` itself when its parent is on no such layer).
    static engine::GameObject& GetParentWithSameLayer(engine::GameObject& gameObject,
                                                      int layerMask);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool IsColliding() const;

  private:
    // Instance id of an obstacle's top object → it overlaps the tile now.
    std::map<int, bool> _collidings;
};

// Switches every renderer in `go` and its children on or off.
class PlacementHelpers {
  public:
    static void ToggleRenderers(engine::GameObject* go, bool toggle);
};

}  // namespace game
