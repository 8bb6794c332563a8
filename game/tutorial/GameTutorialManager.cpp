#include "game/tutorial/GameTutorialManager.h"

#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"

namespace game {

const std::array<std::string, GameTutorialManager::kStateCount> GameTutorialManager::StatesString =
    {"Empty",    "Intro",    "PlantUpgrading01", "PlantUpgrading02", "PlantUpgrading03",
     "PlantUpgrading05", "PlantUpgrading06", "Map01", "Map04", "Map05", "Map06", "Map07",
     "Map08",    "Battle01", "Battle02", "Battle03", "Battle04"};

void GameTutorialManager::OnFirstEnable() {
    _state = States::Empty;
    GameManager* hub = GameManager::Instance();
    if (hub->GameState().TutorialViewed) {
        hub->MenuManager()->DisplayMainMenu();
        hub->GameSoundManager()->PlayBackgroundMusic();
        return;
    }
    // An interrupted first part always starts over.
    hub->Reset();
    SwitchState(States::Intro);
    hub->PlantManager()->PlantUpgradingSelected(true);
}

void GameTutorialManager::Exit(States state) {
    switch (state) {
        case States::Intro:
            GameManager::Instance()->GameSoundManager()->PlayBackgroundMusic();
            SendExitEvent();
            break;
        case States::PlantUpgrading01:
        case States::PlantUpgrading02:
        case States::PlantUpgrading03:
        case States::PlantUpgrading05:
        case States::PlantUpgrading06:
        case States::Map01:
        case States::Map04:
        case States::Map05:
        case States::Map06:
        case States::Map07:
        case States::Map08:
        case States::Battle01:
            SendExitEvent();
            break;
        default:
            break;
    }
}

void GameTutorialManager::ChangeState(States next) {
    if (next == _state) return;
    Exit(_state);
    _state = next;
}

void GameTutorialManager::SwitchState(States state) {
    ChangeState(state);
    SendEvent(static_cast<int>(state));
}

void GameTutorialManager::IncreaseState() {
    const int next = static_cast<int>(_state) + 1;
    // Past the last state there is nothing to move to.
    if (next >= kStateCount) return;
    ChangeState(static_cast<States>(next));
    SendEvent(next);
}

void GameTutorialManager::SendEvent(int id) {
    if (id < 0 || id >= kStateCount) return;
    GameManager::Instance()->GameAnalyticsManager()->LogEvent(StatesString[id]);
}

void GameTutorialManager::SendExitEvent() {
    GameManager::Instance()->GameAnalyticsManager()->LogEvent(
        StatesString[static_cast<int>(_state)] + "_exit");
}

GameTutorialManager::States GameTutorialManager::CurrentStage() const {
    return TutorialViewed() ? States::Empty : _state;
}

bool GameTutorialManager::TutorialViewed() const {
    return GameManager::Instance()->GameState().TutorialViewed;
}

bool GameTutorialManager::ShouldUpdatePlantLevel() const {
    return TutorialViewed() || static_cast<int>(_state) > 2;
}

void GameTutorialManager::BattleFightingFinished() {
    GameManager::Instance()->GameState().BattleTutorialViewed = true;
}

void GameTutorialManager::TutorialFinished() {
    GameManager::Instance()->GameState().BattleTutorialViewed = true;
    SwitchState(States::Empty);
}

void GameTutorialManager::TutorialUpgradingScreen() {
    GameManager::Instance()->GameAnalyticsManager()->LogEvent("UpgradeScreenTurorial");
}

void GameTutorialManager::TutorialUpgradingScreenBack() {
    GameManager::Instance()->GameAnalyticsManager()->LogEvent("UpgradeScreenTurorial_exit");
}

void GameTutorialManager::TutorialFinishedEvent() {
    GameManager::Instance()->GameAnalyticsManager()->LogEvent("TutorialFinished");
}

}  // namespace game
