#include "game/ui/PopupMenu.h"

#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/UserLevel.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void PopupMenu::OnEnable() {
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || hub->MenuManager() == nullptr)
        return;
    _camerahandleEnabled = hub->MenuManager()->CameraHandleEnabled();
    hub->MenuManager()->CameraHandle(false);
}

void PopupMenu::Close() {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    if (!tutorial->TutorialViewed() && tutorial->IsStage(GameTutorialManager::States::Map05))
        return;
    hub->MenuManager()->CameraHandle(_camerahandleEnabled);
    gameObject().SetActive(false);
}

void RewardPopupMenu::UpdateValue(int value) {
    const std::string text = std::to_string(value);
    if (engine::Text* t = moneyValue.get())
        t->text = text;
    if (engine::Text* t = moneyOutline.get())
        t->text = text;
}

void BalloonPopupMenu::OnEnable() {
    PopupMenu::OnEnable();
    GetIt("Get it");
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState())
        return;
    if (engine::Text* t = moneyValue.get())
        t->text = std::to_string(OffersDatabase::GetOffer(hub->GameState().Level).Balloon);
}

void BalloonPopupMenu::GetIt(const std::string& value) {
    if (engine::Text* t = getIt.get())
        t->text = value;
}

void FightingConfirmPopupMenu::FightingConfirmClicked() {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    if (tutorial->IsStage(GameTutorialManager::States::Battle02))
        tutorial->BattleFightingFinished();
    hub->LevelManager()->Battle();
    Close();
}

}  // namespace game
