/*
 * Drives the game's hub through whole starts: a first start, a returning player's start, and one
 * with a broken content table. The tests then change the shared game state or call the hub, run a
 * frame so the effects settle, and look at the state, the managers, the analytics events and the
 * captured log. A start has to come before any use of the hub, and edits to a save or a table have
 * to come before that start.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/SettingMenu.h"

namespace {

using game::testing::GameTest;

// Keeps the order in which the SDK lists its events, which is what lets a test check that one
// event came before another.
std::vector<std::string> EventNames(engine::Runtime& rt) {
    std::vector<std::string> names;
    for (const auto& e : rt.GetService<engine::AnalyticsSdk>().events())
        names.push_back(e.name);
    return names;
}

TEST_F(GameTest, FirstStartIsANewGameAndLaunchComesBeforeStart) {
    StartGame();
    Frames(1);
    EXPECT_TRUE(
        capture->Contains("Game save not found, starting a new game!", engine::LogLevel::Info));
    EXPECT_EQ(state().Money, 1000);
    EXPECT_EQ(state().Level, 1);
    EXPECT_TRUE(hub().PlantManager()->GetPlants().empty());
    auto names = EventNames(*runtime);
    // Guards the two index accesses below; more events may follow, so the count is a lower bound.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "game_launch");
    EXPECT_EQ(names[1], "game_start");
    EXPECT_NE(hub().MainCamera(), nullptr);
}

TEST_F(GameTest, SecondHubDestroysItselfAndLeavesTheFirstAlone) {
    StartReturningPlayer();
    Frames(1);
    game::GameManager* first = game::GameManager::Instance();
    state().Money = 4321;
    // Held through a Ref, which reads false once its object is destroyed; a raw pointer would be
    // left dangling after the frame below.
    engine::Ref<engine::GameObject> second =
        &engine::BuildObject("GameManager", nullptr,
                             [](engine::GameObject& go) { go.AddComponent<game::GameManager>(); });
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(game::GameManager::Instance(), first);
    EXPECT_EQ(state().Money, 4321);
}

TEST_F(GameTest, ResetKeepsSettingsAndTheRecordAndDestroysPlants) {
    StartReturningPlayer();
    Frames(1);
    hub().MenuManager()->settingMenu->MusicClicked();
    state().Money = 77;
    auto& spawner = *hub().PlantSpawnManager();
    auto asset = hub().PlantManager()->PlantSODatabase()[0];
    engine::GameObject& island = hub().LevelManager()->GetIslandBlock(0);
    spawner.SpawnPlant(asset, island.transform(), {3, 0, 3}, false);
    // The address is kept to show that the reset refills the same record instead of putting a new
    // one in its place.
    game::GameState* record = &state();
    hub().Reset();
    Frames(1);
    EXPECT_EQ(&state(), record);
    EXPECT_FALSE(state().MusicSetting());
    EXPECT_FALSE(hub().GameSoundManager()->MusicEnabled());
    EXPECT_EQ(state().Money, 1000);
    EXPECT_TRUE(state().plantsID.empty());
    EXPECT_TRUE(hub().PlantManager()->GetPlants().empty());
    EXPECT_EQ(island.transform().childCount(), 0u);
}

TEST_F(GameTest, SkipTutorialChangesOnlyTheFlag) {
    StartReturningPlayer();
    Frames(1);
    state().TutorialViewed = false;
    // A copy by value. The flag is later set in the copy too, so comparing whole records exposes a
    // change to any other field they compare.
    game::GameState before = state();
    hub().SkipTutorial();
    before.TutorialViewed = true;
    EXPECT_EQ(state(), before);
}

TEST_F(GameTest, SavedSettingsReachSoundAndHaptics) {
    std::string save = ReturningSave();
    // The count is the length of the text being replaced: 15 for the quoted key, 1 for the colon,
    // 4 for true. If the save did not hold this text, find would return npos and replace would
    // throw std::out_of_range.
    save.replace(save.find("\"_soundSetting\":true"), 20, "\"_soundSetting\":false");
    save.replace(save.find("\"_vibrationSetting\":true"), 24, "\"_vibrationSetting\":false");
    StartReturningPlayer(save);
    Frames(1);
    EXPECT_TRUE(hub().GameSoundManager()->MusicEnabled());
    EXPECT_FALSE(hub().GameSoundManager()->SfxEnabled());
    EXPECT_FALSE(hub().GameHapticManager()->Enabled());
}

TEST_F(GameTest, BrokenTableStopsTheStartUpAndAsksToQuit) {
    runtime->resources().SetText("Levels", "[]");
    StartGame();
    Frames(1);
    EXPECT_TRUE(runtime->quitRequested());
    EXPECT_EQ(runtime->exitCode(), 1);
    EXPECT_TRUE(capture->Contains("Content table \"Levels\"", engine::LogLevel::Error));
    auto names = EventNames(*runtime);
    // The start-up must stop before the launch is reported, so a failed start does not count as
    // one.
    EXPECT_TRUE(std::find(names.begin(), names.end(), "game_launch") == names.end());
}

}  // namespace
