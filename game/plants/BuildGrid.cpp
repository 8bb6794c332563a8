/*
 * Snaps points to the grid and manages one temporary grid object with its trigger tile.
 * FillRectWithTiles creates both and keeps references to them, AnyTileColliding asks the kept
 * tiles, and ClearGrid destroys the root and forgets them. A fill is ignored while a root is kept,
 * so moving the grid to another collider needs ClearGrid first.
 */
#include "game/plants/BuildGrid.h"

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "game/world/ColliderHandler.h"

namespace game {

namespace {

// Nearest whole number, a half going to the even neighbour (whatever the rounding mode).
float RoundHalfEven(float v) {
    const float down = std::floor(v);
    const float diff = v - down;
    if (diff < 0.5f)
        return down;
    if (diff > 0.5f)
        return down + 1.0f;
    // On an exact half the even neighbour wins: 2.5 stays at 2, 3.5 goes up to 4, and -1.5 (down
    // is -2) stays at -2.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

}  // namespace

glm::vec3 BuildGrid::SnapToGrid(glm::vec3 local, float tile) {
    // With a tile of 3, x = 4 gives 1.33, rounds to 1 and lands on 3, while x = 4.5 gives 1.5 and
    // lands on 6. The tile size must not be 0.
    return {RoundHalfEven(local.x / tile) * tile, 0.0f, RoundHalfEven(local.z / tile) * tile};
}

void BuildGrid::FillRectWithTiles(const engine::Collider& col, engine::Transform* parentTransform,
                                  engine::World& world, int layer,
                                  const engine::TemplateRef& tileTemplate) {
    if (_activeTilesParent)
        return;
    const GroundRect rect = ColliderHandler::MakeRectOfCollider(col);
    engine::GameObject& grid = world.CreateObject("PlacementGrid");
    grid.set_layer(layer);
    engine::Transform& owner = col.gameObject().transform();
    grid.transform().SetParent(parentTransform ? parentTransform : &owner.root(), true);
    // The point (0, 0.15, 0) in the collider object's unscaled frame; only its height is used.
    const glm::vec3 p =
        glm::inverse(owner.rotation()) * (glm::vec3(0.0f, 0.15f, 0.0f) - owner.position());
    grid.transform().SetPosition(p);
    if (tileTemplate) {
        engine::GameObject& tile = tileTemplate->Instantiate(nullptr);
        tile.transform().SetParent(&grid.transform(), true);
        // The rectangle is flat, so its y and height run along world z; the tile's own height
        // comes from the grid object.
        tile.transform().SetPosition({rect.x + rect.width * 0.5f, grid.transform().position().y,
                                      rect.y + rect.height * 0.5f});
        if (auto* component = tile.GetComponent<ProductionTile>())
            _activeTiles.emplace_back(component);
    }
    // Kept even when there was no template, so an empty grid also blocks further fills.
    _activeTilesParent = &grid;
}

void BuildGrid::ClearGrid() {
    if (engine::GameObject* grid = _activeTilesParent.get())
        grid->world().Destroy(*grid);
    _activeTilesParent = nullptr;
    _activeTiles.clear();
}

bool BuildGrid::AnyTileColliding() const {
    for (const auto& tile : _activeTiles)
        if (ProductionTile* t = tile.get(); t && t->IsColliding())
            return true;
    return false;
}

}  // namespace game
