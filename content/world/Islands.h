#pragma once
// The chain of islands: grounds, castles, battle views and buttons, decorations.

#include "content/levels/GameLevelContext.h"

namespace content {

constexpr int kIslandCount = 5;
// Battle i is fought from island i and opens the island after it; the last island has none.
constexpr int kBattleCount = kIslandCount - 1;
// The island view's virtual camera ranks this high; a plant's tree view ranks one above it while
// the plant is selected, and a battle's shot above both.
constexpr int kIslandCameraPriority = 10;
constexpr int kBattleCameraPriority = kIslandCameraPriority + 5;

void BuildIslands(GameLevelContext& ctx);

}  // namespace content
