/*
 * Presses the settings menu's own buttons and reads the result from the game state, the menu
 * manager, the sound and haptic managers and the tutorial. Each test starts on the map with music
 * playing and the settings open, so camera handling is already off. The tests cover the toggles,
 * where Back leads, the reset with its confirmation, and the button that skips the tutorial. A
 * reset rebuilds the world, and one test makes a new runtime for each case, so objects of the old
 * world must not be used after either.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameFixture.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/services/SoundLibrary.h"
#include "engine/ui/UI.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/SettingMenu.h"
#include "game/upgrading/PlantUpgrading.h"

using engine::AudioState;

namespace {

using game::testing::EnsurePanZoom;

// A returning player with music playing who opened the settings from the map.
class SettingsTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
        EnsurePanZoom(hub());
        // The clip is 1000 zero samples, silent but enough, since the tests read the audio's state
        // and not its sound. It is assigned before PlayBackgroundMusic so that there is something
        // to play.
        hub().GameSoundManager()->musicControl.audioclip =
            std::make_shared<engine::AudioClip>("Theme", std::vector<float>(1000), 1000);
        hub().GameSoundManager()->PlayBackgroundMusic();
        hub().MenuManager()->DisplaySettingMenu();
    }

    game::SettingMenu& settings() { return *hub().MenuManager()->settingMenu; }
    // Searches only below the settings object. The buttons of the reset confirmation are clicked
    // through that popup's own object instead.
    void Click(const std::string& name) {
        game::testing::ClickBelow(settings().gameObject(), name);
    }
    // Asks the manager again on each call, because the music's audio can change when music is
    // switched off and on. A test that follows one audio through its fade keeps the pointer
    // itself.
    engine::Audio* Music() { return hub().GameSoundManager()->MusicAudio(); }
};

TEST_F(SettingsTest, EachToggleFlipsItsSettingAndItsFaces) {
    struct Case {
        const char* button;
        // Pointers to members let one loop serve the three settings: the getter is called on the
        // game state, the two faces are read from the menu.
        bool (game::GameState::*setting)() const;
        engine::Ref<engine::GameObject> game::SettingMenu::*on;
        engine::Ref<engine::GameObject> game::SettingMenu::*off;
    };
    const Case cases[] = {
        {"MusicClicked", &game::GameState::MusicSetting, &game::SettingMenu::musicOn,
         &game::SettingMenu::musicOff},
        {"SoundClicked", &game::GameState::SoundSetting, &game::SettingMenu::soundOn,
         &game::SettingMenu::soundOff},
        {"VibrationClicked", &game::GameState::VibrationSetting, &game::SettingMenu::vibrationOn,
         &game::SettingMenu::vibrationOff},
    };
    for (const Case& c : cases) {
        // The order matters: the settings start switched on, so the first click must give false
        // and the second true. Exactly one of the two faces is active after each click.
        for (bool expected : {false, true}) {
            Click(c.button);
            EXPECT_EQ((state().*c.setting)(), expected) << c.button;
            EXPECT_EQ((settings().*c.on)->activeSelf(), expected) << c.button;
            EXPECT_EQ((settings().*c.off)->activeSelf(), !expected) << c.button;
        }
    }
}

TEST_F(SettingsTest, TogglesReachTheManagersThatApplyThem) {
    Click("SoundClicked");
    Click("VibrationClicked");
    EXPECT_FALSE(hub().GameSoundManager()->SfxEnabled());
    EXPECT_FALSE(hub().GameHapticManager()->Enabled());
    Click("MusicClicked");
    EXPECT_FALSE(hub().GameSoundManager()->MusicEnabled());
}

TEST_F(SettingsTest, MusicOffFadesOutOverHalfASecondAndOnStartsItAgain) {
    // Kept from before the click, so that the checks below follow the audio that is fading out and
    // not whichever one the manager holds later.
    engine::Audio* first = Music();
    ASSERT_NE(first, nullptr);
    Click("MusicClicked");
    // 0.4 s falls inside the half-second fade, and the next 0.15 s brings the total to 0.55 s,
    // just past its end.
    Seconds(0.4);
    EXPECT_EQ(first->state(), AudioState::Stopping);
    Seconds(0.15);
    EXPECT_EQ(first->state(), AudioState::Stopped);

    Click("MusicClicked");
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Music()->state(), AudioState::Playing);
}

TEST_F(SettingsTest, SoundAndVibrationLeaveTheMusicAlone) {
    Click("SoundClicked");
    Click("VibrationClicked");
    // Longer than the half-second fade, so a fade started by mistake would have ended and the
    // state would no longer be Playing.
    Seconds(1.0);
    EXPECT_EQ(Music()->state(), AudioState::Playing);
}

TEST_F(SettingsTest, BackFromTheMapReturnsToTheMapWithCameraHandling) {
    EXPECT_FALSE(hub().MenuManager()->CameraHandleEnabled());
    Click("OnBack");
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu");
    EXPECT_TRUE(hub().MenuManager()->CameraHandleEnabled());
}

TEST_F(SettingsTest, BackOverAnUpgradeScreenReturnsThereWithoutCameraHandling) {
    // SetUp has already opened the settings, so the upgrade selection is made underneath them and
    // Back has to take it into account.
    hub().PlantManager()->PlantUpgradingSelected(true);
    Click("OnBack");
    EXPECT_FALSE(settings().gameObject().activeSelf());
    EXPECT_NE(hub().MenuManager()->VisibleMenuName(), "mainMenu");
    EXPECT_FALSE(hub().MenuManager()->CameraHandleEnabled());
}

// In a game whose battle part is still to come, Reset then Cancel then Back goes back where
// the settings were opened: over a plant's upgrade screen (their gear shows there too) to that
// screen with its plant, from the map to the map; the tutorial waits as it was, and leaving the
// upgrade screen then starts the battle part.
TEST_F(SettingsTest, ResetCancelBackReturnsWhereTheSettingsWereOpenedInATutorialGame) {
    for (const bool overScreen : {true, false}) {
        SCOPED_TRACE(overScreen ? "over an upgrade screen" : "from the map");
        std::string save = ReturningSave();
        // 27 is the length of the text searched for, quotes and colon included. If the save no
        // longer contains that text, find returns npos and replace throws, so the test cannot go
        // on with an unchanged save.
        save.replace(save.find("\"BattleTutorialViewed\":true"), 27,
                     "\"BattleTutorialViewed\":false");
        // Replaces the world that SetUp prepared, so the case opens the settings itself and takes
        // its menu and plant references only after this point.
        MakeRuntime();
        StartReturningPlayer(save);
        Frames(1);
        game::MenuManager& menus = *hub().MenuManager();
        game::Plant& plant = hub().PlantSpawnManager()->SpawnPlant(
            hub().PlantManager()->PlantSODatabase()[0],
            hub().LevelManager()->GetIslandBlock(0).transform(), {}, false);
        if (overScreen)
            hub().PlantManager()->PlantCameraSelected(*plant.GO(), false);
        Frames(1);
        // Read before the settings open, as the expected value for Back. It differs between the
        // two cases, which otherwise run the same steps.
        const std::string openedOver = menus.VisibleMenuName();
        menus.DisplaySettingMenu();
        Click("Reset");
        game::testing::ClickBelow(settings().resetConfirmPopup->gameObject(), "CancelReset");
        Click("OnBack");
        EXPECT_EQ(menus.VisibleMenuName(), openedOver);
        // Coming back from the settings must not start the battle part. Only leaving the upgrade
        // screen does, as the end of the first case checks.
        EXPECT_EQ(hub().GameTutorialManager()->State(), game::GameTutorialManager::States::Empty);
        if (!overScreen)
            continue;
        EXPECT_EQ(menus.plantUpgrading->CurrentPlant(), &plant);
        menus.OnBack();
        EXPECT_EQ(hub().GameTutorialManager()->State(),
                  game::GameTutorialManager::States::Battle01);
    }
}

TEST_F(SettingsTest, ResetAsksFirstThenRebuildsTheWorldFromANewGame) {
    // Switched off beforehand to show that a reset keeps the sound setting while money, level and
    // islands go back to their starting values.
    Click("SoundClicked");
    state().Money = 123456;
    state().Level = 9;
    state().UnlockMap = 1;
    // Valid only until the reset is confirmed. The rebuild replaces the menu that owns this popup,
    // so the checks after it go through state() and hub() again.
    game::PopupMenu* confirm = settings().resetConfirmPopup.get();
    ASSERT_NE(confirm, nullptr) << "authored object resetConfirmPopup missing";

    // Asking changes nothing; Cancel leaves the game as it was.
    Click("Reset");
    EXPECT_TRUE(confirm->gameObject().activeInHierarchy());
    EXPECT_EQ(state().Money, 123456);
    game::testing::ClickBelow(confirm->gameObject(), "CancelReset");
    EXPECT_FALSE(confirm->gameObject().activeSelf());
    EXPECT_EQ(state().Money, 123456);

    Click("Reset");
    game::testing::ClickBelow(confirm->gameObject(), "ConfirmReset");
    Frames(2);  // the level is rebuilt at the frame's end, then starts
    EXPECT_EQ(state().Money, 1000);
    EXPECT_EQ(state().Level, 1);
    EXPECT_EQ(state().UnlockMap, 0);
    EXPECT_FALSE(state().SoundSetting());
    // The world follows the new game: only the first island, and the tutorial starts over.
    const auto& islands = hub().LevelManager()->GetIslandBlocks();
    ASSERT_GE(islands.size(), 2u);
    EXPECT_TRUE(islands[0]->activeSelf());
    EXPECT_FALSE(islands[1]->activeSelf());
    EXPECT_FALSE(state().TutorialViewed);
    EXPECT_EQ(hub().GameTutorialManager()->State(), game::GameTutorialManager::States::Intro);
}

TEST_F(SettingsTest, SkipTutorialShowsOnlyWhileThereIsATutorialToSkip) {
    engine::GameObject* skip = settings().skipTutorialButton.get();
    ASSERT_NE(skip, nullptr) << "authored object SkipTutorial missing";
    EXPECT_FALSE(skip->activeSelf());  // a returning player has seen the tutorial
    // The flag changes while the settings are closed, and they are then opened again, so that
    // opening them decides whether the button shows.
    hub().MenuManager()->DisplayMainMenu();
    state().TutorialViewed = false;
    hub().MenuManager()->DisplaySettingMenu();
    EXPECT_TRUE(skip->activeInHierarchy());
    Click("SkipTutorial");
    EXPECT_TRUE(state().TutorialViewed);
    // The button goes as soon as it has done its work, without the settings being reopened.
    EXPECT_FALSE(skip->activeSelf());
}

}  // namespace
