#pragma once
// The chain of islands: grounds, castles, battle views and buttons, decorations.

#include "content/levels/GameLevelContext.h"

namespace content {

constexpr int kIslandCount = 5;

void BuildIslands(GameLevelContext& ctx);

}  // namespace content
