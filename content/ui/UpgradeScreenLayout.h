#pragma once
// The upgrade screen and the head-up display.

#include "content/levels/GameLevelContext.h"

namespace content {

// Builds the head-up strip, then the upgrade screen (inactive until a plant is selected), on
// ctx.canvas, and hands the screen to the menu manager.
void BuildUpgradeScreen(GameLevelContext& ctx);

}  // namespace content
