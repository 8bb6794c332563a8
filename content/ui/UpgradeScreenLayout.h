#pragma once
// The upgrade screen and the head-up display.

#include "content/levels/GameLevelContext.h"

namespace content {

void BuildUpgradeScreen(GameLevelContext& ctx);

}  // namespace content
