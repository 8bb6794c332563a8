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

std::vector<game::PlantSORef> MakePlantCatalog();

}  // namespace content
