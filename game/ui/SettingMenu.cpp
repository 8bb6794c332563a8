#include "game/ui/SettingMenu.h"

#include "game/core/GameManager.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void SettingMenu::OnBack() {
    GameManager* hub = GameManager::Instance();
    if (hub->PlantManager()->IsPlantUpgradingSelected())
        hub->MenuManager()->BackToPlantUpgrading();
    else
        hub->MenuManager()->DisplayMainMenu();
}

}  // namespace game
