#pragma once
// The main menu, shop, settings and popups, wired into the menu manager.

#include "content/levels/GameLevelContext.h"

namespace content {

void BuildMenus(GameLevelContext& ctx);

}  // namespace content
