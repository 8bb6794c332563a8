#include "game/ui/MenuManager.h"

#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/tutorial/GameTutorialManager.h"

namespace game {

void MenuManager::SetVisibleMenu(const std::string& menu) { visibleMenu_ = menu; }

void MenuManager::DisplayMainMenu() {
    CameraHandle(true);
    SetVisibleMenu("mainMenu");
    GameManager::Instance()->GameAnalyticsManager()->MainScreen();
}

void MenuManager::DisplayShopMenu(bool) {
    GameTutorialManager* tutorial = GameManager::Instance()->GameTutorialManager();
    if (tutorial->IsStage(GameTutorialManager::States::Map06)) tutorial->IncreaseState();
    CameraHandle(false);
    SetVisibleMenu("shopMenu");
    GameManager::Instance()->GameAnalyticsManager()->ClickShop();
}

void MenuManager::CloseCurrentMenu() { SetVisibleMenu(""); }

void MenuManager::DisplayRewardPopup(int amount) { lastRewardShown = amount; }

void MenuManager::DisplayLevelUpPopup() {}

void MenuManager::DisplayMapUnlockPopup() {}

}  // namespace game
