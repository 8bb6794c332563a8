/*
 * Checks what a player is paid for time away from the game, from the bare arithmetic up to the
 * popup that offers it. Table-driven cases first cover the calculation, the collecting, the
 * duration text and the last-seen file without starting the game. The popup tests then launch the
 * game on a save with one plant, with the wall clock and the last-seen file under the test's
 * control. They move the clock while the game is closed or paused, tap the popup's buttons, and
 * compare the money, the texts and the analytics event with a figure worked out separately from
 * the offers table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/io/Resources.h"
#include "engine/runtime/WallClock.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/AwayEarnings.h"
#include "game/core/LastSeenFile.h"
#include "game/data/UserLevel.h"
#include "game/plants/Currency.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/WelcomeBack.h"
#include "game/util/ShortDuration.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr double kNow = 1767225600.0;  // 2026-01-01 00:00:00 UTC

// ---- The calculation ----

TEST(AwayEarnings, EveryEdgeOfAnAbsence) {
    struct Case {
        const char* what;
        std::optional<double> lastSeen;
        std::optional<double> now;
        int32_t income;
        game::AwayRule rule;
        game::AwayEarnings expected;  // away, paid, amount
    };
    // Percent of the income first, then the cap in hours. Fixed here, so these expectations do not
    // move when the offers table does.
    const game::AwayRule shipped{25, 8};
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    // The case expects it to count as no absence at all.
    const double nan = std::nan("");
    // Boundaries sit in pairs where they matter: 59 s pays nothing and 60 s pays in full. A
    // last-seen time later than now gives an absence of 0, not a negative one. The hour at the
    // int32 limit would come to 900 times that limit, so the amount must be worked out in a wider
    // type and then held at kMax. The cap itself stops at 30 days, which is 720 hours, however
    // large the table's figure is.
    const Case cases[] = {
        {"first launch: no last-seen time", std::nullopt, kNow, 10, shipped, {0, 0, 0}},
        {"no wall clock", kNow, std::nullopt, 10, shipped, {0, 0, 0}},
        {"under a minute", kNow - 59, kNow, 10, shipped, {59, 0, 0}},
        {"a minute", kNow - 60, kNow, 10, shipped, {60, 60, 150}},
        {"an hour", kNow - 3600, kNow, 10, shipped, {3600, 3600, 9000}},
        {"exactly the cap", kNow - 8 * 3600, kNow, 10, shipped, {28800, 28800, 72000}},
        {"clock jumped ten years on",
         kNow - 315360000,
         kNow,
         10,
         shipped,
         {315360000, 28800, 72000}},
        {"clock set back", kNow + 3600, kNow, 10, shipped, {0, 0, 0}},
        {"no time at all", kNow, kNow, 10, shipped, {0, 0, 0}},
        {"a garbled time", nan, kNow, 10, shipped, {0, 0, 0}},
        {"no plants", kNow - 3600, kNow, 0, shipped, {3600, 3600, 0}},
        {"income at the int32 limit", kNow - 3600, kNow, kMax, shipped, {3600, 3600, kMax}},
        {"a table without the figures", kNow - 3600, kNow, 10, {}, {3600, 0, 0}},
        {"the whole income", kNow - 3600, kNow, 10, {100, 8}, {3600, 3600, 36000}},
        {"a cap past thirty days counts thirty",
         kNow - 1e9,
         kNow,
         1,
         {100, 100000},
         {1000000000, 720 * 3600, 720 * 3600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::ComputeAwayEarnings(c.lastSeen, c.now, c.income, c.rule), c.expected)
            << c.what;
}

// The amount is added once, or twice when doubled: 1000 + 2 * 9000 = 19000. The sum stops at the
// int32 limit instead of wrapping, as in 2000000000 + 2 * 1000000000, and a negative amount leaves
// the money as it was.
TEST(AwayEarnings, CollectingAddsOnceOrTwiceAndStopsAtTheLimit) {
    struct Case {
        int32_t money, amount;
        bool doubled;
        int32_t expected;
    };
    for (const Case& c :
         {Case{1000, 9000, false, 10000}, Case{1000, 9000, true, 19000},
          Case{kMax - 5, 100, false, kMax}, Case{2000000000, 1000000000, true, kMax},
          Case{kMax, kMax, true, kMax}, Case{500, -20, false, 500}})
        EXPECT_EQ(game::CollectAwayEarnings(c.money, c.amount, c.doubled), c.expected)
            << c.money << " + " << c.amount << (c.doubled ? " x2" : "");
}

// Smaller units are cut off, not rounded: 3600 + 5 * 60 + 59 seconds is "1 h 5 min", though it is
// a second short of six minutes. A second unit of zero is left out, so 3600 is plain "1 h", and
// negative input reads as "0 s".
TEST(ShortDuration, TwoLargestUnits) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    for (const Case& c :
         {Case{-5, "0 s"}, Case{0, "0 s"}, Case{45, "45 s"}, Case{60, "1 min"},
          Case{80, "1 min 20 s"}, Case{110, "1 min 50 s"}, Case{3599, "59 min 59 s"},
          Case{3600, "1 h"}, Case{3600 + 5 * 60 + 59, "1 h 5 min"}, Case{86400, "1 d"},
          Case{2 * 86400 + 4 * 3600 + 59, "2 d 4 h"}})
        EXPECT_EQ(game::ShortDuration(c.seconds), c.text) << c.seconds;
}

// ---- The last-seen file ----

class LastSeenFileTest : public ::testing::Test {
  protected:
    void SetUp() override { folder = game::testing::MakeTempFolder(); }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path() const { return folder + "/last-seen.json"; }
    std::string folder;
};

// Four outcomes are told apart: no file, a usable time, a time that means nothing, and text that
// cannot be understood. The time is 0 for all but a usable one, so callers must look at the
// status, as 0 is also a time that can be written and read back.
TEST_F(LastSeenFileTest, ReadsOnlyACalendarTime) {
    using Status = game::LastSeenRead::Status;
    struct Case {
        std::optional<std::string> text;  // nullopt: no file
        Status status;
        double time;
    };
    const Case cases[] = {
        {std::nullopt, Status::Missing, 0.0},
        {R"({"lastSeen": 1767225600})", Status::Read, 1767225600.0},
        {R"({"lastSeen": 12.25, "other": 1})", Status::Read, 12.25},
        {"", Status::Bad, 0.0},
        {R"({"lastSeen": 17672)", Status::Bad, 0.0},
        {R"({"lastSeen": "yesterday"})", Status::Bad, 0.0},
        // Written by a clock before 1970: no time, and nothing to complain of.
        {R"({"lastSeen": -1})", Status::Unknown, 0.0},
        {R"({"lastSeen": -1e300})", Status::Unknown, 0.0},
        {R"({"seen": 5})", Status::Bad, 0.0},
        {"[1767225600]", Status::Bad, 0.0},
    };
    for (const Case& c : cases) {
        // Clears the previous case's file, without which the missing-file case would depend on its
        // place in the table.
        fs::remove(Path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read.
        if (c.text)
            std::ofstream(Path(), std::ios::binary) << *c.text;
        const game::LastSeenRead read = game::ReadLastSeen(Path());
        const std::string what = c.text.value_or("(no file)");
        EXPECT_EQ(read.status, c.status) << what;
        EXPECT_EQ(read.time, c.time) << what;
        // An error text comes with Bad and with no other status. A missing file or a time before
        // 1970 is an ordinary state that the player's log should not report.
        EXPECT_EQ(read.error.empty(), c.status != Status::Bad) << what;
    }
    // A folder of the same name exists but cannot be read as a file, so it must count as Bad and
    // not as Missing.
    fs::remove(Path());
    fs::create_directory(Path());
    EXPECT_EQ(game::ReadLastSeen(Path()).status, Status::Bad) << "a folder in its place";
}

// Compares with exact equality, so the text must carry enough digits for a double. Near 1767225600
// neighbouring doubles are about 0.00000024 apart, so six decimals would already turn
// 1767225600.0166667 into another value.
TEST_F(LastSeenFileTest, WrittenTimesReadBackExactly) {
    for (double t : {0.0, 1767225600.0, 1767225600.0166667, 99999999999.5}) {
        ASSERT_EQ(game::WriteLastSeen(Path(), t), "");
        const game::LastSeenRead read = game::ReadLastSeen(Path());
        EXPECT_EQ(read.status, game::LastSeenRead::Status::Read);
        EXPECT_EQ(read.time, t);
    }
}

// ---- The popup in the game ----

// A returning player with one new Oak (10 a second) on the first island, on the shipped tables
// (their share of the income, for at most 8 hours).
class WelcomeBackTest : public game::testing::GameTest {
  protected:
    // Income per second of the save's one plant, without any boost. Earned() builds on it, and the
    // income checks use it as the size of one income second.
    static constexpr int kOakIncome = 10;

    // Starts from the fixture's returning save and overwrites single members in its text, so the
    // rest of the save stays as the fixture made it.
    static std::string OakSave(bool tutorialViewed = true) {
        std::string save = ReturningSave();
        // Replaces the text between the member's colon and the next comma or closing brace. The
        // member must already be in the save, and its old value must hold neither of those
        // characters. For that reason the list values are set once each: a second pass over
        // plantsPosition would stop at the comma after "x":3.0.
        auto set = [&save](const std::string& member, const std::string& value) {
            const size_t at = save.find("\"" + member + "\":");
            const size_t from = save.find(':', at) + 1;
            const size_t to = save.find_first_of(",}", from);
            save.replace(from, to - from, value);
        };
        set("TutorialViewed", tutorialViewed ? "true" : "false");
        set("plantsPosition", R"([{"x":3.0,"y":0.0,"z":-3.0}])");
        set("plantsRotation", R"([{"x":0.0,"y":0.0,"z":0.0,"w":1.0}])");
        for (const char* member : {"plantsMap", "plantsLevel", "plantsLevelRange"})
            set(member, "[0]");
        set("plantsID", "[1]");
        set("plantsInstanceID", "[7]");
        return save;
    }

    std::string LastSeenPath() const { return dataDir + "/last-seen.json"; }
    void WriteLastSeen(const std::string& text) {
        std::ofstream(LastSeenPath(), std::ios::binary) << text;
    }
    // What the Oak earns in `seconds` away by the shipped offers table (read once it is loaded).
    int Earned(double seconds) {
        const game::Offer row = game::OffersDatabase::GetOffer(state().Level);
        const double paid = std::min(seconds, row.AwayHours * 3600.0);
        return static_cast<int>(int64_t{kOakIncome} * row.AwayPercent * static_cast<int64_t>(paid) /
                                100);
    }
    engine::WallClock& clock() { return runtime->GetService<engine::WallClock>(); }
    engine::AdNetwork& net() { return runtime->GetService<engine::AdNetwork>(); }
    engine::AnalyticsSdk& sdk() { return runtime->GetService<engine::AnalyticsSdk>(); }

    // Launches the Oak save at `now` (no wall clock without it), last seen `away` seconds
    // before (no file without it), and runs the first frame.
    void Launch(std::optional<double> away, std::optional<double> now = kNow,
                bool tutorialViewed = true) {
        if (away)
            WriteLastSeen(game::LastSeenText(kNow - *away));
        if (now)
            clock().Set(*now);
        StartReturningPlayer(OakSave(tutorialViewed));
        Frames(1);
    }

    game::WelcomeBackPopupMenu& popup() {
        return static_cast<game::WelcomeBackPopupMenu&>(*hub().MenuManager()->welcomeBackPopup);
    }
    // Asks for active in the hierarchy, so a popup under a switched-off parent counts as closed.
    bool Open() { return popup().gameObject().activeInHierarchy(); }
    engine::GameObject& canvasRoot() { return hub().MenuManager()->uiRaycaster->gameObject(); }
    // Through the pointer, as a finger would.
    void Tap(const std::string& name) {
        engine::GameObject* go = game::testing::FindBelow(popup().gameObject(), name);
        ASSERT_NE(go, nullptr) << name;
        ClickAt(game::testing::ScreenCentre(*go));
    }
    // Finds the first such event, so a test that may have earlier ones clears the events before it
    // taps.
    const engine::AnalyticsEvent* Collected() {
        for (const auto& e : sdk().events())
            if (e.name == "welcome_back")
                return &e;
        return nullptr;
    }
    // The money in the event is compared with the balance at the moment of this call, so no income
    // second may pass between collecting and checking. The result is the sum granted, with the
    // doubling already in it.
    void ExpectCollected(int64_t seconds, int64_t result, bool doubled) {
        const engine::AnalyticsEvent* e = Collected();
        ASSERT_NE(e, nullptr);
        const engine::AnalyticsParams expected = {{"seconds_away", seconds},
                                                  {"money", state().Money},
                                                  {"result", result},
                                                  {"doubled", doubled ? 1 : 0}};
        EXPECT_EQ(e->params, expected);
    }
};

TEST_F(WelcomeBackTest, AnHourAwayOffersTheTablesShareOfTheIncomeAndCollectAddsIt) {
    Launch(3600.0);
    ASSERT_TRUE(Open());
    const int earned = Earned(3600.0);
    ASSERT_GT(earned, 0);
    EXPECT_EQ(popup().moneyValue->text, game::Currency::KiloFormat(earned));
    EXPECT_EQ(popup().awayTime->text, "You were away for 1 h");
    EXPECT_FALSE(popup().capNote->gameObject().activeSelf());
    EXPECT_EQ(hub().MenuManager()->OpenPopupNames(), std::vector<std::string>{"welcomeBackPopup"});
    const int before = state().Money;
    Tap("CollectClicked");
    EXPECT_FALSE(Open());
    // The tap took two frames, in which no income second came.
    EXPECT_EQ(state().Money - before, earned);
    ExpectCollected(3600, earned, false);
}

// The settings button is looked up from the canvas root and tapped at its own centre. The tap must
// end at the popup lying over it: the popup stays open and the menu behind does not change.
TEST_F(WelcomeBackTest, ThePopupCoversTheHeadUpDisplay) {
    Launch(3600.0);
    ASSERT_TRUE(Open());
    engine::GameObject* settings = game::testing::FindBelow(canvasRoot(), "SettingClicked");
    ASSERT_NE(settings, nullptr);
    ClickAt(game::testing::ScreenCentre(*settings));
    EXPECT_TRUE(Open());
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu") << "the tap reached the HUD";
}

TEST_F(WelcomeBackTest, NothingIsOfferedWhenTheAbsenceCannotBeTrusted) {
    struct Case {
        const char* what;
        std::optional<std::string> lastSeen;  // the file's text; nullopt: no file
        std::optional<double> now;
        bool tutorialViewed;
        const char* errorLine;  // the one error expected, or nullptr for none
    };
    const std::string hourAgo = game::LastSeenText(kNow - 3600);
    // The clock before 1970 is an hour past its last-seen time, so plain subtraction would offer
    // an hour's pay; it must offer nothing. Only the damaged file is worth an error line.
    const Case cases[] = {
        {"an old data folder without the file", std::nullopt, kNow, true, nullptr},
        {"under a minute", game::LastSeenText(kNow - 59), kNow, true, nullptr},
        {"the clock set back", game::LastSeenText(kNow + 7200), kNow, true, nullptr},
        {"no wall clock", hourAgo, std::nullopt, true, nullptr},
        // An unfinished first part starts over as a new game, with nothing to earn.
        {"the tutorial not viewed yet", hourAgo, kNow, false, nullptr},
        {"a time before 1970", game::LastSeenText(-3600), kNow, true, nullptr},
        {"a clock before 1970", game::LastSeenText(-7200), -3600, true, nullptr},
        {"a damaged file", "{\"lastSeen\": 17", kNow, true, "The last-seen time cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new runtime and data folder. Ending the current one first keeps the
        // calls paired, as the framework made the first SetUp and will make the last TearDown.
        TearDown();
        SetUp();
        // Launch() is not used here, as it can only write a valid time relative to kNow, and these
        // cases need damaged text and other clocks.
        if (c.lastSeen)
            WriteLastSeen(*c.lastSeen);
        if (c.now)
            clock().Set(*c.now);
        StartReturningPlayer(OakSave(c.tutorialViewed));
        Frames(2);
        EXPECT_FALSE(Open());
        EXPECT_EQ(capture->Count(engine::LogLevel::Error), c.errorLine ? 1u : 0u);
        if (c.errorLine) {
            EXPECT_TRUE(capture->Contains(c.errorLine, engine::LogLevel::Error));
        }
    }
}

TEST_F(WelcomeBackTest, EverySaveWritesTheLastSeenTimeAndReplacesABadFile) {
    WriteLastSeen("not a time");
    // Without an absence Launch() writes no file, so the bad text above is still there when the
    // game starts.
    Launch(std::nullopt);
    Seconds(3.1);
    game::LastSeenRead read = game::ReadLastSeen(LastSeenPath());
    ASSERT_EQ(read.status, game::LastSeenRead::Status::Read);
    // The first save, 3 s into the game.
    EXPECT_NEAR(read.time, kNow + 3.0, 0.05);
    // Brings the game to 6.1 s, just past the second save. The time in the file must have moved
    // on, which shows that it is written again and not just once.
    Seconds(3.0);
    EXPECT_NEAR(game::ReadLastSeen(LastSeenPath()).time, kNow + 6.0, 0.05);
}

TEST_F(WelcomeBackTest, WithoutAWallClockNoFileIsWritten) {
    // A clock before 1970 is as good as none.
    for (std::optional<double> now : {std::optional<double>(), std::optional<double>(-100.0)}) {
        SCOPED_TRACE(now ? "a clock before 1970" : "no wall clock");
        TearDown();
        SetUp();
        Launch(std::nullopt, now);
        Seconds(3.1);
        // Proves that a save did take place, so the missing last-seen file is down to the clock
        // and not to a save that never ran.
        EXPECT_TRUE(fs::exists(SavePath()));
        EXPECT_FALSE(fs::exists(LastSeenPath()));
        EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u);
    }
}

TEST_F(WelcomeBackTest, DoubleItGrantsTwiceOnlyForAVideoWatchedToTheEnd) {
    struct Case {
        const char* what;
        float fillRate;       // 0: no video to show
        double watchSeconds;  // before the ad's close button; below 0: no ad shows
        bool doubled;
    };
    for (const Case& c :
         {Case{"watched to the end", 1.0f, 5.2, true}, Case{"closed early", 1.0f, 1.0, false},
          Case{"no video", 0.0f, -1.0, false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Set before the launch, because the video is fetched during the first second of play.
        net().SetFillRate(c.fillRate);
        Launch(3600.0);
        Seconds(1.0);  // the first video has loaded
        ASSERT_TRUE(Open());
        sdk().ClearEvents();
        const int before = state().Money;
        Tap("DoubleClicked");
        // With no video to show, the block is skipped: the tap alone must close the popup and
        // grant the plain amount.
        if (c.watchSeconds >= 0.0) {
            ASSERT_EQ(net().showing(), engine::AdNetwork::Showing::RewardedVideo);
            EXPECT_TRUE(Open()) << "the popup waits for the video";
            EXPECT_FALSE(popup().collectButton->interactable);
            Seconds(c.watchSeconds);
            net().Close();
            Frames(2);
        }
        EXPECT_FALSE(Open());
        const int reward = Earned(3600.0) * (c.doubled ? 2 : 1);
        // The game keeps earning while the video runs, so the exact money cannot be foreseen. What
        // is left after the reward must be whole income seconds of 10 and stay under 80; 5.2 s of
        // watching brings about 50. The event check then fixes the reward itself.
        const int income = state().Money - before - reward;
        EXPECT_EQ(income % kOakIncome, 0) << "only whole income seconds besides the reward";
        EXPECT_LT(income, kOakIncome * 8);
        ExpectCollected(3600, reward, c.doubled);
    }
}

TEST_F(WelcomeBackTest, ComingBackFromThePauseOffersTheTimeAway) {
    struct Case {
        const char* what;
        double away;
        bool inTutorial;  // the tutorial's first part under way
        bool paid;        // false: no popup
        bool capped;
    };
    for (const Case& c : {Case{"under a minute", 30.0, false, false, false},
                          Case{"the clock set back", -3600.0, false, false, false},
                          Case{"two hours", 7200.0, false, true, false},
                          Case{"two hours in the tutorial", 7200.0, true, false, false},
                          Case{"past the cap", 20 * 3600.0, false, true, true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Launch(std::nullopt);
        ASSERT_FALSE(Open());
        // Set after the launch, since a save with the tutorial not viewed would start over as a
        // new game instead of pausing in the middle of one.
        state().TutorialViewed = !c.inTutorial;
        // The clock moves only between the two calls, so the game sees the jump as time in the
        // background. The frame after it lets the popup appear.
        runtime->SetPaused(true);
        clock().Advance(c.away);
        runtime->SetPaused(false);
        Frames(1);
        EXPECT_EQ(Open(), c.paid);
        if (!c.paid)
            continue;
        const int amount = Earned(c.away);  // past the cap, the cap's 8 hours
        EXPECT_EQ(popup().Earnings().amount, amount);
        EXPECT_EQ(popup().capNote->gameObject().activeSelf(), c.capped);
        if (c.capped) {
            EXPECT_EQ(popup().capNote->text, "Only the first 8 h count");
        }
        const int before = state().Money;
        Tap("CollectClicked");
        EXPECT_EQ(state().Money - before, amount);
    }
}

// A second absence while the popup still shows the first adds to it: nothing earned is lost
// until it is collected, and the next absence after that starts from nothing.
TEST_F(WelcomeBackTest, AbsencesAddUpUntilTheyAreCollected) {
    struct Case {
        const char* what;
        std::optional<double> atStart;  // the absence before the start, if any
        std::vector<double> inBackground;
        int64_t seconds;
        const char* awayText;
    };
    // The seconds are the plain sums: 3600 + 1800 = 5400 and 3600 + 600 + 120 = 4320. Each absence
    // is longer than a minute, so each pays by itself.
    const Case cases[] = {
        {"one before the start, one in the background", 3600.0, {1800.0}, 5400, "1 h 30 min"},
        {"three in the background", std::nullopt, {3600.0, 600.0, 120.0}, 4320, "1 h 12 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Launch(c.atStart);
        int expected = c.atStart ? Earned(*c.atStart) : 0;
        for (double away : c.inBackground) {
            runtime->SetPaused(true);
            clock().Advance(away);
            runtime->SetPaused(false);
            Frames(1);
            // Earnings are added absence by absence, not worked out from the total time, so the
            // cap and the rounding down apply to each one separately.
            expected += Earned(away);
            ASSERT_TRUE(Open());
            EXPECT_EQ(popup().Earnings().amount, expected);
        }
        EXPECT_EQ(popup().Earnings().secondsAway, c.seconds);
        EXPECT_EQ(popup().moneyValue->text, game::Currency::KiloFormat(expected));
        EXPECT_EQ(popup().awayTime->text, std::string("You were away for ") + c.awayText);
        sdk().ClearEvents();
        Tap("CollectClicked");
        EXPECT_FALSE(Open());
        ExpectCollected(c.seconds, expected, false);

        // Ten more minutes after collecting must offer ten minutes' pay alone. Anything larger
        // would mean that the collected sum had been kept.
        runtime->SetPaused(true);
        clock().Advance(600.0);
        runtime->SetPaused(false);
        Frames(1);
        ASSERT_TRUE(Open());
        EXPECT_EQ(popup().Earnings().amount, Earned(600.0)) << "the collected absences again";
    }
}

// Happy time doubles the income of the running game only: the time away earns from the plain
// income, even while a happy time is still running when the player leaves and comes back.
TEST_F(WelcomeBackTest, HappyTimeIsNotCountedWhileAway) {
    Launch(std::nullopt);
    hub().GameAdsManager()->RewardedVideoAdRewarded("happy_time", 600, false);
    ASSERT_TRUE(hub().GameAdsManager()->IsHappyTime());
    // Shows that the boost really is in the running income, 20 a second instead of 10. Without
    // this the check below would pass even if the boost had never started.
    ASSERT_EQ(hub().PlantManager()->GetTotalMoneyPerSecond(), 2 * kOakIncome);
    runtime->SetPaused(true);
    clock().Advance(3600.0);
    runtime->SetPaused(false);
    Frames(1);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(hub().GameAdsManager()->IsHappyTime()) << "the boost runs on game time";
    // Earned() uses the plain 10 a second. An amount taken from the boosted income would be twice
    // as large and fail here.
    EXPECT_EQ(popup().Earnings().amount, Earned(3600.0));
    Tap("CollectClicked");
    ExpectCollected(3600, Earned(3600.0), false);
}

}  // namespace
