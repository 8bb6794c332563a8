#include "content/world/Islands.h"

#include <string>

#include "content/plants/PlantCatalog.h"
#include "engine/physics/BoxCollider.h"
#include "game/progression/LevelManager.h"

namespace content {

namespace {
// Islands run in a chain along +z, each a flat ground large enough for a 5 x 5 grid of cells.
constexpr float kIslandSpacing = 28.0f;
constexpr float kIslandSize = 15.0f;
}  // namespace

void BuildIslands(GameLevelContext& ctx) {
    engine::World& world = ctx.world;
    game::LevelManager& levels = ctx.levels;
    engine::GameObject& root = ctx.islandsRoot;
    for (int i = 0; i < kIslandCount; ++i) {
        engine::GameObject& ground =
            world.CreateObject("IslandBlock" + std::to_string(i), &root.transform());
        ground.set_layer(kGroundLayer);
        ground.transform().SetLocalPosition({0.0f, 0.0f, kIslandSpacing * static_cast<float>(i)});
        auto& collider = ground.AddComponent<engine::BoxCollider>();
        collider.size = {kIslandSize, 0.2f, kIslandSize};
        collider.center = {0.0f, -0.1f, 0.0f};
        levels.IslandBlock.emplace_back(&ground);
    }
}

}  // namespace content
