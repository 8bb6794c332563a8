#pragma once
// What a kind earns, beside its price in the shop: its income per second and the time that
// takes to pay the price back. Built after the menus, on the shop's card.

#include "content/levels/GameLevelContext.h"

namespace content {

void BuildShopStats(GameLevelContext& ctx);

}  // namespace content
