#pragma once
// The tutorial's hints and its introduction sequence, and the wiring of the tutorial's
// references to the objects it shows and hides.

#include "content/levels/GameLevelContext.h"

namespace content {

// Builds last: every object the tutorial refers to is there to be found by name.
void BuildTutorial(GameLevelContext& ctx);

}  // namespace content
