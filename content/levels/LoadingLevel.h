#pragma once
// The loading level (build index 0), the app's first level: a canvas with the game's title
// and the progress bar `progressBar`, and the LoadingScreenManager that loads the game level
// in the background and switches to it.

#include "content/levels/GameLevel.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace content {

void BuildLoadingLevel(engine::World& world);

// Registers the loading level ("Loading", index 0) and the staged game level ("Game",
// index 1).
void RegisterLevels(engine::Runtime& runtime);

}  // namespace content
