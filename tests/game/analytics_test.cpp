/*
 * Checks which events the analytics manager sends, with which names and parameters, and when. One
 * fixture puts the manager alone on an object, so there is no game to read from and the backends
 * come with the first frame. The other loads the whole level for a returning player and clears the
 * start-up events, so counts begin at zero. Tests call the manager or let game time pass, then
 * read the recorded events back from the SDK service of the same runtime. The last test reads the
 * event file in the data folder instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AttributionSdk.h"
#include "game/analytics/AppEventAnalytics.h"
#include "game/analytics/AttributionAnalytics.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/analytics/StringConstants.h"
#include "game/core/GameState.h"

using engine::AnalyticsParams;
using game::GameAnalyticsManager;

namespace {

// The engagement tests run whole frames of the level, so they count by name instead of relying on
// the length of the event list.
size_t CountNamed(const engine::AnalyticsSdk& sdk, const std::string& name) {
    size_t n = 0;
    for (const auto& e : sdk.events())
        n += e.name == name;
    return n;
}

// The analytics manager alone on an object, not yet first-enabled.
struct AnalyticsManagerTest : ::testing::Test {
    // Declared before the host, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    engine::Runtime rt{game::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 50};
    engine::AnalyticsSdk& sdk() { return rt.GetService<engine::AnalyticsSdk>(); }
    GameAnalyticsManager* analytics = nullptr;

    // The key and the app id are set before EndBuild, so they are in place when the first frame
    // starts the backends.
    void SetUp() override {
        rt.world().BeginBuild();
        analytics = &rt.world().CreateObject("Analytics").AddComponent<GameAnalyticsManager>();
        analytics->attributionDevKey = "k3y-do-not-log";
        analytics->attributionAppID = "app-1";
        rt.world().EndBuild();
    }
};

// The real game level for a returning player, after its first frame; start-up events cleared.
struct AnalyticsHubTest : game::testing::GameTest {
    GameAnalyticsManager* analytics = nullptr;

    // The order matters: the base set-up comes first, then the level, then one frame. Clearing
    // last drops what that frame logged, so the tests see just their own events.
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
        analytics = hub().GameAnalyticsManager();
        sdk().ClearEvents();
    }
    engine::AnalyticsSdk& sdk() { return runtime->GetService<engine::AnalyticsSdk>(); }
};

}  // namespace

TEST_F(AnalyticsManagerTest, BackendsStartInOrderWithoutLoggingTheKey) {
    // The capture has to exist before the first frame, because that frame starts the backends and
    // writes the two lines.
    engine::LogCapture log;
    host.Frame();
    ASSERT_EQ(analytics->gameAnalytics.size(), 2u);
    // dynamic_cast gives null for another type, so these two checks fix the order: attribution at
    // 0, app events at 1.
    EXPECT_NE(dynamic_cast<game::AttributionAnalytics*>(analytics->gameAnalytics[0].get()),
              nullptr);
    EXPECT_NE(dynamic_cast<game::AppEventAnalytics*>(analytics->gameAnalytics[1].get()), nullptr);
    EXPECT_TRUE(rt.GetService<engine::AttributionSdk>().started());
    EXPECT_EQ(rt.GetService<engine::AttributionSdk>().appId(), "app-1");
    // The exact count matters as much as the texts: an extra line, such as one that prints the
    // key, would fail here.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "ATTRIBUTION: initialised");
    EXPECT_EQ(log.lines()[1].text, "ATTRIBUTION: started");
}

// Two backends are running, yet the SDK records one event, so the attribution backend must not
// forward a plain event to the same SDK.
TEST_F(AnalyticsManagerTest, PlainEventReachesTheAppEventSdkExactlyOnce) {
    host.Frame();
    analytics->LogEvent(game::StringConstants::AnalyticsEventFullAdsRequest);
    ASSERT_EQ(sdk().events().size(), 1u);
    EXPECT_EQ(sdk().events()[0].name, "fullads_request");
    EXPECT_TRUE(sdk().events()[0].params.empty());
}

// No frame has run here. The plain overload goes through the backend list, which is still empty,
// while the overloads with parameters write to the SDK directly.
TEST_F(AnalyticsManagerTest, ParameterOverloadsBypassTheBackends) {
    // Not first-enabled yet: no backends, so a plain event is lost, the others are not.
    analytics->LogEvent("plain");
    analytics->LogEvent("one", "value", -7);
    analytics->LogEvent("list", AnalyticsParams{{"a", 1}, {"b", 2}});
    ASSERT_EQ(sdk().events().size(), 2u);
    // Index 0 is "one", not "plain", because the lost event leaves no gap.
    EXPECT_EQ(sdk().events()[0].params, (AnalyticsParams{{"value", -7}}));
    EXPECT_EQ(sdk().events()[1].params, (AnalyticsParams{{"a", 1}, {"b", 2}}));
}

// These events need the money or the level, and this fixture has no game state. They are dropped
// without an exception, and the 11 seconds take the clock past the ten-second engagement mark as
// well.
TEST_F(AnalyticsManagerTest, StateEventsWithoutAGameAreLost) {
    host.Frame();
    analytics->PlantBuy(3);
    analytics->ClickOffers();
    host.RunFor(11.0);
    EXPECT_EQ(sdk().totalEvents(), 0u);
}

TEST_F(AnalyticsHubTest, EachEventCarriesItsParametersInOrder) {
    auto& s = state();
    s.Money = INT32_MIN;  // widened with its sign
    s.Level = 7;
    s.UnlockMap = 2;
    s.UnlockTheme = 1;
    // The expected lists are compared in order, so swapping two parameters fails just as a wrong
    // value does.
    const AnalyticsParams where = {{"levelmain", 7}, {"idmap", 2}, {"idtheme", 1}};
    const AnalyticsParams level = {{"levelmain", 7}};
    const AnalyticsParams money = {{"money", -2147483648LL}};
    // The head is taken by value, so appending to it leaves the shared lists unchanged for later
    // rows.
    auto plus = [](AnalyticsParams head, const AnalyticsParams& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        const char* name;
        std::function<void(GameAnalyticsManager&)> send;
        AnalyticsParams params;
    };
    const std::vector<Case> cases = {
        {"game_launch", [](auto& a) { a.GameLaunch(); }, where},
        {"game_start", [](auto& a) { a.GameStart(); }, where},
        {"game_battle_start", [](auto& a) { a.GameBattleStart(); }, where},
        {"game_battle_win", [](auto& a) { a.GameBattleWin(); }, where},
        {"game_battle_lose", [](auto& a) { a.GameBattleLose(); }, where},
        {"main_screen", [](auto& a) { a.MainScreen(); }, where},
        {"show_balloon", [](auto& a) { a.ShowBalloon(); }, level},
        {"map_zoom_out", [](auto& a) { a.MapZoomOut(); }, level},
        {"click_lock", [](auto& a) { a.ClickLock(); }, level},
        {"click_setting", [](auto& a) { a.ClickSetting(); }, level},
        {"click_user_info", [](auto& a) { a.ClickUserInfo(); }, level},
        {"click_plant_info", [](auto& a) { a.ClickPlantInfo(); }, level},
        {"plant_buy", [](auto& a) { a.PlantBuy(3); }, plus({{"idplant", 3}}, where)},
        {"plant_sell", [](auto& a) { a.PlantSell(4, 12); },
         plus({{"idplant", 4}, {"levelplant", 12}}, where)},
        {"plant_upgrade", [](auto& a) { a.PlantUpgrade(5, 9); },
         plus({{"idplant", 5}, {"levelplant", 9}}, where)},
        {"click_shop", [](auto& a) { a.ClickShop(); }, plus(money, where)},
        {"click_plant", [](auto& a) { a.ClickPlant(2); }, plus({{"tap_count", 2}}, level)},
        {"click_offers", [](auto& a) { a.ClickOffers(); }, money},
        {"click_autotap", [](auto& a) { a.ClickAutoTap(); }, money},
        {"click_balloon", [](auto& a) { a.ClickBalloon(); }, money},
        {"buy_autotap", [](auto& a) { a.BuyAutoTap(30); }, plus(money, {{"result", 30}})},
        {"buy_random", [](auto& a) { a.BuyRandom(-1); }, plus(money, {{"result", -1}})},
        {"buy_happytime", [](auto& a) { a.BuyHappyTime(60); }, plus(money, {{"result", 60}})},
        {"buy_balloon", [](auto& a) { a.BuyBalloon(500); }, plus(money, {{"result", 500}})},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so index 0 below is the event this row sent.
        sdk().ClearEvents();
        c.send(*analytics);
        ASSERT_EQ(sdk().events().size(), 1u) << c.name;
        EXPECT_EQ(sdk().events()[0].name, c.name);
        EXPECT_EQ(sdk().events()[0].params, c.params) << c.name;
    }
}

// The event copies the money at the moment of the call: the first keeps 10 although the state
// holds 25 by the time it is checked.
TEST_F(AnalyticsHubTest, StateIsReadWhenTheEventIsSent) {
    state().Money = 10;
    analytics->ClickOffers();
    state().Money = 25;
    analytics->ClickOffers();
    ASSERT_EQ(sdk().events().size(), 2u);
    EXPECT_EQ(sdk().events()[0].params[0].second, 10);
    EXPECT_EQ(sdk().events()[1].params[0].second, 25);
}

TEST_F(AnalyticsHubTest, EngagementEveryTenSecondsOfGameTime) {
    // The clock started on the first frame; times here are seconds since then.
    struct Step {
        // Counted from the start of the test, not from the previous step.
        double seconds;
        size_t total;
    };
    double elapsed = 0.0;
    for (const Step& s : {Step{9.9, 0}, Step{10.1, 1}, Step{35.0, 3}}) {
        // Advances by the difference: 9.9 s, then 0.2 s, then 24.9 s. The marks at 10, 20 and 30 s
        // give the totals 0, 1 and 3.
        Seconds(s.seconds - elapsed);
        elapsed = s.seconds;
        EXPECT_EQ(CountNamed(sdk(), "game_engagement"), s.total) << "after " << s.seconds << " s";
    }
    for (const auto& e : sdk().events()) {
        if (e.name != "game_engagement")
            continue;
        EXPECT_EQ(e.params, (AnalyticsParams{{"levelmain", state().Level}}));
    }
}

TEST_F(AnalyticsHubTest, OneEngagementEventPerFrameCatchesUpAfterALongFrame) {
    // A single frame of 35 s passes three marks but sends one event; the other two stay due.
    runtime->RunFrame(35.0);
    EXPECT_EQ(CountNamed(sdk(), "game_engagement"), 1u);
    // The next two frames send one each, which makes three. Ten more add nothing, since the fourth
    // mark is at 40 s.
    Frames(2);
    EXPECT_EQ(CountNamed(sdk(), "game_engagement"), 3u);
    Frames(10);
    EXPECT_EQ(CountNamed(sdk(), "game_engagement"), 3u);
}

TEST_F(AnalyticsHubTest, EventLineInTheDataFolder) {
    auto& s = state();
    s.Level = 1;
    s.UnlockMap = 0;
    s.UnlockTheme = 0;
    // Set by hand, so the "time" value in the expected line is known exactly.
    runtime->clock().time = 12.35;
    analytics->PlantBuy(3);
    // The runtime is still alive here, so the event must reach the file without waiting for
    // shutdown.
    std::ifstream in(dataDir + "/analytics.jsonl");
    std::string line, last;
    // The last line is kept separately, because the read that fails at the end of the file can
    // leave the buffer empty.
    while (std::getline(in, line))
        last = line;
    EXPECT_EQ(
        last,
        R"({"name":"plant_buy","params":[["idplant",3],["levelmain",1],["idmap",0],["idtheme",0]],"time":12.35})");
}
