#pragma once
// The game level, built by code: the hub with its managers, the cameras, the islands.

#include "engine/core/World.h"

namespace content {

constexpr int kLoadingLevelIndex = 0;
constexpr int kGameLevelIndex = 1;

void BuildGameLevel(engine::World& world);

}  // namespace content
