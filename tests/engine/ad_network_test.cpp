/*
 * Drives the simulated ad service through a headless host and checks which events it delivers, and
 * in what order. The fixture subscribes to the events before a test begins and appends a short
 * name for each one to a shared list; Take hands that list over and empties it, so each check sees
 * what came since the last. Time moves only when a test runs frames, which makes load and video
 * lengths exact enough to probe just before and just after their ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Screen.h"
#include "engine/io/Log.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// 50 frames per second: 0.02 s of real time per frame. Loads take 0.5 s, videos 5 s.
struct AdNetworkTest : ::testing::Test {
    // Declaration order matters: the host and the service reference are both built from the
    // runtime, so it must come first.
    Runtime rt{engine::testing::QuietOptions()};
    HeadlessHost host{rt, 50};
    AdNetwork& ads = rt.GetService<AdNetwork>();
    Events events;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Record();
    }

    // Every event by name, in delivery order.
    void Record() {
        auto add = [this](const char* name) {
            // The generic parameter pack swallows whatever arguments an event carries, so one
            // helper fits handlers of different signatures. The name is kept as a pointer, which
            // is fine for the string literals passed below.
            return [this, name](auto&&...) { events.push_back(name); };
        };
        ads.interstitialAdReady.Add(add("i.ready"));
        ads.interstitialAdLoadFailed.Add(add("i.loadFailed"));
        ads.interstitialAdShowSucceeded.Add(add("i.showSucceeded"));
        ads.interstitialAdShowFailed.Add(add("i.showFailed"));
        ads.interstitialAdClicked.Add(add("i.clicked"));
        ads.interstitialAdOpened.Add(add("i.opened"));
        ads.interstitialAdClosed.Add(add("i.closed"));
        ads.rewardedVideoAdOpened.Add(add("v.opened"));
        ads.rewardedVideoAdClicked.Add(add("v.clicked"));
        ads.rewardedVideoAdClosed.Add(add("v.closed"));
        ads.rewardedVideoAvailabilityChanged.Add([this](bool available) {
            events.push_back(available ? "v.available" : "v.unavailable");
        });
        ads.rewardedVideoAdStarted.Add(add("v.started"));
        ads.rewardedVideoAdEnded.Add(add("v.ended"));
        ads.rewardedVideoAdRewarded.Add(add("v.rewarded"));
        ads.rewardedVideoAdShowFailed.Add(add("v.showFailed"));
    }

    void InitBoth() {
        // Each unit is initialised by its own call with the same key, so the second call must add
        // to the first and not replace it.
        ads.Init("app-key-1234", {AdNetwork::kRewardedVideoUnit});
        ads.Init("app-key-1234", {AdNetwork::kInterstitialUnit});
    }
    void Seconds(double s) { host.RunFor(s); }
    // Exchange returns the recorded events and leaves an empty list, so a later check cannot match
    // old entries.
    Events Take() { return std::exchange(events, {}); }
    // Null when no overlay button exists, so tests assert on it before clicking.
    Button* CloseButton() {
        GameObject* close = rt.world().Find("AdClose");
        return close ? close->GetComponent<Button>() : nullptr;
    }
};

}  // namespace

TEST_F(AdNetworkTest, RewardedVideoLoadsByItselfAndReportsInTheSdkOrderWhenWatched) {
    InitBoth();
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    // 22 frames make 0.44 s, short of the 0.5 s load; the next 0.1 s carries it past the end.
    Seconds(0.44);
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    Seconds(0.1);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_EQ(Take(), (Events{"v.available"}));

    ads.ShowRewardedVideo();
    EXPECT_TRUE(events.empty());  // delivered in the frame step, not from inside the call
    host.Frame();
    EXPECT_EQ(Take(), (Events{"v.unavailable", "v.opened", "v.started"}));
    EXPECT_EQ(ads.showing(), AdNetwork::Showing::RewardedVideo);
    // One frame has already run, so this reaches 4.92 s of the 5 s video. The following 0.2 s
    // crosses the end.
    Seconds(4.9);
    EXPECT_TRUE(Take().empty());
    Seconds(0.2);
    EXPECT_EQ(Take(), (Events{"v.ended", "v.rewarded"}));
    ASSERT_NE(CloseButton(), nullptr);
    // The click goes through the button's own event, as a player's tap would, and the closed event
    // again waits for a frame.
    CloseButton()->onClick.Invoke();
    host.Frame();
    EXPECT_EQ(Take(), (Events{"v.closed"}));
    EXPECT_EQ(ads.showing(), AdNetwork::Showing::None);
    // The next video loads after the close.
    Seconds(0.6);
    EXPECT_EQ(Take(), (Events{"v.available"}));
}

TEST_F(AdNetworkTest, ClosingARewardedVideoEarlyEndsItWithoutReward) {
    InitBoth();
    Seconds(0.6);
    Take();
    ads.ShowRewardedVideo();
    Seconds(2.0);
    ads.Close();
    // Longer than the 3 s that were left of the video, so an end or reward that survived the close
    // would show up in the list. It also leaves time for the next video to load.
    Seconds(10.0);
    EXPECT_EQ(Take(),
              (Events{"v.unavailable", "v.opened", "v.started", "v.closed", "v.available"}));
}

TEST_F(AdNetworkTest, InterstitialLoadsOnRequestAndCanBeClosedAtOnce) {
    InitBoth();
    // Unlike the rewarded unit, the interstitial does not load on initialisation; it needs the
    // explicit request below.
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.LoadInterstitial();
    Seconds(0.6);
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    host.Frame();
    // Showing uses up the loaded ad, so readiness drops while it is still on screen.
    EXPECT_FALSE(ads.IsInterstitialReady());
    ASSERT_NE(CloseButton(), nullptr);
    CloseButton()->onClick.Invoke();
    host.Frame();
    // The video's load began first, in InitBoth, so its event precedes the interstitial's although
    // both take equally long.
    const Events expected{"v.available", "i.ready", "i.opened", "i.showSucceeded", "i.closed"};
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(rt.world().Find("AdOverlay"), nullptr);
}

TEST_F(AdNetworkTest, ShowingWithNothingLoadedFails) {
    struct Case {
        const char* what;
        bool initialised;
    };
    // Both cases use the same service, so the uninitialised one has to run first.
    for (const Case& c : {Case{"before init", false}, Case{"nothing loaded yet", true}}) {
        SCOPED_TRACE(c.what);
        if (c.initialised)
            InitBoth();
        // In the second case no frame has passed since initialisation, so neither load can have
        // finished. Both failures are queued and arrive in call order with the next frame.
        ads.ShowRewardedVideo();
        ads.ShowInterstitial();
        host.Frame();
        EXPECT_EQ(Take(), (Events{"v.showFailed", "i.showFailed"}));
        EXPECT_EQ(ads.showing(), AdNetwork::Showing::None);
    }
}

TEST_F(AdNetworkTest, FillRateDecidesLoads) {
    // Set before initialisation because the rewarded unit starts loading there.
    ads.SetFillRate(0.0f);
    InitBoth();
    ads.LoadInterstitial();
    Seconds(0.6);
    EXPECT_EQ(Take(), (Events{"i.loadFailed"}));
    // A rewarded load that finds no ad raises no event here; its absence shows in the availability
    // alone.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.SetFillRate(1.0f);
    ads.LoadInterstitial();
    Seconds(1.2);  // the rewarded unit retries by itself
    EXPECT_EQ(Take(), (Events{"i.ready", "v.available"}));
}

TEST_F(AdNetworkTest, PartialFillFollowsTheSeededRandomSource) {
    // Builds a separate runtime per call, so the outcome depends on the seed and not on earlier
    // draws. Each round adds one letter: y for a filled load, n for a failed one.
    auto outcomes = [](uint64_t seed) {
        RuntimeOptions o = engine::testing::QuietOptions();
        o.seed = seed;
        Runtime r(o);
        HeadlessHost h(r, 50);
        AdNetwork& a = r.GetService<AdNetwork>();
        std::string out;
        a.interstitialAdReady.Add([&] { out += 'y'; });
        a.interstitialAdLoadFailed.Add([&](const AdError&) { out += 'n'; });
        a.SetFillRate(0.5f);
        a.Init("", {AdNetwork::kInterstitialUnit});
        for (int i = 0; i < 40; ++i) {
            a.LoadInterstitial();
            // 0.6 s covers the 0.5 s load, so its outcome is known before the next request.
            h.RunFor(0.6);
            if (a.IsInterstitialReady()) {
                // Showing and closing uses up the ad; otherwise it would stay ready and the next
                // round would have nothing to load.
                a.ShowInterstitial();
                a.Close();
            }
        }
        return out;
    };
    const std::string first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    // Both letters must occur, or a source that gave one constant answer would pass the comparison
    // above.
    EXPECT_NE(first.find('y'), std::string::npos);
    EXPECT_NE(first.find('n'), std::string::npos);
}

TEST_F(AdNetworkTest, OverlayIsATopCanvasWithCountdownAndPauseHoldsIt) {
    ads.SetVideoSeconds(3.0f);
    InitBoth();
    Seconds(0.6);
    ads.ShowRewardedVideo();
    // The overlay exists as soon as the show call returns, before any frame; it is the events that
    // wait.
    GameObject* overlay = ads.overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetComponent<Canvas>()->sortingOrder, AdNetwork::kOverlaySortingOrder);
    GameObject* countdown = rt.world().Find("AdCountdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward in 0:03");
    Seconds(1.0);
    EXPECT_NEAR(ads.remainingSeconds(), 2.0f, 1e-3f);
    ads.OnApplicationPause(true);
    // The pause outlasts the 2 s still to go, so a countdown that kept running would have ended.
    Seconds(5.0);
    EXPECT_NEAR(ads.remainingSeconds(), 2.0f, 1e-3f);
    ads.OnApplicationPause(false);
    Seconds(2.1);
    EXPECT_EQ(countdown->GetComponent<Text>()->text, "Reward earned");
}

TEST_F(AdNetworkTest, UnsubscribedHandlersHearNothingAndTheKeyIsNeverLogged) {
    // Capturing starts before initialisation, the call that receives the key, so that lines logged
    // there are included.
    LogCapture capture;
    int heard = 0;
    const int id = ads.interstitialAdReady.Add([&] { ++heard; });
    ads.interstitialAdReady.Remove(id);
    InitBoth();
    ads.LoadInterstitial();
    Seconds(0.6);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(ads.hasAppKey());
    // Without this the loop would pass on an empty log and prove nothing.
    ASSERT_FALSE(capture.lines().empty());
    for (const LogLine& line : capture.lines())
        EXPECT_EQ(line.text.find("app-key-1234"), std::string::npos) << line.text;
}
