/*
 * Turns a click on the map's battle button into the confirmation popup, and drops the click while
 * a battle runs or a manager it needs is absent.
 */
#include "game/progression/WorldBattleButton.h"

#include "game/core/GameManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void WorldBattleButton::OnPointerClick(const engine::PointerEventData&) {
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || hub->LevelManager() == nullptr || hub->MenuManager() == nullptr)
        return;
    if (hub->LevelManager()->IsBattle())
        return;
    hub->MenuManager()->DisplayBattleConfirmPopup();
}

}  // namespace game
