/*
 * Drives the sound, haptics, analytics and attribution services of a Runtime and checks what they
 * record, write or log. The sound tests ask the library for a clip, let a HeadlessHost run frames,
 * then compare the library's Audio objects with what the NullAudioOutput was asked for and still
 * has playing. Fades and clip lengths advance as frames run, so a test must move time on before it
 * reads a volume or state. Haptics are read back from a recorder, analytics from memory and from a
 * file in the data folder, and attribution through captured log lines.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TestRuntime.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/Log.h"
#include "engine/runtime/Time.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AttributionSdk.h"
#include "engine/services/HapticsLibrary.h"
#include "engine/services/SoundLibrary.h"

using namespace engine;

namespace {

// Makes a silent clip of known length without any file: at 1000 samples a second, 0.3 s is 300
// zero samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<size_t>(seconds * 1000)), 1000);
}

// 50 frames per second: 0.02 s of real time per frame.
struct SoundLibraryTest : ::testing::Test {
    // The order of these members matters: the host and both references are built from rt, so it
    // must be constructed first and destroyed last.
    Runtime rt{engine::testing::QuietOptions()};
    HeadlessHost host{rt, 50};
    SoundLibrary& lib = rt.GetService<SoundLibrary>();
    NullAudioOutput& out = *lib.recorder();

    // Runs real time, not game time; half a second is 25 frames here.
    void Seconds(double s) { host.RunFor(s); }
};

}  // namespace

TEST_F(SoundLibraryTest, MusicRequestIsRecordedWithKindClipAndVolume) {
    const int id = lib.PlayMusic(Clip("Theme"), 0.8f, true, false);
    ASSERT_NE(id, 0);
    ASSERT_EQ(out.requests().size(), 1u);
    EXPECT_EQ(out.requests()[0].kind, AudioKind::Music);
    EXPECT_EQ(out.requests()[0].clip, "Theme");
    EXPECT_FLOAT_EQ(out.requests()[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(lib.GetAudio(id)->initialTargetVolume(), 0.8f);
    // A null clip yields the id 0, which no successful request returns, and leaves nothing in the
    // record.
    EXPECT_EQ(lib.PlayMusic(nullptr, 1.0f, true, false), 0);
    EXPECT_EQ(out.requests().size(), 1u);
}

TEST_F(SoundLibraryTest, StopFadesLinearlyFromTheCurrentVolumeThenStops) {
    Audio* music = lib.GetAudio(lib.PlayMusic(Clip("Theme"), 0.8f, true, false));
    music->fadeOutSeconds = 0.5f;
    // With a fade-out time set, this only begins the fade: the music keeps sounding in the
    // Stopping state until the volume reaches zero.
    music->Stop();
    struct Step {
        double after;  // seconds since the previous row
        float volume;
        AudioState state;
    };
    // The times add up to 0.1, 0.3 and 0.5 s of a 0.5 s fade from 0.8. That leaves 0.8 * 0.8 =
    // 0.64, then 0.8 * 0.4 = 0.32, then silence, and only then does the state change.
    for (const Step& s :
         {Step{0.1, 0.64f, AudioState::Stopping}, Step{0.2, 0.32f, AudioState::Stopping},
          Step{0.2, 0.0f, AudioState::Stopped}}) {
        Seconds(s.after);
        EXPECT_NEAR(music->volume(), s.volume, 1e-4);
        EXPECT_EQ(music->state(), s.state);
    }
    EXPECT_TRUE(out.playing().empty());
    // A stopped music keeps its handle so it can play again.
    EXPECT_EQ(lib.GetAudio(music->id()), music);
}

TEST_F(SoundLibraryTest, PlayAgainRestartsAndFadesInToTheTarget) {
    Audio* music = lib.GetAudio(lib.PlayMusic(Clip("Theme"), 1.0f, true, false));
    music->Stop();  // no fade-out time: silent at once
    EXPECT_EQ(music->state(), AudioState::Stopped);
    music->fadeInSeconds = 2.0f;
    // Playing a stopped Audio again reaches the output as a second request under the same handle.
    // The fade rises over 2 s, so 0.5 s gives a quarter of the target and 2 s the whole.
    music->Play(music->initialTargetVolume());
    EXPECT_EQ(out.requests().size(), 2u);
    Seconds(0.5);
    EXPECT_NEAR(music->volume(), 0.25f, 1e-4);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
    EXPECT_EQ(music->state(), AudioState::Playing);
}

TEST_F(SoundLibraryTest, FadesRunOnRealTime) {
    // A time scale of zero stops game time; the fade must finish all the same, so music can still
    // fade out while the game stands still.
    Time::SetTimeScale(0.0f);
    Audio* music = lib.GetAudio(lib.PlayMusic(Clip("Theme"), 1.0f, true, false));
    music->fadeOutSeconds = 0.5f;
    music->Stop();
    Seconds(0.5);
    EXPECT_EQ(music->state(), AudioState::Stopped);
}

TEST_F(SoundLibraryTest, PausingFreezesFadesAndKeepsTheOtherKindsAsAsked) {
    Audio* music = lib.GetAudio(lib.PlayMusic(Clip("Theme"), 1.0f, true, false));
    Audio* sound = lib.GetAudio(lib.PlaySound(Clip("Loop"), 1.0f, true));
    music->fadeOutSeconds = 1.0f;
    music->Stop();
    // Half of the one-second fade has run, so the volume stands at 0.5 when the pause comes.
    Seconds(0.5);

    lib.PauseAllMusic();
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(sound->IsPaused());
    EXPECT_TRUE(out.playing().at(music->id()).paused);
    // Longer than what is left of the fade: if it went on while paused, the volume would be zero
    // by now.
    Seconds(2.0);
    EXPECT_NEAR(music->volume(), 0.5f, 1e-4);

    lib.ResumeAllMusic();
    // Resuming returns to the interrupted fade, not to Playing, and the remaining half second ends
    // it.
    EXPECT_EQ(music->state(), AudioState::Stopping);
    Seconds(0.5);
    EXPECT_EQ(music->state(), AudioState::Stopped);

    // Pausing the music left the sound running; this call reaches it too.
    lib.PauseAll();
    EXPECT_TRUE(sound->IsPaused());
}

// The ids are looked up again after each wait instead of keeping Audio pointers, because a
// finished sound is dropped and its id then gives null. Finished music stays, in the Stopped
// state, even though it was not looping.
TEST_F(SoundLibraryTest, FinishedSoundsAreForgottenMusicIsNot) {
    const int ui = lib.PlayUISound(Clip("Click", 0.1f));
    const int sfx = lib.PlaySound(Clip("Pop", 0.3f));
    const int music = lib.PlayMusic(Clip("Jingle", 0.1f), 1.0f, false, false);
    EXPECT_EQ(out.RequestCount(AudioKind::UISound), 1u);
    EXPECT_EQ(out.RequestCount(AudioKind::Sound), 1u);
    Seconds(0.1);
    EXPECT_EQ(lib.GetAudio(ui), nullptr);
    ASSERT_NE(lib.GetAudio(sfx), nullptr);
    ASSERT_NE(lib.GetAudio(music), nullptr);
    EXPECT_EQ(lib.GetAudio(music)->state(), AudioState::Stopped);
    Seconds(0.2);
    EXPECT_EQ(lib.GetAudio(sfx), nullptr);
    EXPECT_TRUE(out.playing().empty());
}

// The game's step begins a sound after the frame's time has passed: the library's own step
// in that frame leaves it be, so even at one frame a second an effect lasts its length.
TEST(SoundLibrary, ASoundBegunDuringAFrameCountsFromTheNextFrame) {
    Runtime rt(engine::testing::QuietOptions());
    // One frame a second makes a frame longer than the 0.3 s clip, so counting the starting frame
    // would end the sound before the test could see it playing.
    HeadlessHost host(rt, 1);
    auto& lib = rt.GetService<SoundLibrary>();
    struct Player : Component {
        std::shared_ptr<AudioClip> clip;
        int id = 0;
        void OnFrame() override {
            // The id stays nonzero after the first call, so the sound is started once and not
            // begun again in the second frame.
            if (id == 0)
                id = Runtime::Current().GetService<SoundLibrary>().PlaySound(clip);
        }
    };
    auto& player = rt.world().CreateObject("Player").AddComponent<Player>();
    // Must be set before the first frame, which is when OnFrame hands the clip to the library.
    player.clip = Clip("Pop", 0.3f);
    host.Frame();
    ASSERT_NE(player.id, 0);
    ASSERT_NE(lib.GetAudio(player.id), nullptr);
    EXPECT_TRUE(lib.GetAudio(player.id)->IsPlaying());
    EXPECT_EQ(lib.recorder()->playing().size(), 1u);
    host.Frame();  // a second later it is over
    EXPECT_EQ(lib.GetAudio(player.id), nullptr);
    EXPECT_TRUE(lib.recorder()->playing().empty());
}

TEST_F(SoundLibraryTest, LoadingALevelEndsWhatDoesNotPersist) {
    rt.RegisterLevel(0, "A", [](World&) {});
    rt.RegisterLevel(1, "B", [](World&) {});
    rt.LoadLevel(0);
    host.Frame();
    // The last argument is what differs between these two: it asks for the music to persist across
    // a level change.
    const int kept = lib.PlayMusic(Clip("Kept"), 1.0f, true, true);
    const int dropped = lib.PlayMusic(Clip("Dropped"), 1.0f, true, false);
    rt.LoadLevel(1);
    host.Frame();
    EXPECT_NE(lib.GetAudio(kept), nullptr);
    EXPECT_EQ(lib.GetAudio(dropped), nullptr);
    ASSERT_EQ(out.playing().size(), 1u);
    EXPECT_EQ(out.playing().begin()->second.clip, "Kept");
}

// Neither piece is marked to persist; they differ only in being asked for before or after
// LoadLevel. The library must therefore go by when a piece was started, or it would cut off the
// new level's own music.
TEST_F(SoundLibraryTest, MusicStartedByTheNewLevelsFirstStepsSurvivesTheLevelChange) {
    rt.RegisterLevel(0, "A", [](World&) {});
    rt.RegisterLevel(1, "B", [](World&) {});
    rt.LoadLevel(0);
    host.Frame();
    const int old = lib.PlayMusic(Clip("Old"), 1.0f, true, false);
    rt.LoadLevel(1);
    // As a component's first-enable step would, before the library's own frame step.
    const int fresh = lib.PlayMusic(Clip("Fresh"), 1.0f, true, false);
    host.Frame();
    EXPECT_EQ(lib.GetAudio(old), nullptr);
    ASSERT_NE(lib.GetAudio(fresh), nullptr);
    ASSERT_EQ(out.playing().size(), 1u);
    EXPECT_EQ(out.playing().begin()->second.clip, "Fresh");
}

TEST(HapticsLibrary, RecordsEveryPatternInOrder) {
    Runtime rt(engine::testing::QuietOptions());
    auto& lib = rt.GetService<HapticsLibrary>();
    // Success appears twice, so a recorder that merged repeats would fail the comparison.
    const std::vector<HapticType> kinds = {HapticType::Selection,   HapticType::Success,
                                           HapticType::Warning,     HapticType::Failure,
                                           HapticType::RigidImpact, HapticType::Success};
    for (HapticType k : kinds)
        lib.Play(k);
    const auto& played = lib.recorder()->played();
    EXPECT_EQ(std::vector<HapticType>(played.begin(), played.end()), kinds);
}

TEST(AnalyticsSdk, LineFormat) {
    struct Case {
        AnalyticsEvent event;
        std::string line;
    };
    const Case cases[] = {
        {{"fullads_request", {}, 0.0f}, R"({"name":"fullads_request","time":0})"},
        {{"plant_buy", {{"idplant", 3}, {"levelmain", 1}, {"idmap", 0}, {"idtheme", 0}}, 12.35f},
         R"({"name":"plant_buy","params":[["idplant",3],["levelmain",1],["idmap",0],["idtheme",0]],"time":12.35})"},
        {{"buy_random", {{"money", INT32_MIN}, {"result", -5000000000LL}}, 1.5f},
         R"({"name":"buy_random","params":[["money",-2147483648],["result",-5000000000]],"time":1.5})"},
        {{"a\"b\\c\n", {{"t\tab\x01", 1}}, 0.1f},
         R"({"name":"a\"b\\c\n","params":[["t\tab\u0001",1]],"time":0.1})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyticsSdk::FormatLine(c.event), c.line);
}

TEST(AnalyticsSdk, AppendsOneFlushedLinePerEventToTheDataFolder) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("grove-analytics-" + std::to_string(::getpid()));
    // Events are appended, so a file left from an earlier run would add its lines to the text
    // compared below.
    std::filesystem::remove_all(dir);
    {
        RuntimeOptions o = engine::testing::QuietOptions();
        o.dataFolder = dir.string();
        Runtime rt(o);
        auto& sdk = rt.GetService<AnalyticsSdk>();
        // No host runs here; the clock is set by hand, and each event takes the time it shows at
        // the moment of the call.
        rt.clock().time = 12.35;
        sdk.LogEvent("plant_buy", {{"idplant", 3}, {"levelmain", 1}});
        rt.clock().time = 20.0;
        // The short form with one name and value is stored as a parameter list with a single
        // entry.
        sdk.LogEvent("click_plant", "tap_count", 2);
        sdk.LogEvent("fullads_request");

        // Read while the SDK is still open: nothing may wait in a buffer.
        std::ifstream in(dir / AnalyticsSdk::kFileName);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(),
                  "{\"name\":\"plant_buy\",\"params\":[[\"idplant\",3],[\"levelmain\",1]],\"time\":"
                  "12.35}\n"
                  "{\"name\":\"click_plant\",\"params\":[[\"tap_count\",2]],\"time\":20}\n"
                  "{\"name\":\"fullads_request\",\"time\":20}\n");
        ASSERT_EQ(sdk.events().size(), 3u);
        EXPECT_EQ(sdk.events()[1].params, (AnalyticsParams{{"tap_count", 2}}));
    }
    // The inner scope has ended the Runtime by now, so the folder is removed after the SDK is done
    // with its file.
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsSdk, WithoutADataFolderKeepsEventsInMemoryOnly) {
    Runtime rt(engine::testing::QuietOptions());
    LogCapture log;
    auto& sdk = rt.GetService<AnalyticsSdk>();
    sdk.LogEvent("game_start");
    EXPECT_EQ(sdk.totalEvents(), 1u);
    // Having no folder is a normal setup, so it must not log a complaint.
    EXPECT_TRUE(log.lines().empty());
}

TEST(AttributionSdk, LogsInitAndStartButNeverTheKey) {
    Runtime rt(engine::testing::QuietOptions());
    LogCapture log;
    auto& sdk = rt.GetService<AttributionSdk>();
    // Starting before Init logs an error and leaves the SDK stopped; that is the first of the
    // three lines expected below. It does not prevent a proper start later.
    sdk.Start();
    EXPECT_FALSE(sdk.started());
    sdk.Init("s3cr3t-dev-key", "id123");
    sdk.Start();
    EXPECT_TRUE(sdk.started());
    EXPECT_EQ(sdk.appId(), "id123");
    // The count must be exact: it guards the indexing below and shows that nothing else was
    // logged.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[1].text, "ATTRIBUTION: initialised");
    EXPECT_EQ(log.lines()[2].text, "ATTRIBUTION: started");
    // Searching for just the first part of the key also catches a line that shows it cut short.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos);
}
