#include "content/ui/UpgradeScreenLayout.h"

namespace content {

void BuildUpgradeScreen(GameLevelContext&) {}

}  // namespace content
