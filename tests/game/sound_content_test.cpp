// The authored sounds: the recipes in content/sounds reach the sound manager and the objects
// that play them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/audio/SoundContent.h"
#include "engine/services/SoundLibrary.h"
#include "engine/ui/UI.h"
#include "game/analytics/StringConstants.h"
#include "game/feedback/GameSoundManager.h"
#include "game/feedback/SoundHandler.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"

namespace {

using engine::AudioKind;
namespace clips = content::clips;

// Starts each test in a running returning player's game and reads what was played from the
// recorder of the sound library, so no sound device is needed.
class SoundContentTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
    }
    // These look their object up at each call instead of storing it, so they still reach the right
    // game after a test replaces the runtime.
    game::GameSoundManager& sound() { return *hub().GameSoundManager(); }
    game::MenuManager& menus() { return *hub().MenuManager(); }
    game::PlantUpgrading& screen() { return *menus().plantUpgrading; }
    engine::NullAudioOutput& out() {
        return *runtime->GetService<engine::SoundLibrary>().recorder();
    }
    // Music requests are left out, so a test about taps and popups need not account for the track
    // that starts with the game.
    std::vector<std::string> UiSounds() const {
        std::vector<std::string> names;
        for (const auto& r : runtime->GetService<engine::SoundLibrary>().recorder()->requests())
            if (r.kind == AudioKind::UISound)
                names.push_back(r.clip);
        return names;
    }
    void Tap(engine::GameObject& root, const std::string& name) {
        game::testing::ClickBelow(root, name);
    }
};

TEST_F(SoundContentTest, TheManagerHasTheMusicAndEveryClipLookedUpByName) {
    const auto& music = sound().musicControl.audioclip;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name(), clips::kMusic);
    // The bounds are in seconds. They catch a recipe that renders to almost nothing or far too
    // long, while leaving room to rework the tune.
    EXPECT_GE(music->length(), 8.0f);
    EXPECT_LE(music->length(), 16.0f);

    for (const char* name :
         {game::StringConstants::AudioSfxPlantBuild, game::StringConstants::AudioSfxPlantPick,
          clips::kCoin, clips::kUpgrade, clips::kRangeLevelUp, clips::kLevelUp, clips::kButton,
          clips::kBattle, clips::kWin, clips::kLose}) {
        auto it = sound()._sfx.find(name);
        // This stops the test before the iterator is used, as a name missing from the manager
        // would otherwise be dereferenced.
        ASSERT_NE(it, sound()._sfx.end()) << name;
        const auto& clip = it->second.audioclip;
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_LT(clip->length(), 3.0f) << name;
        // The manager's entry must be the very clip that SoundClip hands out, not a second one
        // with the same name.
        EXPECT_EQ(clip, content::SoundClip(sound(), name)) << name;
    }
}

TEST_F(SoundContentTest, AReturningPlayerHearsOnlyTheMusicAtStartUp) {
    // The size is asserted first because the next lines index the first request. The further 60
    // frames show that the music is not requested again while it plays.
    ASSERT_EQ(out().requests().size(), 1u);
    EXPECT_EQ(out().requests()[0].kind, AudioKind::Music);
    EXPECT_EQ(out().requests()[0].clip, clips::kMusic);
    Frames(60);
    EXPECT_EQ(out().requests().size(), 1u);
}

TEST_F(SoundContentTest, EachMomentPlaysItsClipAsAnInterfaceSound) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    // A pool's copy: made, then activated when handed out.
    auto activate = [this](const engine::TemplateRef& effect) {
        engine::GameObject& go = effect->Instantiate(nullptr);
        EXPECT_TRUE(UiSounds().empty()) << effect->name() << ": heard before it is handed out";
        go.SetActive(true);
    };
    // The actions call menus() and screen() when they run, not when the table is built, so each
    // reaches the game made for its own round. Confirming a battle gives two sounds, the button's
    // and the battle's. The coin sounds on being made, with no separate activation.
    const Case cases[] = {
        {"level-up popup", [&] { menus().DisplayLevelUpPopup(); }, {clips::kLevelUp}},
        {"new island popup", [&] { menus().DisplayMapUnlockPopup(); }, {clips::kWin}},
        {"battle",
         [&] {
             menus().DisplayBattleConfirmPopup();
             Tap(menus().battleConfirmPopup->gameObject(), "FightingConfirmClicked");
         },
         {clips::kBattle, clips::kButton}},
        {"lost battle",
         [&] { hub().GameTutorialManager()->loseConversation->SetActive(true); },
         {clips::kLose}},
        {"settings button",
         [&] { Tap(*runtime->world().Find("HeadMenu", true), "SettingClicked"); },
         {clips::kButton}},
        {"upgrade", [&] { activate(screen().upgradeParticle); }, {clips::kUpgrade}},
        {"range level-up", [&] { activate(screen().levelUpParticle); }, {clips::kRangeLevelUp}},
        {"tap coin",
         [&] { screen().createMoney->Instantiate(&screen().mainUICanvas->transform()); },
         {clips::kCoin}},
        // Heard through the upgrade it makes, not as a click.
        {"upgrade button", [&] { screen().btnUpgrade->onClick.Invoke(); }, {}},
    };
    for (const Case& c : cases) {
        MakeRuntime();
        StartReturningPlayer();
        Frames(1);
        // Anything requested during start-up is dropped here, so what UiSounds returns comes from
        // the action alone.
        out().ClearRequests();
        c.act();
        // The order is left open, since the two battle sounds may come either way round, but the
        // number must match: one extra sound fails the case.
        EXPECT_THAT(UiSounds(), ::testing::UnorderedElementsAreArray(c.heard)) << c.what;
    }
}

TEST_F(SoundContentTest, TapCoinsPlayTheRecipeCoin) {
    // The three effects are separate templates, yet their handlers must all hold the same coin
    // clip.
    for (const engine::TemplateRef& effect :
         {screen().createMoney, screen().createExp, screen().createReward}) {
        engine::GameObject& go = effect->Instantiate(&screen().transform());
        auto* handler = go.GetComponent<game::SoundHandler>();
        ASSERT_NE(handler, nullptr) << effect->name();
        EXPECT_EQ(handler->_audio, content::SoundClip(sound(), clips::kCoin)) << effect->name();
    }
}

// Recipe folders that cannot make the clips, and words the fatal error holds.
TEST(SoundRecipeFolder, ABrokenFolderIsFatalAndNamed) {
    // A small recipe that loads without error, so in the cases that use it the failure comes from
    // the other file or from the repeated name.
    const std::string good = R"({"name": "A", "notes": [{"wave": "sine", "note": "A4",
                                  "duration": 0.1}]})";
    struct Case {
        const char* what;
        bool folder;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<std::string> words;
    };
    // The expected words make the error useful to whoever edits the recipes: the file, the place
    // inside it and the misspelt value as written. For a repeated name both files are named. A
    // file that is no recipe is passed over, and a folder left with none is an error too.
    const Case cases[] = {
        {"no folder", false, {}, {"cannot read the folder"}},
        {"only notes", true, {{"README.md", "# no recipe"}}, {"no recipe"}},
        {"a broken recipe",
         true,
         {{"a.json", good}, {"b.json", R"({"name": "B", "notes": [{"wave": "sqaure"}]})"}},
         {"sounds/b.json", "notes[0].wave", "sqaure"}},
        {"two clips of one name",
         true,
         {{"a.json", good}, {"b.json", good}},
         {"sounds/b.json", "\"A\"", "sounds/a.json"}},
    };
    for (const Case& c : cases) {
        const std::filesystem::path root = game::testing::MakeTempFolder();
        const std::filesystem::path folder = root / "sounds";
        // The case without a folder also lists no files, so nothing is written below a path that
        // does not exist.
        if (c.folder)
            std::filesystem::create_directory(folder);
        for (const auto& [name, text] : c.files)
            std::ofstream(folder / name) << text;
        try {
            content::LoadSoundClips(folder);
            // Reached only if loading returned normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const engine::FatalError& e) {
            for (const std::string& word : c.words)
                EXPECT_THAT(e.what(), ::testing::HasSubstr(word)) << c.what;
        }
        std::filesystem::remove_all(root);
    }
}

}  // namespace
