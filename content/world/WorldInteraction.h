#pragma once
// Placement, selection and the island camera: build tiles, the selected-plant look, the tree-view
// rig, pan and zoom.

#include "content/levels/GameLevelContext.h"

namespace content {

void BuildWorldInteraction(GameLevelContext& ctx);

}  // namespace content
