#pragma once
// The camera debugging panel: sliders for the main camera's position, rotation and field of
// view, and the line with all seven values. Built inactive; the window app shows and hides the
// object "CameraDebugging" (F2).

#include "content/levels/GameLevelContext.h"

namespace content {

void BuildCameraDebugging(GameLevelContext& ctx);

}  // namespace content
