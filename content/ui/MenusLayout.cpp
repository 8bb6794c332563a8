#include "content/ui/MenusLayout.h"

namespace content {

void BuildMenus(GameLevelContext&) {}

}  // namespace content
