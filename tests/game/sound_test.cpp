/*
 * Checks how a GameSoundManager turns its calls into audio requests, volumes and states. The audio
 * output records requests, and the tests read that list after acting and, where fades matter,
 * after running frames. One fixture builds the manager alone in a bare runtime; the other starts
 * the real level, where a SoundHandler finds the manager through the hub. Requests pile up until
 * ClearRequests, so counting needs an empty list to start from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameFixture.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/SoundLibrary.h"
#include "game/feedback/GameSoundManager.h"
#include "game/feedback/SoundHandler.h"

using engine::AudioClip;
using engine::AudioKind;
using engine::AudioState;
using game::GameSoundManager;

namespace {

// Two calls with one name give two clips with different instance IDs, so a test can tell which one
// was played.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, std::vector<float>(1000), 1000);  // 1 s
}

// A sound manager on its own object, first-enabled; 50 frames per second.
struct SoundManagerTest : ::testing::Test {
    // Must stay the first member: the host and both references below are taken from it.
    engine::Runtime rt{game::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 50};
    engine::SoundLibrary& lib = rt.GetService<engine::SoundLibrary>();
    engine::NullAudioOutput& out = *lib.recorder();
    GameSoundManager* sound = nullptr;
    std::shared_ptr<AudioClip> theme = Clip("Theme");
    std::shared_ptr<AudioClip> build = Clip("Special (6)");
    std::shared_ptr<AudioClip> pickA = Clip("Map Open");
    std::shared_ptr<AudioClip> pickB = Clip("Map Open");

    // Sets the clips and the music switch between BeginBuild and EndBuild, so the manager finds
    // them in place when it starts up.
    void Build(bool musicEnabled = true) {
        auto& world = rt.world();
        world.BeginBuild();
        sound = &world.CreateObject("Feedback").AddComponent<GameSoundManager>();
        sound->musicControl.audioclip = theme;
        // Includes two entries of one name and an entry without a clip, which start-up must get
        // past.
        sound->sfxControl = {{build, 0}, {pickA, 0}, {pickB, 0}, {nullptr, 0}};
        sound->SetMusicEnabled(musicEnabled);
        world.EndBuild();
        host.Frame();
    }
    void Seconds(double s) { host.RunFor(s); }
};

}  // namespace

// Play and stop calls made while music is off are not queued: after the switch and one more play
// call there is exactly one request.
TEST_F(SoundManagerTest, MusicOffBeforeStartUpPlaysNothingUntilSwitchedOn) {
    Build(/*musicEnabled=*/false);
    sound->PlayBackgroundMusic();
    EXPECT_EQ(sound->musicControl.audio, 0);
    sound->PlayBackgroundMusic(1.0f);  // leaving a battle
    sound->StopAllBackgroundMusic(1.0f);
    EXPECT_TRUE(out.requests().empty());

    sound->SetMusicEnabled(true);  // what the settings do
    sound->PlayBackgroundMusic();
    ASSERT_EQ(out.requests().size(), 1u);
    EXPECT_EQ(out.requests()[0].kind, AudioKind::Music);
    EXPECT_EQ(out.requests()[0].clip, "Theme");
    EXPECT_FLOAT_EQ(out.requests()[0].volume, 1.0f);
    ASSERT_NE(sound->MusicAudio(), nullptr);
    EXPECT_TRUE(sound->MusicAudio()->loop());
    EXPECT_FALSE(sound->MusicAudio()->persist());
}

// The fade is linear from full volume: 0.2 s into 0.5 s leaves 1 - 0.2 / 0.5 = 0.6, and the audio
// counts as Stopping until the other 0.3 s have run. The stop must still work when music is
// already disabled.
TEST_F(SoundManagerTest, MusicOffWhilePlayingFadesOutOverHalfASecond) {
    Build();
    sound->PlayBackgroundMusic();
    engine::Audio* music = sound->MusicAudio();
    sound->SetMusicEnabled(false);
    sound->StopAllBackgroundMusic(0.5f);
    Seconds(0.2);
    EXPECT_NEAR(music->volume(), 0.6f, 1e-4);
    EXPECT_EQ(music->state(), AudioState::Stopping);
    Seconds(0.3);
    EXPECT_EQ(music->state(), AudioState::Stopped);
    EXPECT_TRUE(out.playing().empty());
}

TEST_F(SoundManagerTest, MusicLifecycleThroughAdvertsBattlesAndSettings) {
    Build();
    sound->PlayBackgroundMusic(2.0f);  // never started: nothing to play again
    EXPECT_TRUE(out.requests().empty());

    sound->PlayBackgroundMusic();
    // Kept to tell the same audio brought back (equal id) from a newly made one (different id).
    const int first = sound->musicControl.audio;
    engine::Audio* music = sound->MusicAudio();

    sound->PauseMusic();  // an advert opens
    EXPECT_TRUE(music->IsPaused());
    sound->ResumeMusic();
    EXPECT_EQ(music->state(), AudioState::Playing);

    sound->StopAllBackgroundMusic(1.0f);  // a battle starts
    Seconds(1.0);
    EXPECT_EQ(music->state(), AudioState::Stopped);

    sound->PlayBackgroundMusic(2.0f);  // the battle is left: the same music fades back in
    EXPECT_EQ(sound->musicControl.audio, first);
    Seconds(1.0);
    // 1 s into a 2 s fade-in: 1.0 / 2.0 = 0.5.
    EXPECT_NEAR(music->volume(), 0.5f, 1e-4);
    // The first start and the return from battle; pausing and resuming add no request.
    EXPECT_EQ(out.RequestCount(AudioKind::Music), 2u);

    sound->StopAllBackgroundMusic(0.0f);  // switched off and on in the settings: a new music
    sound->PlayBackgroundMusic();
    EXPECT_NE(sound->musicControl.audio, first);
    EXPECT_EQ(out.playing().size(), 1u);
}

TEST_F(SoundManagerTest, EffectsAreFoundByClipNameAndPlayedAsSounds) {
    Build();
    struct Case {
        const char* what;
        void (*play)(GameSoundManager&);
        int32_t clipId;  // 0: nothing heard
    };
    // The later "Map Open" entry replaced the earlier one at registration.
    const Case cases[] = {
        {"build", [](GameSoundManager& s) { s.PlaySfxPlantBuild(); }, build->GetInstanceID()},
        {"pick", [](GameSoundManager& s) { s.PlaySfxPlantPick(); }, pickB->GetInstanceID()},
        {"unknown", [](GameSoundManager& s) { s.PlaySfxByName("Nope"); }, 0},
    };
    for (const Case& c : cases) {
        // Without this, the counts below would include the earlier cases' requests.
        out.ClearRequests();
        c.play(*sound);
        if (c.clipId == 0) {
            EXPECT_TRUE(out.requests().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(out.requests().size(), 1u) << c.what;
        EXPECT_EQ(out.requests()[0].kind, AudioKind::Sound) << c.what;
        EXPECT_EQ(out.requests()[0].clipId, c.clipId) << c.what;
    }
}

// PlaySfxPlantBuild plays the clip named "Special (6)", which this manager's list lacks. Build()
// would add it, so the manager is set up by hand.
TEST_F(SoundManagerTest, BuildingWithoutItsAuthoredEffectPlaysNothing) {
    rt.world().BeginBuild();
    sound = &rt.world().CreateObject("Feedback").AddComponent<GameSoundManager>();
    sound->sfxControl = {{pickA, 0}};
    rt.world().EndBuild();
    host.Frame();
    sound->PlaySfxPlantBuild();
    EXPECT_TRUE(out.requests().empty());
}

// PlayUISoundByAudioClip registers a new clip under its name even while effects are off, and
// ignores null. That entry lets PlaySfxByName("Click") find the clip later. The kind of request
// depends on the method called, not on the clip.
TEST_F(SoundManagerTest, EffectsOffPlayNothingButANewInterfaceSoundIsRegistered) {
    Build();
    sound->SetSfxEnabled(false);
    auto click = Clip("Click");
    sound->PlayUISoundByAudioClip(click);
    sound->PlayUISoundByAudioClip(nullptr);
    sound->PlaySfxPlantBuild();
    EXPECT_TRUE(out.requests().empty());
    ASSERT_EQ(sound->_sfx.count("Click"), 1u);
    EXPECT_EQ(sound->_sfx.at("Click").audioclip, click);

    sound->SetSfxEnabled(true);
    sound->PlayUISoundByAudioClip(click);
    sound->PlaySfxByName("Click");
    ASSERT_EQ(out.requests().size(), 2u);
    EXPECT_EQ(out.requests()[0].kind, AudioKind::UISound);
    EXPECT_EQ(out.requests()[1].kind, AudioKind::Sound);
}

// A manager exists here, but without a hub the handler cannot reach it, so becoming active must
// neither sound nor fail.
TEST_F(SoundManagerTest, SoundHandlerWithoutAHubIsSilent) {
    Build();
    rt.world().BeginBuild();
    auto& effect = rt.world().CreateObject("effect");
    effect.AddComponent<game::SoundHandler>()._audio = Clip("Coin");
    rt.world().EndBuild(&effect);
    EXPECT_TRUE(out.requests().empty());
}

namespace {

// The real game level; SoundHandler reaches the sound manager through its hub.
struct SoundHandlerTest : game::testing::GameTest {
    engine::NullAudioOutput* recorder = nullptr;

    // The recorder is cleared last, so whatever the level's start requested does not count in the
    // tests.
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
        recorder = runtime->GetService<engine::SoundLibrary>().recorder();
        recorder->ClearRequests();
    }
    engine::NullAudioOutput& out() { return *recorder; }

    // An inactive object with a SoundHandler for `clip`.
    game::SoundHandler& Handler(const std::shared_ptr<AudioClip>& clip) {
        auto& world = runtime->world();
        world.BeginBuild();
        auto& go = world.CreateObject("effect");
        // Inactive before the build ends, so the handler stays silent until a test activates it.
        go.SetActive(false);
        auto& handler = go.AddComponent<game::SoundHandler>();
        handler._audio = clip;
        world.EndBuild(&go);
        return handler;
    }
};

}  // namespace

// The object must be active and the component enabled, and whichever comes last triggers the
// sound. The first SetActive(true) gives request 1, the second gives none because the handler is
// disabled, and SetEnabled(true) gives request 2.
TEST_F(SoundHandlerTest, SoundHandlerPlaysEachTimeItBecomesActiveAndEnabled) {
    auto clip = Clip("Coin");
    game::SoundHandler& handler = Handler(clip);
    EXPECT_TRUE(out().requests().empty());

    handler.gameObject().SetActive(true);
    handler.gameObject().SetActive(false);
    handler.SetEnabled(false);
    handler.gameObject().SetActive(true);  // active but not enabled: silent
    EXPECT_EQ(out().RequestCount(AudioKind::UISound), 1u);
    handler.SetEnabled(true);
    EXPECT_EQ(out().RequestCount(AudioKind::UISound), 2u);
    EXPECT_EQ(out().requests().back().clip, "Coin");
}

// Clips are looked up by name. `second` is registered as "Twin" when `b` sounds; `a` then asks
// with `first`, but the existing entry is kept and `second` is heard again. In the manager's
// start-up list it is the other way round: the later of two entries wins.
TEST_F(SoundHandlerTest, TwoClipsOfOneNameSoundLikeTheFirstRegistered) {
    auto first = Clip("Twin");  // a name the level's content does not register
    auto second = Clip("Twin");
    game::SoundHandler& a = Handler(first);
    game::SoundHandler& b = Handler(second);
    b.gameObject().SetActive(true);  // `second` is seen first
    a.gameObject().SetActive(true);
    ASSERT_EQ(out().requests().size(), 2u);
    EXPECT_EQ(out().requests()[0].clipId, second->GetInstanceID());
    EXPECT_EQ(out().requests()[1].clipId, second->GetInstanceID());
}
