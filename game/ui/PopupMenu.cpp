#include "game/ui/PopupMenu.h"

#include "game/core/GameManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void PopupMenu::OnEnable() {
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || hub->MenuManager() == nullptr) return;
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

}  // namespace game
