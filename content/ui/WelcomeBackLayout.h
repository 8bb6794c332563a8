#pragma once
// The "Welcome back" popup of earnings while away, over the other popups, and the watcher on
// the hub's object that opens it. Built after the menus, whose popups root it joins.

#include "content/levels/GameLevelContext.h"

namespace content {

void BuildWelcomeBack(GameLevelContext& ctx);

}  // namespace content
