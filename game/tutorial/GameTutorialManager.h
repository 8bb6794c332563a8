#pragma once
// The scripted first-time experience: a state machine over seventeen states. Other parts of
// the game ask it where the player is and move it on when the player does what a state asks.

#include <array>
#include <string>

#include "engine/core/Component.h"

namespace game {

class GameTutorialManager : public engine::Component {
public:
    enum class States : int32_t {
        Empty = 0,
        Intro,
        PlantUpgrading01,
        PlantUpgrading02,
        PlantUpgrading03,
        PlantUpgrading05,
        PlantUpgrading06,
        Map01,
        Map04,
        Map05,
        Map06,
        Map07,
        Map08,
        Battle01,
        Battle02,
        Battle03,
        Battle04,
    };
    static constexpr int kStateCount = 17;
    static const std::array<std::string, kStateCount> StatesString;

    void OnFirstEnable() override;

    void SwitchState(States state);
    void IncreaseState();
    void SendEvent(int id);
    void SendExitEvent();
    bool IsStage(States state) const { return _state == state; }
    // The state the script is in, whether or not the tutorial has been viewed.
    States State() const { return _state; }
    States CurrentStage() const;
    bool TutorialViewed() const;
    bool ShouldUpdatePlantLevel() const;
    bool IsTutorialBalloon() const { return IsStage(States::Map04); }
    // The fight button in the battle step: the battle part counts as seen from now on.
    void BattleFightingFinished();
    void TutorialFinished();
    void TutorialUpgradingScreen();
    void TutorialUpgradingScreenBack();
    void TutorialFinishedEvent();

private:
    void ChangeState(States next);
    void Exit(States state);

    States _state = States::Empty;
};

}  // namespace game
