#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/SaveRestore.h"
#include "game/data/UserLevel.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"

namespace {

using game::testing::GameTest;

class BattleTest : public GameTest {
  protected:
    game::LevelManager& levels() { return *hub().LevelManager(); }
    // A running total, so tests compare it with a reading taken earlier.
    int interstitials() { return hub().GameAdsManager()->InterstitialShowRequests(); }

    // A returning player at `level` with islands 0..`unlockMap` open.
    void Start(int level, int unlockMap, bool firstBattleDone = true) {
        // Edits a copy of the save text before the level loads it. Start(5, 0) turns "Level":1
        // into "Level":5 and leaves island 0 as the last open one.
        std::string save = ReturningSave();
        Replace(save, R"("Level":1)", R"("Level":)" + std::to_string(level));
        Replace(save, R"("UnlockMap":0)", R"("UnlockMap":)" + std::to_string(unlockMap));
        // With this flag set, a loss counts as a later one and asks for an interstitial. Passing
        // false keeps the first-loss case.
        if (firstBattleDone)
            Replace(save, R"("BattleTutorialInterstitialSkiped":false)",
                    R"("BattleTutorialInterstitialSkiped":true)");
        StartReturningPlayer(save);
        Frames(1);
    }
    // Replaces the first match. If `from` is missing, find gives npos and std::string::replace
    // throws std::out_of_range, so a changed save layout stops the test instead of starting it
    // from the wrong state.
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    }
    // The authored map-unlock popup; null when the layout lacks it.
    engine::GameObject* UnlockPopup() {
        game::PopupMenu* popup = hub().MenuManager()->mapUnlockPopup.get();
        return popup ? &popup->gameObject() : nullptr;
    }
    // False for a null or destroyed object as well as for a hidden one. Tests that must tell these
    // apart check the reference itself. Hidden parents are not considered, since activeSelf looks
    // at the object alone.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(BattleTest, OutcomeFollowsTheRowOfThePlayersLevel) {
    // The shipped levels' first levels for islands 1 and 2, as the table has them.
    Start(1, 0);
    const int island1 = game::UserLevelDatabase::GetLevelToUnlockMap(1);
    const int island2 = game::UserLevelDatabase::GetLevelToUnlockMap(2);
    // The cases below need the two thresholds in rising order; otherwise the second would not skip
    // an island.
    ASSERT_GT(island1, 1);
    ASSERT_GT(island2, island1);
    struct Case {
        int level, unlockMap;
        bool won;
        int unlockAfter;
    };
    // A battle is won when the row of the player's level opens an island beyond the last open one.
    // The second case goes from 0 straight to 2; the third loses because island 1 is already open.
    for (const Case c : {Case{island1, 0, true, 1}, Case{island2, 0, true, 2},
                         Case{island1, 1, false, 1}, Case{1, 0, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " unlock " << c.unlockMap);
        MakeRuntime();
        Start(c.level, c.unlockMap);
        levels().Battle();
        EXPECT_TRUE(levels().IsBattle());
        // No time has passed since Battle(), so the new island is saved before the presentation
        // runs.
        EXPECT_EQ(state().UnlockMap, c.unlockAfter);
        // Indexed by the island open before the battle, because a win has already raised the
        // state's value.
        EXPECT_EQ(Shown(levels().FightWinIsland[c.unlockMap]), c.won);
        EXPECT_EQ(Shown(levels().FightLoseIsland[c.unlockMap]), !c.won);
        // The won island's button is destroyed, not hidden, and is gone once a frame has run.
        Frames(1);
        EXPECT_EQ(levels().BattleButton[c.unlockMap].alive(), !c.won);
    }
}

TEST_F(BattleTest, WonBattleFellsTheCastleThenOpensTheIslandWithItsPopup) {
    Start(5, 0);
    ASSERT_NE(UnlockPopup(), nullptr) << "authored object mapUnlockPopup missing";
    engine::GameObject& popup = *UnlockPopup();
    // Held as a Ref, which turns false when the castle is destroyed; a plain pointer could not
    // show that.
    engine::Ref<engine::GameObject> castle = levels().Castle[0];
    levels().Battle();
    Seconds(20.1);
    ASSERT_TRUE(castle);
    EXPECT_TRUE(castle->GetComponent<engine::Animator>()->enabled());
    // Tests the reference, not its visibility: the fight object is gone by now, while the castle
    // is still falling.
    EXPECT_FALSE(levels().FightWinIsland[0]);
    EXPECT_FALSE(Shown(levels().IslandBlock[1]));
    EXPECT_TRUE(levels().IsBattle());
    // 24.9 s after the start, just before the new island appears.
    Seconds(4.8);
    EXPECT_FALSE(Shown(levels().BattleButton[1]));
    EXPECT_FALSE(popup.activeSelf());
    Seconds(0.2);  // 25.1 s after the start
    EXPECT_FALSE(castle);
    EXPECT_TRUE(Shown(levels().IslandBlock[1]));
    EXPECT_TRUE(Shown(levels().BattleButton[1]));
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_FALSE(levels().IsBattle());

    // The popup closes after 5 s and asks for an interstitial 2 s later.
    const int before = interstitials();
    // 31.9 s after the start. The popup came at about 25 s, closes at about 30 s and the request
    // follows at about 32 s, between this check and the next.
    Seconds(6.8);
    EXPECT_EQ(interstitials(), before);
    Seconds(0.2);
    EXPECT_EQ(interstitials(), before + 1);
}

// How a battle went shows from the moment its view shows it to the battle's end: the defeat
// banner through the loss's outcome over the map until the interstitial's moment, 2 s on, and
// gone before the interstitial (the first battle ever has none); the victory banner through the
// castle's fall until the new island's popup. The outcome reads for at least five seconds
// before it is applied.
TEST_F(BattleTest, ABannerSaysVictoryOrDefeatFromTheOutcomeShownToTheBattlesEnd) {
    Start(1, 0);
    const double outcome = levels().outcomeShownSeconds;
    ASSERT_GT(outcome, 0.0);
    ASSERT_LE(outcome, 15.0);
    struct Sample {
        double at;  // seconds into the battle
        bool banner, inBattle;
        int interstitials;  // asked for since the battle began
    };
    struct Case {
        const char* what;
        int level;
        bool won, firstBattle;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"lost",
         1,
         false,
         false,
         {{outcome - 0.1, false, true, 0},
          {outcome + 0.1, true, true, 0},
          {19.9, true, true, 0},
          {20.1, true, false, 0},
          {21.9, true, false, 0},
          {22.1, false, false, 1}}},
        {"the first ever, lost",
         1,
         false,
         true,
         {{outcome + 0.1, true, true, 0},
          {20.1, true, false, 0},
          {21.9, true, false, 0},
          {22.1, false, false, 0}}},
        {"won",
         5,
         true,
         false,
         {{outcome - 0.1, false, true, 0},
          {outcome + 0.1, true, true, 0},
          {19.9, true, true, 0},
          {20.1, true, true, 0},
          {24.9, true, true, 0},
          {25.1, false, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRuntime();
        Start(c.level, 0, !c.firstBattle);
        ASSERT_TRUE(levels().victoryBanner) << "authored object victoryBanner missing";
        ASSERT_TRUE(levels().defeatBanner) << "authored object defeatBanner missing";
        engine::Ref<engine::GameObject> shown =
            c.won ? levels().victoryBanner : levels().defeatBanner;
        engine::Ref<engine::GameObject> other =
            c.won ? levels().defeatBanner : levels().victoryBanner;
        EXPECT_EQ(levels().BattleWins(), c.won);
        const int before = interstitials();
        levels().Battle();
        double now = 0.0;
        for (const Sample& s : c.samples) {
            SCOPED_TRACE(testing::Message() << s.at << " s");
            Seconds(s.at - now);
            now = s.at;
            EXPECT_EQ(shown && shown->activeInHierarchy(), s.banner);
            EXPECT_EQ(levels().ShownBanner(), s.banner ? shown.get() : nullptr);
            EXPECT_FALSE(Shown(other));
            EXPECT_EQ(levels().IsBattle(), s.inBattle);
            EXPECT_EQ(levels().CurrentBattle(), s.banner || s.inBattle ? 0 : -1);
            EXPECT_EQ(interstitials() - before, s.interstitials);
        }
    }
}

// A won battle's castle sinks whole, its badge too: nothing of it is left above the sea.
TEST_F(BattleTest, AFallenCastleSinksBelowTheSeaWithItsBadge) {
    Start(5, 0);
    engine::Ref<engine::GameObject> castle = levels().Castle[0];
    levels().UserLevelChanged();
    // The badge must be visible first, or the check that the battle hides it would prove nothing.
    ASSERT_TRUE(Shown(levels().MiniFightingButton[0]));
    levels().Battle();
    EXPECT_FALSE(Shown(levels().MiniFightingButton[0]));
    // Three seconds into the fall, and before the castle is destroyed at about 25 s, so its meshes
    // can still be measured.
    Seconds(23.0);  // the fall began at 20 s
    ASSERT_TRUE(castle);
    float top = -1e9f;
    std::vector<engine::MeshRenderer*> parts;
    castle->GetComponentsInChildren(parts, true);
    // Vertices are taken to world space, because the castle's movement is in the transforms and
    // not in the mesh data. The highest one decides.
    for (const engine::MeshRenderer* r : parts)
        for (const engine::Vertex& v : r->mesh->vertices)
            top = std::max(top, r->transform().TransformPoint(v.position).y);
    EXPECT_LT(top, -0.5f);
    EXPECT_FALSE(Shown(levels().MiniFightingButton[0]));
}

TEST_F(BattleTest, FirstLossAsksForNoInterstitialAndLaterLossesDoAfterTwoSeconds) {
    Start(1, 0, /*firstBattleDone=*/false);
    const int before = interstitials();
    levels().Battle();
    Seconds(20.1);
    EXPECT_FALSE(levels().IsBattle());
    EXPECT_FALSE(Shown(levels().FightLoseIsland[0]));
    EXPECT_TRUE(state().BattleTutorialInterstitialSkiped);
    // Well past the 2 s after which a later loss would ask.
    Seconds(5);
    EXPECT_EQ(interstitials(), before);

    levels().Battle();
    Seconds(20.1);
    // 21.9 s into the second battle. The loss is applied at 20 s and the request follows at 22 s,
    // so the next 0.2 s cross it.
    Seconds(1.8);
    EXPECT_EQ(interstitials(), before);
    Seconds(0.2);
    EXPECT_EQ(interstitials(), before + 1);
    EXPECT_TRUE(Shown(levels().BattleButton[0]));
}

// Levels 1-3 open island 0, level 4 and up island 1: battle 0 needs level 4.
constexpr const char* kLevelsNeedFour = R"({
  "1": {"Exp": 10, "Map_ID_open": 0, "Reward": 1}, "2": {"Exp": 10, "Map_ID_open": 0, "Reward": 1},
  "3": {"Exp": 10, "Map_ID_open": 0, "Reward": 1}, "4": {"Exp": 10, "Map_ID_open": 1, "Reward": 1},
  "5": {"Exp": 10, "Map_ID_open": 1, "Reward": 1}})";
// No level opens island 1.
constexpr const char* kLevelsNeverOpen = R"({
  "1": {"Exp": 10, "Map_ID_open": 0, "Reward": 1}, "2": {"Exp": 10, "Map_ID_open": 0, "Reward": 1},
  "3": {"Exp": 10, "Map_ID_open": 0, "Reward": 1}, "4": {"Exp": 10, "Map_ID_open": 0, "Reward": 1},
  "5": {"Exp": 10, "Map_ID_open": 0, "Reward": 1}})";

TEST_F(BattleTest, BarFillsWithTheLevelAndTheMiniButtonShowsOnceItIsReached) {
    struct Case {
        const char* levels;
        int level;
        float fill;
        bool mini;
    };
    // The fill is the level divided by the level needed, held at 1: 3 of 4 gives 0.75 and 5 of 4
    // gives 1. With no level that opens the island the bar stays empty, yet the mini button shows.
    for (const Case c :
         {Case{kLevelsNeedFour, 3, 0.75f, false}, Case{kLevelsNeedFour, 5, 1.0f, true},
          Case{kLevelsNeverOpen, 3, 0.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " fill " << c.fill);
        MakeRuntime();
        // Goes between the two calls: the resources belong to the new runtime, and the level must
        // find this table when it starts.
        runtime->resources().SetText("Levels", c.levels);
        Start(c.level, 0);
        ASSERT_TRUE(levels().BattleFillButton[0]);
        EXPECT_FLOAT_EQ(levels().BattleFillButton[0]->fillAmount(), c.fill);
        EXPECT_EQ(Shown(levels().MiniFightingButton[0]), c.mini);
    }
}

// The battle button carries the level its battle needs, as the level table has it, while its
// island is locked; it goes with the button (the upgrade screen hides both).
TEST_F(BattleTest, TheBattleButtonSaysTheLevelItsBattleNeedsFromTheTable) {
    Start(1, 0);  // loads the shipped tables
    const std::string shipped1 =
        "Lv " + std::to_string(game::UserLevelDatabase::GetLevelToUnlockMap(1));
    const std::string shipped2 =
        "Lv " + std::to_string(game::UserLevelDatabase::GetLevelToUnlockMap(2));
    struct Case {
        const char* levels;  // nullptr: the shipped table
        int level, unlockMap;
        std::string label;  // empty: no label
    };
    const Case cases[] = {
        {nullptr, 1, 0, shipped1},       {nullptr, 1, 1, shipped2}, {kLevelsNeedFour, 3, 0, "Lv 4"},
        {kLevelsNeedFour, 5, 0, "Lv 4"},  // reached: the mini button shows, the goal stays
        {kLevelsNeverOpen, 3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " unlock " << c.unlockMap);
        MakeRuntime();
        if (c.levels)
            runtime->resources().SetText("Levels", c.levels);
        Start(c.level, c.unlockMap);
        Frames(1);
        ASSERT_LT(c.unlockMap, static_cast<int>(levels().battleLevelText.size()));
        engine::Text* label = levels().battleLevelText[c.unlockMap].get();
        ASSERT_NE(label, nullptr) << "authored battleLevelText missing";
        EXPECT_EQ(label->gameObject().activeInHierarchy(), !c.label.empty());
        if (!c.label.empty()) {
            EXPECT_EQ(label->text, c.label);
        }
        levels().EnterUpgrading();
        Frames(1);
        EXPECT_FALSE(label->gameObject().activeInHierarchy());
        levels().ExitUpgrading();
        Frames(1);
        EXPECT_EQ(label->gameObject().activeInHierarchy(), !c.label.empty());
    }
}

// A won battle opens the next island, whose button then says what the next battle needs.
TEST_F(BattleTest, AWonBattlesNextButtonSaysTheNextLevel) {
    Start(1, 0);
    const int need1 = game::UserLevelDatabase::GetLevelToUnlockMap(1);
    const int need2 = game::UserLevelDatabase::GetLevelToUnlockMap(2);
    MakeRuntime();
    Start(need1, 0);
    levels().Battle();
    Seconds(25.1);
    ASSERT_EQ(state().UnlockMap, 1);
    engine::Text* label = levels().battleLevelText[1].get();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->gameObject().activeInHierarchy());
    EXPECT_EQ(label->text, "Lv " + std::to_string(need2));
}

TEST_F(BattleTest, UpgradeScreenHidesEveryBattleButtonAndClosingShowsOnlyTheCurrentOne) {
    Start(16, 1);  // level 16 is past battle 1's need, so its mini button shows
    ASSERT_TRUE(Shown(levels().MiniFightingButton[1]));
    levels().EnterUpgrading();
    // Goes through the whole list, so buttons of islands other than the current one are covered
    // too.
    for (size_t i = 0; i < levels().BattleButton.size(); ++i) {
        EXPECT_FALSE(Shown(levels().BattleButton[i])) << i;
        EXPECT_FALSE(Shown(levels().MiniFightingButton[i])) << i;
    }
    levels().ExitUpgrading();
    for (size_t i = 0; i < levels().BattleButton.size(); ++i)
        EXPECT_EQ(Shown(levels().BattleButton[i]), i == 1) << i;
    EXPECT_TRUE(Shown(levels().MiniFightingButton[1]));
}

// A quit in the middle of a battle saves the game as the battle has left it so far: a won
// battle's island is the player's from the start of the fight, the tutorial's battle counts as
// seen from its fight button, and the end of the battle has not come. The next start lays the
// map out from the save alone: no battle under way, none of its views left, the next battle
// fought to its end.
TEST_F(BattleTest, QuittingDuringABattleSavesWhatItDecidedAndTheNextStartIsAtPeace) {
    using States = game::GameTutorialManager::States;
    struct Case {
        const char* what;
        bool wins;
        bool tutorial;     // the tutorial's battle, from its Battle01 step
        double quitAfter;  // seconds into the battle
    };
    const Case cases[] = {
        {"won, while it is fought", true, false, 10.0},
        {"won, while the castle falls", true, false, 22.0},
        {"lost, while it is fought", false, false, 10.0},
        {"the tutorial's, lost", false, true, 19.9},
    };
    Start(1, 0);  // loads the tables
    const int island1 = game::UserLevelDatabase::GetLevelToUnlockMap(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const int level = c.wins ? island1 : 1;
        std::string save = ReturningSave();
        Replace(save, R"("Level":1)", R"("Level":)" + std::to_string(level));
        if (c.tutorial)
            Replace(save, R"("BattleTutorialViewed":true)", R"("BattleTutorialViewed":false)");
        StartReturningPlayer(save);
        Frames(1);
        // A plant, so the money moves every second and only the quit's own save can hold it.
        hub().PlantSpawnManager()->SpawnPlant(hub().PlantManager()->GetPlantSOByID(1),
                                              levels().GetIslandBlock(0).transform(), {}, true);
        game::GameTutorialManager& tutorial = *hub().GameTutorialManager();
        if (c.tutorial)
            tutorial.SwitchState(States::Battle01);
        hub().MenuManager()->DisplayBattleConfirmPopup();
        game::testing::ClickBelow(hub().MenuManager()->battleConfirmPopup->gameObject(),
                                  "FightingConfirmClicked");
        ASSERT_TRUE(levels().IsBattle());
        Seconds(c.quitAfter);
        ASSERT_TRUE(levels().IsBattle()) << "the battle is still under way at the quit";
        const game::GameState atQuit = state();
        runtime->Shutdown();

        const game::SaveRead saved = game::ReadSave(SavePath());
        ASSERT_EQ(saved.status, game::SaveRead::Status::Loaded);
        EXPECT_EQ(saved.state, atQuit);
        const int u = c.wins ? 1 : 0;
        EXPECT_EQ(saved.state.UnlockMap, u);
        EXPECT_TRUE(saved.state.BattleTutorialViewed);
        EXPECT_FALSE(saved.state.BattleTutorialInterstitialSkiped) << "no battle has ended";

        MakeRuntime();
        StartGame();
        Frames(2);
        EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u);
        EXPECT_FALSE(levels().IsBattle());
        EXPECT_EQ(hub().PlantManager()->GetPlants().size(), 1u);
        EXPECT_EQ(hub().GameTutorialManager()->State(), States::Empty);
        EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu");
        EXPECT_TRUE(hub().MenuManager()->OpenPopupNames().empty());
        EXPECT_FALSE(Shown(levels().victoryBanner));
        EXPECT_FALSE(Shown(levels().defeatBanner));
        struct Layout {
            const char* list;
            const std::vector<engine::Ref<engine::GameObject>>& objects;
            std::function<bool(int i)> shown;
        };
        for (const Layout& l : {
                 Layout{"IslandBlock", levels().IslandBlock, [u](int i) { return i <= u; }},
                 Layout{"BattleButton", levels().BattleButton, [u](int i) { return i == u; }},
                 Layout{"Castle", levels().Castle, [u](int i) { return i >= u; }},
                 Layout{"FightWinIsland", levels().FightWinIsland, [](int) { return false; }},
                 Layout{"FightLoseIsland", levels().FightLoseIsland, [](int) { return false; }},
             })
            for (int i = 0; i < static_cast<int>(l.objects.size()); ++i)
                EXPECT_EQ(Shown(l.objects[i]), l.shown(i)) << l.list << " " << i;
        // The next battle, lost at this level, plays out and ends.
        levels().Battle();
        EXPECT_TRUE(levels().IsBattle());
        Seconds(20.1);
        EXPECT_FALSE(levels().IsBattle());
        EXPECT_EQ(state().UnlockMap, u);
        EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu");
        EXPECT_EQ(hub().GameTutorialManager()->State(), States::Empty);
    }
}

// Level 5 would win this battle, but with the list empty the lookup throws. It must do so before
// the battle flag or the open island changes, or the player would be left in a half-started
// battle.
TEST_F(BattleTest, BattleWithoutAnEntryForTheIslandChangesNothing) {
    Start(5, 0);
    levels().FightWinIsland.clear();
    EXPECT_THROW(levels().Battle(), engine::EngineError);
    EXPECT_FALSE(levels().IsBattle());
    EXPECT_EQ(state().UnlockMap, 0);
}

}  // namespace
