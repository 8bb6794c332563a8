// The tutorial script: the order of its events through both parts, which states log an exit,
// its start, its queries, and the pointer releases that end each part.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/core/SaveManager.h"
#include "game/plants/PlantManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"

namespace {

using game::GameTutorialManager;
using States = GameTutorialManager::States;
using Names = std::vector<std::string>;

class TutorialTest : public game::testing::GameTest {
  protected:
    GameTutorialManager& tutorial() { return *hub().GameTutorialManager(); }

    // The script's own events, in order: state names, "_exit" events, upgrade-screen events.
    Names TutorialEvents() {
        Names out;
        const auto& states = GameTutorialManager::StatesString;
        for (const auto& e : runtime->GetService<engine::AnalyticsSdk>().events()) {
            const bool state = std::find(states.begin(), states.end(), e.name) != states.end();
            const bool exit = e.name.size() > 5 && e.name.ends_with("_exit");
            if (state || exit || e.name.starts_with("UpgradeScreenTurorial"))
                out.push_back(e.name);
        }
        return out;
    }
    void ClearEvents() { runtime->GetService<engine::AnalyticsSdk>().ClearEvents(); }

    // A press and release of the primary button somewhere on the screen.
    void Click() {
        engine::DeviceState d;
        d.mouseHeld = true;
        d.mousePosition = {540.0f, 960.0f};
        auto& input = runtime->GetService<engine::InputSystem>();
        input.SetDeviceState(d);
        Frames(1);
        d.mouseHeld = false;
        input.SetDeviceState(d);
        Frames(1);
    }

    void StartBattlePart() {
        std::string save = ReturningSave();
        save.replace(save.find("\"BattleTutorialViewed\":true"), 27,
                     "\"BattleTutorialViewed\":false");
        StartReturningPlayer(save);
        Frames(1);
    }

    // A stand-in for an authored object the test wants to watch, active or not.
    engine::GameObject& StandIn(const std::string& name) {
        engine::GameObject& go = runtime->world().CreateObject(name);
        go.SetActive(false);
        return go;
    }
};

TEST_F(TutorialTest, NewGameHidesTheInterfaceAndPlaysTheIntroductionThenGivesAPlant) {
    StartGame();
    Frames(1);
    EXPECT_EQ(tutorial().State(), States::Intro);
    EXPECT_TRUE(hub().PlantManager()->IsPlantUpgradingSelected());
    for (auto* hidden : {&tutorial().headerMoneyHide, &tutorial().headerLevelHide,
                         &tutorial().headerSettingHide, &tutorial().backPlantUpgradingHide,
                         &tutorial().upgradePlantUpgradingHide, &tutorial().battleMap}) {
        ASSERT_TRUE(*hidden);
        EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name();
    }
    ASSERT_TRUE(tutorial().introCutscene);
    EXPECT_TRUE(tutorial().introCutscene->activeInHierarchy());

    // Untouched, the introduction ends by itself and the free plant's screen opens.
    Seconds(13.5);
    EXPECT_FALSE(tutorial().introCutscene);
    EXPECT_EQ(tutorial().State(), States::PlantUpgrading01);
    const auto& plants = hub().PlantManager()->GetPlants();
    ASSERT_EQ(plants.size(), 1u);
    EXPECT_EQ(plants[0]->ID(), hub().PlantManager()->PlantSODatabase()[0]->id);
    EXPECT_EQ(plants[0]->Map(), 0);
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "PlantUpgrading");
    EXPECT_EQ(state().plantsID.size(), 1u);
    EXPECT_TRUE(tutorial().upgradePlantUpgradingHide->activeSelf());
}

TEST_F(TutorialTest, AnInterruptedFirstPartStartsOverOnAResetGame) {
    StartGame();
    Seconds(13.0);
    ASSERT_EQ(state().plantsID.size(), 1u);
    hub().SaveManager()->SaveGame();
    MakeRuntime();
    StartGame();
    Frames(1);
    EXPECT_EQ(tutorial().State(), States::Intro);
    EXPECT_TRUE(hub().PlantManager()->GetPlants().empty());
    EXPECT_EQ(state().Money, 1000);
}

TEST_F(TutorialTest, FirstPartLogsEveryStateWithItsExitInOrder) {
    StartGame();
    Frames(1);
    tutorial().IntroCutsceneFinished();  // the introduction's end
    Frames(1);
    tutorial().IncreaseState();                        // the free upgrade
    tutorial().SwitchState(States::PlantUpgrading03);  // an income second has flown
    tutorial().SwitchState(States::PlantUpgrading05);  // a tap's coin has landed
    tutorial().SwitchState(States::PlantUpgrading06);  // the first range level
    tutorial().IncreaseState();                        // back to the map
    Seconds(1.1);                                      // Map01 moves on by itself
    EXPECT_EQ(tutorial().State(), States::Map04);
    tutorial().IncreaseState();  // the balloon popup opens
    tutorial().IncreaseState();  // the balloon is taken
    tutorial().IncreaseState();  // a tile opens the shop
    tutorial().IncreaseState();  // the purchase
    Seconds(2.1);
    Click();
    EXPECT_EQ(tutorial().State(), States::Empty);
    EXPECT_TRUE(state().TutorialViewed);
    EXPECT_FALSE(state().BattleTutorialViewed);
    const Names expected = {"Intro",
                            "Intro_exit",
                            "PlantUpgrading01",
                            "PlantUpgrading01_exit",
                            "PlantUpgrading02",
                            "PlantUpgrading02_exit",
                            "PlantUpgrading03",
                            "PlantUpgrading03_exit",
                            "PlantUpgrading05",
                            "PlantUpgrading05_exit",
                            "PlantUpgrading06",
                            "PlantUpgrading06_exit",
                            "Map01",
                            "Map01_exit",
                            "Map04",
                            "Map04_exit",
                            "Map05",
                            "Map05_exit",
                            "Map06",
                            "Map06_exit",
                            "Map07",
                            "Map07_exit",
                            "Map08",
                            "Map08_exit",
                            "Empty"};
    EXPECT_EQ(TutorialEvents(), expected);
    // The hidden parts of the interface are back.
    for (auto* shown : {&tutorial().headerSettingHide, &tutorial().battleMap,
                        &tutorial().autoPlantUpgradingHide, &tutorial().shopHide})
        EXPECT_TRUE((*shown)->activeSelf()) << (*shown)->name();
}

TEST_F(TutorialTest, FirstPartEndsOnlyOnAReleaseOnceTheClosingHintShows) {
    StartGame();
    Frames(1);
    tutorial().IntroCutsceneFinished();
    tutorial().SwitchState(States::Map08);
    Click();
    Seconds(1.5);
    Click();
    EXPECT_EQ(tutorial().State(), States::Map08);
    EXPECT_FALSE(state().TutorialViewed);
    Seconds(0.6);
    ASSERT_TRUE(tutorial().upgradePlantEndHint->activeInHierarchy());
    Frames(5);  // no release, no end
    EXPECT_EQ(tutorial().State(), States::Map08);
    Click();
    EXPECT_EQ(tutorial().State(), States::Empty);
    EXPECT_TRUE(state().TutorialViewed);
    Frames(1);
    EXPECT_FALSE(tutorial().upgradePlantEndHint);  // gone for good
}

TEST_F(TutorialTest, BattlePartLogsExitsOnlyForItsFirstStateAndEndsOnTheFinalRelease) {
    StartBattlePart();
    const engine::Ref<engine::GameObject> lose = &StandIn("lose");
    const engine::Ref<engine::GameObject> final = &StandIn("final");
    tutorial().loseConversation = lose;
    tutorial().finalConversation = final;
    ClearEvents();

    tutorial().SwitchState(States::Battle01);  // leaving an upgrade screen
    Seconds(1.2);
    EXPECT_FALSE(hub().MenuManager()->CameraHandleEnabled());  // the camera is on the icon
    tutorial().IncreaseState();                                // the battle confirmation
    EXPECT_TRUE(hub().MenuManager()->CameraHandleEnabled());
    tutorial().BattleFightingFinished();
    EXPECT_TRUE(state().BattleTutorialViewed);
    tutorial().IncreaseState();  // the battle is lost
    EXPECT_TRUE(lose->activeSelf());
    tutorial().IncreaseState();  // the conversation's second press
    Frames(1);
    EXPECT_FALSE(lose);
    EXPECT_FALSE(hub().MenuManager()->CameraHandleEnabled());

    Click();  // before the final conversation shows
    EXPECT_EQ(tutorial().State(), States::Battle04);
    Seconds(1.1);
    EXPECT_TRUE(final->activeSelf());
    Click();
    EXPECT_EQ(tutorial().State(), States::Empty);
    Seconds(0.6);
    EXPECT_FALSE(final);
    EXPECT_TRUE(hub().MenuManager()->CameraHandleEnabled());
    EXPECT_EQ(TutorialEvents(),
              (Names{"Battle01", "Battle01_exit", "Battle02", "Battle03", "Battle04", "Empty"}));
}

TEST_F(TutorialTest, ChangingToTheCurrentStateRunsNothingButLogsAgain) {
    StartBattlePart();
    tutorial().SwitchState(States::Battle01);
    tutorial().SwitchState(States::Battle01);
    EXPECT_EQ(TutorialEvents(), (Names{"Battle01", "Battle01"}));
    tutorial().SwitchState(States::Battle04);
    ClearEvents();
    tutorial().IncreaseState();  // nothing lies past the last state
    EXPECT_EQ(tutorial().State(), States::Battle04);
    EXPECT_TRUE(TutorialEvents().empty());
}

TEST_F(TutorialTest, QueriesFollowTheStateAndTheViewedFlag) {
    StartReturningPlayer();
    Frames(1);
    EXPECT_EQ(tutorial().State(), States::Empty);
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu");
    for (int s = 0; s < GameTutorialManager::kStateCount; ++s) {
        const auto value = static_cast<States>(s);
        // Only the changes are under test here: the handlers' work is covered above.
        state().TutorialViewed = false;
        tutorial().SwitchState(value);
        EXPECT_EQ(tutorial().ShouldUpdatePlantLevel(), s > 2) << s;
        EXPECT_EQ(tutorial().CurrentStage(), value) << s;
        EXPECT_EQ(tutorial().IsTutorialBalloon(), value == States::Map04) << s;
        state().TutorialViewed = true;
        EXPECT_TRUE(tutorial().ShouldUpdatePlantLevel()) << s;
        EXPECT_EQ(tutorial().CurrentStage(), States::Empty) << s;
        EXPECT_TRUE(tutorial().IsStage(value)) << s;
    }
}

}  // namespace
