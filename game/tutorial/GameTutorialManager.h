#pragma once
// The scripted first-time experience: a state machine over seventeen states. Other parts of
// the game ask it where the player is and move it on when the player does what a state asks.
//
// Each state is a row of a table: what its entry shows and hides, what it shows later, what its
// exit destroys, whether its exit is logged, and the few steps of its own; one enter and one
// exit function read the row. Delayed steps are timer calls with this component as their owner.
// Every state change is logged by the state's name, and most exits log the left state's name
// followed by "_exit".
//
// Sections: states; authored references; changes and queries; hooks of other parts; the table.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/fsm/StateMachine.h"
#include "engine/ui/Canvas.h"
#include "game/core/AuthoredRefs.h"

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
    static constexpr int StateCount = 17;
    static const std::array<std::string, StateCount> StatesString;

    // Where the battle part's hint moves the island camera rig: its local z (x and y stay).
    // Authored for the level's rig so that the battle icon comes into view.
    float battleCameraZ = 8.0f;

    // ---- Authored references (hidden or shown by the states), bound by the content ----

    engine::Ref<engine::GameObject> headerMoneyHide;
    engine::Ref<engine::GameObject> headerLevelHide;
    engine::Ref<engine::GameObject> headerSettingHide;
    engine::Ref<engine::GameObject> shopHide;
    engine::Ref<engine::Canvas> mainUICanvas;
    engine::Ref<engine::GameObject> introCutscene;
    engine::Ref<engine::GameObject> comingSoon;
    // The object whose transform the free plant is placed under: an island's ground.
    engine::Ref<engine::GameObject> plantParent;
    engine::Ref<engine::GameObject> upgradePlantUpgradingHide;
    engine::Ref<engine::GameObject> backPlantUpgradingHide;
    engine::Ref<engine::GameObject> autoPlantUpgradingHide;
    engine::Ref<engine::GameObject> levelPlantUpgradingHide;
    engine::Ref<engine::GameObject> moneyTimePlantUpgradingHide;
    engine::Ref<engine::GameObject> sellPlantUpgradingHide;
    engine::Ref<engine::GameObject> upgradePlantHint;
    engine::Ref<engine::GameObject> tapPlantHint;
    engine::Ref<engine::GameObject> upgradePlantLevelHint;
    engine::Ref<engine::GameObject> backHint;
    engine::Ref<engine::GameObject> shopBuyHint;
    engine::Ref<engine::GameObject> offersHint;
    engine::Ref<engine::GameObject> balloonHintGroup;
    engine::Ref<engine::GameObject> balloonHint;
    engine::Ref<engine::GameObject> balloonSelectHint;
    engine::Ref<engine::GameObject> upgradePlantEndHint;
    engine::Ref<engine::GameObject> battleHintGroup;
    engine::Ref<engine::GameObject> battleHint;
    engine::Ref<engine::GameObject> battleFightHint;
    engine::Ref<engine::GameObject> balloonOffer;
    engine::Ref<engine::GameObject> battleMap;
    engine::Ref<engine::GameObject> plantBuildGroup;
    engine::Ref<engine::GameObject> plantBuildHint;
    engine::Ref<engine::GameObject> battleIcon;
    engine::Ref<engine::GameObject> loseConversation;
    engine::Ref<engine::GameObject> finalConversation;

    GameTutorialManager();

    // Every authored reference above, by its field's name, with whether it is bound.
    void ForEachAuthoredRef(const AuthoredRefVisitor& visit) const;

    // Start: the main menu for a player who has seen the first part, else a reset game and
    // the introduction.
    void OnFirstEnable() override;
    // The current state's update handler.
    void OnFrame() override;
    // The current state's late step: after every component's frame step, so what it keeps in
    // step with the menus is right in the frame that is drawn.
    void OnLateFrame() override;

    // ---- Changes and queries ----

    // Changes to `state` (nothing runs when it is the current one), then logs its name.
    void SwitchState(States state);
    // Changes to the next state and logs it; nothing past the last state.
    void IncreaseState();
    // Logs the name of state `id` (ignored outside the states).
    void SendEvent(int id);
    // Logs the current state's name followed by "_exit".
    void SendExitEvent();
    bool IsStage(States state) const { return State() == state; }
    // The state the script is in, whether or not the tutorial has been viewed.
    States State() const { return _stateMachine.State(); }
    // Empty once the first part is viewed, else the current state.
    States CurrentStage() const;
    bool TutorialViewed() const;
    // The upgrade screen refreshes its level displays: viewed, or past PlantUpgrading01.
    bool ShouldUpdatePlantLevel() const;
    bool IsTutorialBalloon() const { return IsStage(States::Map04); }

    // ---- Hooks of other parts ----

    // The introduction sequence has ended: it goes, the script moves on.
    void IntroCutsceneFinished();
    // The fight button in the battle step: the battle part counts as seen from now on.
    void BattleFightingFinished();
    // End of the first part: viewed, the hidden interface back, then Empty.
    void TutorialFinishedWithoutBattle();
    // End of the battle part.
    void TutorialFinished();
    void TutorialUpgradingScreen();
    void TutorialUpgradingScreenBack();
    void TutorialFinishedEvent();
    // The upgrade screen's money-reward button.
    void PlantUpgrading04_Exit() { SendExitEvent(); }

  private:
    using ObjectField = engine::Ref<engine::GameObject> GameTutorialManager::*;
    using Step = void (GameTutorialManager::*)();
    // Objects a state shows together after `delay` seconds of real time.
    struct Later {
        float delay = 0.0f;
        std::vector<ObjectField> show{};
    };
    // What a state does. Enter: `first`, then `hide`, `show`, each of `later`, then `then`.
    // Each frame: `update`, and `late` after every component's frame step. Exit: `exit`, then
    // `remove`, then the "_exit" event when `logExit`.
    struct StateScript {
        Step first = nullptr;
        std::vector<ObjectField> show{};
        std::vector<ObjectField> hide{};
        std::vector<Later> later{};
        Step then = nullptr;
        Step update = nullptr;
        Step late = nullptr;
        Step exit = nullptr;
        std::vector<ObjectField> remove{};
        bool logExit = true;
    };
    static const std::array<StateScript, StateCount>& Scripts();
    void Enter(States state);
    void Exit(States state);

    // ---- The states' own steps ----

    void CloseMenu();
    void PlayMusic();
    void GiveFreePlant();
    void ForgetTapHintView();
    void PlaceTapHint();
    void MoveToBalloon();
    void HideBuildHint();
    void ShowBuyHintLater();
    void KeepHintsWithTheShop();
    void BringInBalloon();
    void FollowBalloon();
    void FinishOnReleaseOverEndHint();
    void MoveCameraToBattle();
    void AllowCamera();
    void HoldCamera();
    void FinishOnReleaseOverConversation();
    void EndConversationLater();

    void ChangeState(States next) { _stateMachine.ChangeState(next); }
    // Shows or hides an object; a missing or destroyed one is skipped.
    static void Show(const engine::Ref<engine::GameObject>& go, bool active = true);
    static void Hide(const engine::Ref<engine::GameObject>& go) { Show(go, false); }
    // Destroys a hint for good; a missing one is skipped.
    static void Remove(engine::Ref<engine::GameObject>& go);
    // Puts a hint's anchored position on the canvas point over a world position.
    void PlaceOver(const engine::Ref<engine::GameObject>& hint, glm::vec3 world) const;
    // Runs `action` after `delay` seconds of real time, owned by this component.
    void After(float delay, std::function<void()> action, bool forced = false);

    engine::StateMachine<States> _stateMachine;
    // Where the plant showed when the tap hint was last placed: the screen's size and the
    // screen points of its collider's centre and top.
    struct TapHintView {
        int width = 0, height = 0;
        glm::vec3 centre{0.0f}, top{0.0f};
        bool operator==(const TapHintView&) const = default;
    };
    std::optional<TapHintView> _tapHintView;
    // The shop's buy hint is due: its delay after the shop first opened has passed.
    bool _shopBuyHintDue = false;
};

}  // namespace game
