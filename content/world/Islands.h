#pragma once
// The chain of islands: grounds, castles, battle views and buttons, decorations.

#include "content/levels/GameLevelContext.h"

namespace content {

constexpr int kIslandCount = 5;
// Battle i is fought from island i and opens the island after it; the last island has none.
constexpr int kBattleCount = kIslandCount - 1;

void BuildIslands(GameLevelContext& ctx);

}  // namespace content
