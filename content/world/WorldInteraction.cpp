#include "content/world/WorldInteraction.h"

namespace content {

void BuildWorldInteraction(GameLevelContext&) {}

}  // namespace content
