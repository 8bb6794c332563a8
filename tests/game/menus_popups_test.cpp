/*
 * Checks the battle confirmation popup by clicking its buttons and reading the results from the
 * level manager, the popup object and the menu manager. The fixture starts a returning player and
 * runs one frame, so that menus exist before a test opens the popup. Fighting must start a battle
 * and close the popup; closing must leave the main menu with no battle.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/ui/UI.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"

using States = game::GameTutorialManager::States;

namespace {

class BattleConfirmTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
    }
    game::MenuManager& menus() { return *hub().MenuManager(); }
    void Tap(const std::string& name) {
        game::testing::ClickBelow(menus().battleConfirmPopup->gameObject(), name);
    }
};

TEST_F(BattleConfirmTest, FightStartsTheBattleAndClosesWhateverTheLevel) {
    state().Level = 1;  // below what the next island asks
    menus().DisplayBattleConfirmPopup();
    Tap("FightingConfirmClicked");
    EXPECT_TRUE(hub().LevelManager()->IsBattle());
    EXPECT_FALSE(menus().battleConfirmPopup->gameObject().activeSelf());
    EXPECT_TRUE(menus().VisibleMenuName().empty());  // the battle covers the map
}

TEST_F(BattleConfirmTest, FightInTheTutorialBattleStepMarksTheBattleTutorialSeen) {
    struct Case {
        States state;
        bool seen;
    };
    for (const Case& c : {Case{States::Battle02, true}, Case{States::Battle01, false}}) {
        // Both cases start a battle, so the second needs a world of its own; the returning player
        // and the first frame from SetUp have to be repeated for it.
        MakeRuntime();
        StartReturningPlayer();
        Frames(1);
        state().BattleTutorialViewed = false;
        hub().GameTutorialManager()->SwitchState(c.state);
        // Activated directly, so the case does not rely on what DisplayBattleConfirmPopup does in
        // a tutorial state.
        menus().battleConfirmPopup->gameObject().SetActive(true);
        Tap("FightingConfirmClicked");
        EXPECT_EQ(state().BattleTutorialViewed, c.seen) << static_cast<int>(c.state);
        // The battle starts in both states; the viewed flag alone depends on the step.
        EXPECT_TRUE(hub().LevelManager()->IsBattle());
    }
}

TEST_F(BattleConfirmTest, CloseLeavesWithoutABattle) {
    menus().DisplayBattleConfirmPopup();
    Tap("Close");
    EXPECT_FALSE(menus().battleConfirmPopup->gameObject().activeSelf());
    EXPECT_FALSE(hub().LevelManager()->IsBattle());
    EXPECT_EQ(menus().VisibleMenuName(), "mainMenu");
}

}  // namespace
