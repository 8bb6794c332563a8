#pragma once
// The banners over the end of a battle's presentation: "Victory!" and "Defeat".

#include "engine/ui/Canvas.h"
#include "game/progression/LevelManager.h"

namespace content {

// Builds both banners on `canvas`, hidden, and hands them to `levels`.
void BuildBattleBanners(engine::Canvas& canvas, game::LevelManager& levels);

}  // namespace content
