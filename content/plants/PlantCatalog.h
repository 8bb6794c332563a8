#pragma once
// The plant assets in shop order: one per kind of the plant table, then the coming-soon
// placeholder.

#include <vector>

#include "game/plants/PlantSO.h"

namespace content {

// Layer of placed plants (the plant hit tests use its mask).
constexpr int kPlantLayer = 8;
// Layer of the islands' ground objects.
constexpr int kGroundLayer = 9;
// The side of a build cell, the level's tile size: plants stand on this grid and no model
// spreads past its cell.
constexpr float kBuildCell = 3.0f;

std::vector<game::PlantSORef> MakePlantCatalog();

}  // namespace content
