#pragma once
// The build grid: where a plant may stand. Points in a ground's frame snap to its cells, and a
// held (or sold) plant gets trigger tiles under its ground rectangle, in a "PlacementGrid"
// object, that tell whether it overlaps another plant.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/world/ProductionTile.h"

namespace game {

class BuildGrid {
  public:
    // A point in a ground's frame snapped to the grid: x and z to whole cells of `tileSize`
    // (halves to the even cell), y to 0.
    static glm::vec3 SnapToGrid(glm::vec3 local, float tileSize);

    // One `tileTemplate` copy under the collider's ground rectangle, in a new "PlacementGrid"
    // object of `world` on `layer`, a child of `parentTransform` (nullptr: the collider's root);
    // nothing while a grid exists.
    void FillRectWithTiles(const engine::Collider& col, engine::Transform* parentTransform,
                           engine::World& world, int layer,
                           const engine::TemplateRef& tileTemplate);
    // Destroys the grid object with its tiles.
    void ClearGrid();
    // Some tile overlaps a plant.
    bool AnyTileColliding() const;

    engine::GameObject* Root() const { return _activeTilesParent.get(); }
    const std::vector<engine::Ref<ProductionTile>>& Tiles() const { return _activeTiles; }

  private:
    std::vector<engine::Ref<ProductionTile>> _activeTiles;
    engine::Ref<engine::GameObject> _activeTilesParent;
};

}  // namespace game
