// Rewarded videos and interstitials through the ad adapter, the rewards they grant, the
// balloon's timing and spots, happy time, and the app keys' secrecy.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AttributionSdk.h"
#include "engine/ui/UI.h"
#include "game/ads/GameAdsManager.h"
#include "game/ads/MediationAds.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/upgrading/HeadMenu.h"

namespace {

using Names = std::vector<std::string>;

// Adds short access to the ad services and two ways of reading the analytics log to the game
// fixture. The manager, network and analytics log belong to the current runtime, which MakeRuntime
// destroys and replaces, so a test that loops over cases must not carry a reference to them from
// one case into the next.
class AdsTest : public game::testing::GameTest {
  protected:
    // Looked up on every call instead of kept in a field, so that it follows the runtime that is
    // current after a MakeRuntime.
    game::GameAdsManager& ads() { return *hub().GameAdsManager(); }
    engine::AdNetwork& net() { return runtime->GetService<engine::AdNetwork>(); }
    engine::AnalyticsSdk& sdk() { return runtime->GetService<engine::AnalyticsSdk>(); }

    // The ad adapter's events since the last call, in order.
    Names AdEvents() {
        Names out;
        // rfind with a start position of 0 can match only at the front, so this asks whether the
        // name begins with the prefix. Events of other kinds, such as "buy_random", are left out.
        for (const auto& e : sdk().events())
            if (e.name.rfind("fullads_", 0) == 0 || e.name.rfind("videoads_", 0) == 0)
                out.push_back(e.name);
        // This empties the whole log, not just the events returned. A test that also needs Count
        // for a "buy_" event has to call Count first, or it will find none.
        sdk().ClearEvents();
        return out;
    }
    // Counts exact name matches and leaves the log as it is, so it can be called repeatedly and
    // before AdEvents.
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const auto& e : runtime->GetService<engine::AnalyticsSdk>().events())
            n += e.name == name;
        return n;
    }
    // Plays the ad on screen for `seconds`, then presses its close button.
    void WatchAndClose(double seconds) {
        // The wait comes before the button lookup, so `seconds` is the time the ad has been
        // running when it is closed. A failed ASSERT here leaves only this helper; the calling
        // test goes on with its own checks.
        Seconds(seconds);
        engine::GameObject* close = runtime->world().Find("AdClose");
        ASSERT_NE(close, nullptr);
        close->GetComponent<engine::Button>()->onClick.Invoke();
        // Callers look at the state two frames after the press, when the close has had frames in
        // which to take effect.
        Frames(2);
    }
};

// ---- The adapter on its own, with recording callbacks ----

struct Recorder {
    // One line per callback, in the order they came; a reward also carries its type and amount, as
    // in "reward balloon 40". The callbacks made below hold a pointer to this object, so it must
    // stay in place and outlive the adapter. The tests declare it first, which destroys it last.
    Names calls;
    std::unique_ptr<game::MediationAds> Make() {
        return std::make_unique<game::MediationAds>(
            "ios-key", "android-key",
            [this](const std::string& type, int amount) {
                calls.push_back("reward " + type + " " + std::to_string(amount));
            },
            [this] { calls.push_back("opened"); }, [this] { calls.push_back("closed"); });
    }
};

TEST_F(AdsTest, RewardedVideoRewardsOnlyWhenConfirmedAndClosed) {
    struct Case {
        const char* what;
        // The two values lie on either side of the moment the reward is confirmed: 5.2 s is past
        // it, 2.0 s is not.
        double watch;  // seconds on screen before the close button
        Names calls;
        Names events;
    };
    const std::vector<Case> cases = {
        {"watched to the end",
         5.2,
         {"opened", "reward balloon 40", "closed"},
         {"videoads_show_ready", "videoads_show", "videoads_finish", "videoads_rewardreceived"}},
        {"closed early", 2.0, {"opened", "closed"}, {"videoads_show_ready", "videoads_show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new runtime on the same data folder, and the save is written again, so
        // nothing granted or logged in the case before carries over.
        MakeRuntime();
        StartReturningPlayer();
        Frames(1);
        ads().SetGameAds(nullptr);  // only the recorded adapter hears the SDK
        Recorder rec;
        auto adapter = rec.Make();
        adapter->Init();
        Seconds(1.0);  // the first video loads
        // Called only to empty the log: the events of starting and loading would otherwise come
        // ahead of "videoads_show_ready" in the comparison below.
        AdEvents();
        adapter->ShowRewardedVideo("balloon", 40);
        WatchAndClose(c.watch);
        EXPECT_EQ(rec.calls, c.calls);
        EXPECT_EQ(AdEvents(), c.events);
        // Holds for the confirmed case too: the close has used up the confirmation, so a later
        // close could not pay it again.
        EXPECT_FALSE(adapter->HasRewarded());
    }
}

// Calls the adapter's event handlers directly, with no ad played. The first close records "closed"
// alone. The confirmation records nothing by itself; the close after it gives "reward random 7"
// and then "closed". The last close finds no confirmation left and adds only "closed".
TEST_F(AdsTest, ConfirmationThenCloseRewardsExactlyOnce) {
    StartReturningPlayer();
    Frames(1);
    Recorder rec;
    auto adapter = rec.Make();
    adapter->RewardedVideoAdClosedEvent();  // closed with nothing confirmed
    adapter->ShowRewardedVideo("random", 7);
    // The event is passed empty, yet the reward recorded is "random 7": type and amount come from
    // the request, not from what the SDK reports.
    adapter->RewardedVideoAdRewardedEvent({});
    adapter->RewardedVideoAdClosedEvent();
    adapter->RewardedVideoAdClosedEvent();
    EXPECT_EQ(rec.calls, (Names{"closed", "reward random 7", "closed", "closed"}));
#if !defined(__ANDROID__)
    EXPECT_TRUE(adapter->UsesAppKey("ios-key"));
#endif
}

TEST_F(AdsTest, TwoRequestsInARowRewardTheSecond) {
    StartReturningPlayer();
    Frames(1);
    // Right at start no video has loaded yet: the first request ends unanswered.
    ads().ShowRewardedVideo("balloon", 500);
    // Time for a video to load, so that the second request can be shown where the first could not.
    Seconds(1.0);
    ads().ShowRewardedVideo("auto_tap", 30);
    WatchAndClose(5.2);
    EXPECT_FLOAT_EQ(ads().AutoTap(), 30.0f);
    // Both counts have to be taken before AdEvents below, which clears the log. The zero for
    // "buy_balloon" shows that the unanswered request left nothing behind to be paid with the
    // second one.
    EXPECT_EQ(Count("buy_autotap"), 1u);
    EXPECT_EQ(Count("buy_balloon"), 0u);
    Names video = AdEvents();
    // Interstitial events are mixed into the same log, since one is requested at start; they are
    // removed so that only the two video requests are compared.
    video.erase(std::remove_if(video.begin(), video.end(),
                               [](const std::string& n) { return n.rfind("videoads_", 0) != 0; }),
                video.end());
    EXPECT_EQ(video, (Names{"videoads_show_notready", "videoads_show_ready", "videoads_show",
                            "videoads_finish", "videoads_rewardreceived"}));
}

TEST_F(AdsTest, InterstitialIsRequestedAtStartAndAgainAfterCloseAndAfterFailure) {
    struct Case {
        const char* what;
        // The share of requests the network fills: 1 fills each of them, 0 none.
        float fill;
        Names events;
    };
    const std::vector<Case> cases = {
        {"filled",
         1.0f,
         {"fullads_request", "fullads_request_success", "fullads_show_called",
          "fullads_show_success", "fullads_finish", "fullads_request"}},
        // Each failure is retried at once: a new request follows every failed one.
        {"no fill",
         0.0f,
         {"fullads_request", "fullads_request_failed", "fullads_request", "fullads_request_failed",
          "fullads_request", "fullads_show_called", "fullads_show_notready"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRuntime();
        // Must come before the game starts, because the first interstitial is requested at start
        // and would otherwise be answered at the old rate.
        net().SetFillRate(c.fill);
        StartReturningPlayer();
        Frames(1);
        // Without fill, two requests fail within this second and the third is still unanswered
        // when the show is called, which is why that row has three requests but two failures.
        Seconds(1.0);
        ads().ShowInterstitial();
        // Only a filled ad puts a close button on screen; without one WatchAndClose would fail at
        // its lookup.
        if (c.fill > 0.0f)
            WatchAndClose(0.1);
        else
            Frames(1);
        Names events = AdEvents();
        events.erase(
            std::remove_if(events.begin(), events.end(),
                           [](const std::string& n) { return n.rfind("fullads_", 0) != 0; }),
            events.end());
        EXPECT_EQ(events, c.events);
        // Counts the calls to show, not the ads shown, so it is 1 even in the row where nothing
        // was ready.
        EXPECT_EQ(ads().InterstitialShowRequests(), 1);
    }
}

// ---- Rewards ----

TEST_F(AdsTest, RewardTableGrantsByExactTypeAndSendsItsEventAfter) {
    struct Case {
        std::string type;
        bool sendEvent;
        // All rows grant the same amount of 120. The type decides whether it becomes money,
        // seconds of happy time or seconds of auto-tap, and a type that matches nothing, "Random"
        // with a capital included, grants none of them.
        int money;  // added
        float happy, autoTap;
        const char* event;  // "" for none
        bool rewardPopup;
    };
    const std::vector<Case> cases = {
        {"random", true, 120, 0, 0, "buy_random", true},
        {"balloon", true, 120, 0, 0, "buy_balloon", true},
        {"balloon", false, 120, 0, 0, "", true},
        {"happy_time", true, 0, 120, 0, "buy_happytime", false},
        {"auto_tap", true, 0, 0, 120, "buy_autotap", false},
        {"Random", true, 0, 0, 0, "", false},
        {"", true, 0, 0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + (c.sendEvent ? "" : " without event"));
        MakeRuntime();
        StartReturningPlayer();
        Frames(1);
        // Forces the balloon in, so that each row starts with it shown and the check below can
        // tell that the exact type "balloon" alone sends it away.
        ads().ChangeBalloonStatus(true, true);
        // Drops what starting the game and showing the balloon logged, so that the reward's own
        // event is the only one that can be found.
        sdk().ClearEvents();
        const int before = state().Money;
        ads().RewardedVideoAdRewarded(c.type, 120, c.sendEvent);
        EXPECT_EQ(state().Money - before, c.money);
        EXPECT_FLOAT_EQ(ads().HappyTime(), c.happy);
        EXPECT_FLOAT_EQ(ads().AutoTap(), c.autoTap);
        EXPECT_EQ(ads().BalloonShown(), c.type != "balloon");
        EXPECT_EQ(hub().MenuManager()->rewardPopup->gameObject().activeSelf(), c.rewardPopup);
        const auto& events = sdk().events();
        // The message reads the first event only when the check fails, and then the list has one,
        // so an empty list is never read from.
        if (*c.event == '\0') {
            EXPECT_TRUE(events.empty()) << events.front().name;
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].name, c.event);
            // "money" already includes a money reward.
            EXPECT_EQ(events[0].params.front().second, state().Money);
        }
    }
}

// Follows one reward through the whole chain: the manager asks its adapter, the network shows the
// video, and the close brings the 250 back to the manager, which adds the money and sends the
// event.
TEST_F(AdsTest, WatchedVideoGrantsThroughTheManagerAndPausesMusicMeanwhile) {
    StartReturningPlayer();
    Frames(1);
    Seconds(1.0);
    const int before = state().Money;
    ads().ShowRewardedVideo("random", 250);
    Frames(1);
    EXPECT_EQ(net().showing(), engine::AdNetwork::Showing::RewardedVideo);
    WatchAndClose(5.2);
    EXPECT_EQ(state().Money - before, 250);
    EXPECT_EQ(Count("buy_random"), 1u);
    EXPECT_EQ(net().showing(), engine::AdNetwork::Showing::None);
}

// A video closed before its end pays nothing, and the player is told why; a watched one
// tells nothing.
TEST_F(AdsTest, AVideoClosedEarlySaysToWatchToTheEnd) {
    struct Case {
        double watch;
        bool told;
    };
    // 2.0 s ends before the reward is confirmed and 5.2 s after it, so the pair covers both the
    // notice and its absence.
    for (const Case c : {Case{2.0, true}, Case{5.2, false}}) {
        SCOPED_TRACE(c.watch);
        MakeRuntime();
        StartReturningPlayer();
        Frames(1);
        Seconds(1.0);
        // Taken inside the loop because the menus belong to this pass's runtime.
        game::MenuManager& menus = *hub().MenuManager();
        ASSERT_TRUE(menus.notice) << "authored object notice missing";
        const int before = state().Money;
        ads().ShowRewardedVideo("random", 250);
        Frames(1);
        WatchAndClose(c.watch);
        EXPECT_EQ(state().Money - before, c.told ? 0 : 250);
        EXPECT_EQ(menus.notice->activeInHierarchy(), c.told);
        if (c.told) {
            EXPECT_EQ(menus.noticeText->text, game::GameAdsManager::WatchToTheEnd);
        }
    }
}

// ---- Balloon ----

TEST_F(AdsTest, BalloonShowsOnlyOnceHiddenTimeExceedsThirtySeconds) {
    // Frame times that add up to exactly 30.0 s: frame k checks the (k - 1) frames before it.
    struct Case {
        int fps;
        long long lastHiddenFrame;
    };
    for (const Case& c : {Case{4, 121}, Case{2, 61}}) {
        SCOPED_TRACE(c.fps);
        MakeRuntime(c.fps);
        StartReturningPlayer();
        Frames(c.lastHiddenFrame);
        EXPECT_FALSE(ads().BalloonShown());
        EXPECT_EQ(Count("show_balloon"), 0u);
        Frames(1);
        EXPECT_TRUE(ads().BalloonShown());
        EXPECT_EQ(Count("show_balloon"), 1u);
        EXPECT_TRUE(ads().balloonOffer->activeSelf());
        // It glides to the first island's spot in a second and stays there.
        Seconds(3.0);
        const glm::vec3 spot = ads().balloons[0].visibleBalloon->transform().position();
        // An exact comparison, so the glide has to end on the spot itself and not merely close to
        // it.
        EXPECT_EQ(ads().balloonOffer->transform().position(), spot);
        EXPECT_EQ(Count("show_balloon"), 1u);
    }
}

TEST_F(AdsTest, BalloonRewardSendsItAwayAndTheCountRestarts) {
    StartReturningPlayer();
    Frames(1);
    ads().ChangeBalloonStatus(true, true);
    // Just over the second the glide takes, so the balloon has arrived before it is sent away.
    Seconds(1.1);
    ads().RewardedVideoAdRewarded("balloon", 10, true);
    EXPECT_FALSE(ads().BalloonShown());
    // Long enough for the glide out to finish, after which the offer is switched off and rests at
    // the hidden spot.
    Seconds(1.5);
    EXPECT_FALSE(ads().balloonOffer->activeSelf());
    EXPECT_EQ(ads().balloonOffer->transform().position(),
              ads().balloons[0].invisibleBalloon->transform().position());
    // Hidden time counts on from where it stood when the balloon was forced in.
    Seconds(27.5);
    EXPECT_FALSE(ads().BalloonShown());
    Seconds(1.5);
    // Almost no hidden time had passed before the balloon was forced in. The 1.5 s and 27.5 s
    // since the reward make about 29 s, still under the limit of 30; another 1.5 s makes about
    // 30.5 s and brings it back.
    EXPECT_TRUE(ads().BalloonShown());
}

// The first argument asks for the balloon to be shown, the second overrides the tutorial. The data
// folder is new and no save is written, so the game starts with the tutorial still to do.
TEST_F(AdsTest, TutorialKeepsTheBalloonUnlessForced) {
    StartGame();  // a new player: the tutorial has not been viewed
    Frames(1);
    ads().ChangeBalloonStatus(true);
    EXPECT_FALSE(ads().BalloonShown());
    ads().ChangeBalloonStatus(true, true);
    EXPECT_TRUE(ads().BalloonShown());
}

TEST_F(AdsTest, NearestSpotAmongUnlockedIslandsTiesToTheLowerIndex) {
    StartReturningPlayer();
    Frames(1);
    engine::Camera& camera = *hub().MainCamera();
    // All three points lie at the same depth of 30, so they differ only in how far they are from
    // the middle of the view: 0, 0.05 of its width, and 0.4 of both width and height.
    const glm::vec3 centre = camera.ViewportToWorldPoint({0.5f, 0.5f, 30.0f});
    const glm::vec3 near = camera.ViewportToWorldPoint({0.55f, 0.5f, 30.0f});
    const glm::vec3 far = camera.ViewportToWorldPoint({0.9f, 0.9f, 30.0f});
    struct Case {
        int unlockMap;
        std::vector<glm::vec3> spots;
        int expected;
    };
    // Only spots with an index up to the unlocked map take part. In the first row the centre spots
    // at 1 and 2 are nearer, but with map 0 unlocked only spot 0 counts. In the third, spots 1 and
    // 3 are equally near and the lower one wins. In the last, 9 is beyond the list and the search
    // stops at index 4.
    const std::vector<Case> cases = {
        {0, {far, centre, centre, far, far}, 0},
        {1, {far, centre, far, far, far}, 1},
        {4, {far, near, far, near, far}, 1},  // equal distances
        {4, {centre, far, far, far, centre}, 0},
        {2, {far, near, far, centre, far}, 1},  // island 3 is not open yet
        {9, {far, far, far, far, centre}, 4},   // no further than the last spot
    };
    // The loop below writes five positions by index, so it must not run on a shorter list.
    ASSERT_EQ(ads().balloons.size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlockMap);
        state().UnlockMap = c.unlockMap;
        // Every row sets all five spots and no frame runs before the check, so no row depends on
        // the one before it and nothing moves in between.
        for (size_t i = 0; i < c.spots.size(); ++i)
            ads().balloons[i].visibleBalloon->transform().SetPosition(c.spots[i]);
        EXPECT_EQ(ads().BalloonNearCenter(), c.expected);
    }
}

// ---- Happy time ----

TEST_F(AdsTest, HappyTimeRunsOutOnGameTimeAndDoublesIncomeOnlyMeanwhile) {
    StartReturningPlayer();
    Frames(1);
    game::PlantManager& plants = *hub().PlantManager();
    hub().PlantSpawnManager()->SpawnPlant(
        plants.GetPlantSOByID(1), hub().LevelManager()->GetIslandBlock(0).transform(), {}, false);
    const int income = plants.GetTotalMoneyPerSecond();
    // With an income of 0 the doubled and the plain value would be equal, and the checks below
    // would prove nothing.
    ASSERT_GT(income, 0);
    game::HeadMenu& head = *runtime->world().FindObjectOfType<game::HeadMenu>();
    Frames(1);
    EXPECT_FALSE(head.happyTimeValue->gameObject().activeSelf());

    ads().RewardedVideoAdRewarded("happy_time", 65, false);
    struct Step {
        double after;  // seconds since the previous row
        bool on;
        const char* label;
    };
    // The label rounds the remaining time up to whole seconds. Of 65 s, 64.5 are left after the
    // first step and read 1:05, 54.5 after the second read 0:55, and 0.5 after the third read
    // 0:01. The last step runs past the end.
    for (const Step& s : {Step{0.5, true, "x2 1:05"}, Step{10.0, true, "x2 0:55"},
                          Step{54.0, true, "x2 0:01"}, Step{1.0, false, ""}}) {
        Seconds(s.after);
        SCOPED_TRACE(s.label);
        EXPECT_EQ(ads().IsHappyTime(), s.on);
        EXPECT_EQ(plants.GetTotalMoneyPerSecond(), s.on ? 2 * income : income);
        EXPECT_EQ(head.happyTimeValue->gameObject().activeSelf(), s.on);
        if (s.on) {
            EXPECT_EQ(head.happyTimeValue->text, s.label);
        }
    }
    EXPECT_FLOAT_EQ(ads().HappyTime(), 65.0f);  // what was granted stays readable
}

TEST_F(AdsTest, HappyTimeOfZeroLeavesItOff) {
    StartReturningPlayer();
    Frames(1);
    ads().RewardedVideoAdRewarded("happy_time", 0, false);
    EXPECT_FALSE(ads().IsHappyTime());
}

// ---- Secrets ----

TEST_F(AdsTest, AppKeysComeFromTheSettingsFileAndAreNeverLoggedOrWritten) {
    // Written before the game starts, because the keys are expected to be in place after its first
    // frame.
    std::ofstream(dataDir + "/settings.json")
        << R"({"mediationAndroidAppKey":"MED-ANDROID-5e3f","mediationIosAppKey":"MED-IOS-77aa",
              "attributionDevKey":"ATT-DEV-91bc","attributionAppID":"id000111"})";
    StartReturningPlayer();
    Frames(1);
    // That the keys arrive is checked first: the searches below would also find nothing if the
    // file had never been read.
    EXPECT_EQ(ads().mediationIosAppKey, "MED-IOS-77aa");
    EXPECT_EQ(ads().mediationAndroidAppKey, "MED-ANDROID-5e3f");
    EXPECT_TRUE(net().hasAppKey());
    EXPECT_EQ(hub().GameAnalyticsManager()->attributionDevKey, "ATT-DEV-91bc");
    auto& attribution = runtime->GetService<engine::AttributionSdk>();
    EXPECT_TRUE(attribution.hasDevKey());
    EXPECT_EQ(attribution.appId(), "id000111");
    // Gives the game time to log and write with the keys loaded before its output is searched.
    Seconds(3.0);
    std::stringstream written;
    for (const char* file : {"/analytics.jsonl", "/game-save.json"})
        written << std::ifstream(dataDir + file).rdbuf();
    for (const char* key : {"MED-ANDROID-5e3f", "MED-IOS-77aa", "ATT-DEV-91bc"}) {
        EXPECT_EQ(written.str().find(key), std::string::npos) << key;
        for (const auto& line : capture->lines())
            EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    }
}

TEST_F(AdsTest, UnreadableSettingsAreReportedWithoutTheirText) {
    // The value has no quotes around it, so the text is not valid JSON and the reader has to
    // reject it.
    std::ofstream(dataDir + "/settings.json") << R"({"mediationIosAppKey": MED-IOS-77aa})";
    StartReturningPlayer();
    Frames(1);
    EXPECT_TRUE(ads().mediationIosAppKey.empty());
    EXPECT_FALSE(net().hasAppKey());
    EXPECT_TRUE(capture->Contains("settings.json is not readable", engine::LogLevel::Error));
    // Searches for just the tail of the value, so a message quoting only a piece of the text would
    // fail as well.
    for (const auto& line : capture->lines())
        EXPECT_EQ(line.text.find("77aa"), std::string::npos) << line.text;
}

// ---- A reward its asker grants itself ----

// A backend that shows nothing by itself: the test plays the SDK's part through the manager.
class QuietAds : public game::IGameAds {
  public:
    explicit QuietAds(bool available) : available_(available) {}
    void Init() override {}
    void Update() override {}
    // Counts the request and calls nothing back, so what happens next is entirely up to the test.
    void ShowRewardedVideo(const std::string&, int) override { ++shows; }
    void LoadInterstitial() override {}
    void ShowInterstitial() override {}
    bool IsRewardedVideoAvailable() const override { return available_; }
    int shows = 0;

  private:
    bool available_;
};

TEST_F(AdsTest, AVideoWithAnOutcomeEndsExactlyOnceWhateverHappens) {
    enum class Then { Nothing, OpenRewardClose, OpenClose, NeverOpens, AnotherRequest };
    struct Case {
        const char* what;
        bool available;
        Then then;
        std::vector<int> outcomes;  // 1 rewarded, 0 not, in the order the callbacks came
    };
    const Case cases[] = {
        {"no video", false, Then::Nothing, {0}},
        {"watched to the end", true, Then::OpenRewardClose, {1}},
        {"closed early", true, Then::OpenClose, {0}},
        {"a show that never opens", true, Then::NeverOpens, {0}},
        {"a second request ends the first", true, Then::AnotherRequest, {0}},
    };
    // Started once for all rows, unlike most tests here, so each row has to end its own request
    // completely or it would disturb the next.
    StartReturningPlayer();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto backend = std::make_unique<QuietAds>(c.available);
        // Kept because the pointer is moved into the manager on the next line; the reference is
        // good for as long as the manager holds this backend.
        QuietAds& quiet = *backend;
        ads().SetGameAds(std::move(backend));
        std::vector<int> outcomes;
        const int money = state().Money;
        ads().ShowRewardedVideo("welcome_back", 500,
                                [&outcomes](bool rewarded) { outcomes.push_back(rewarded); });
        EXPECT_EQ(quiet.shows, 1) << "asked even without a video, for analytics";
        switch (c.then) {
            case Then::Nothing:
                break;
            case Then::OpenRewardClose:
                ads().AdOpened();
                Seconds(5.0);
                ads().RewardedVideoAdRewarded("welcome_back", 500);
                ads().AdClosed();
                break;
            case Then::OpenClose:
                ads().AdOpened();
                ads().AdClosed();
                break;
            case Then::NeverOpens:
                // The two waits straddle the limit: 0.1 s before it no outcome may have come, and
                // 0.1 s after it exactly one must have, although nothing was opened or closed.
                Seconds(game::GameAdsManager::VideoOpenTimeout - 0.1f);
                EXPECT_TRUE(outcomes.empty()) << "too early to give up";
                Seconds(0.2);
                EXPECT_EQ(outcomes.size(), 1u) << "given up without a close";
                break;
            case Then::AnotherRequest:
                // The new request has an outcome of its own that records nothing, so the single 0
                // in `outcomes` can only come from the first request being ended.
                ads().ShowRewardedVideo("welcome_back", 500, [](bool) {});
                break;
        }
        // Waiting past the limit and closing once more gives a late or repeated outcome its chance
        // to appear. It also lets the second request of the last row run out while this row's
        // variables, which the callback refers to, still exist.
        Seconds(game::GameAdsManager::VideoOpenTimeout + 0.5f);
        ads().AdClosed();
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(state().Money, money) << "the asker grants; the manager does not";
    }
}

}  // namespace
