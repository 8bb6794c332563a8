#include "game/ui/SpecialOfferMenu.h"

#include "game/core/GameManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void SpecialOfferMenu::OnBack() {
    GameManager::Instance()->MenuManager()->DisplayMainMenu();
}

void SpecialOfferMenu::BalloonClicked() {
    GameManager::Instance()->MenuManager()->DisplayBalloonPopup();
}

}  // namespace game
