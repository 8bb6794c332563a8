#include "game/ui/ShopMenu.h"

#include "game/core/GameManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void ShopMenu::OnBack() { GameManager::Instance()->MenuManager()->DisplayMainMenu(); }

}  // namespace game
