#pragma once
// The game level, built by code: the hub with its managers, the cameras, the islands.

#include <vector>

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace content {

constexpr int kLoadingLevelIndex = 0;
constexpr int kGameLevelIndex = 1;

// Builds the whole game level at once.
void BuildGameLevel(engine::World& world);

// The same building as named steps in building order ("managers", "plants", then the content
// parts), sharing one build's state: fresh steps for each build. A background load runs one
// per frame.
std::vector<engine::LevelStep> GameLevelSteps();

}  // namespace content
