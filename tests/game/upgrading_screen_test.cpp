// The upgrade screen of one plant: taps and auto-tap, the displays, the flying effects and their
// pools, upgrading, the player's level-up and selling.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/HapticsLibrary.h"
#include "engine/ui/UI.h"
#include "game/ads/GameAdsManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/ObjectPool.h"
#include "game/upgrading/PlantUpgrading.h"

namespace {

using game::PlantUpgrading;
using Effect = game::PlantUpgrading::PoolEffect;
using States = game::GameTutorialManager::States;

// Kind 1: 12 levels in ranges of 10; level n taps for 10 + n, costs 100, sells for 700 + n.
// No income, so only taps, upgrades and rewards move the money.
std::string PlantsTable() {
    // Builds the rows for levels 0 to 11. Both figures grow with the level, so a test can tell
    // from an amount which level paid it: level 3 taps for 13 and sells for 703, level 11 taps for
    // 21 and sells for 711.
    std::string rows;
    for (int n = 0; n < 12; ++n) {
        // The comma goes in front of a row and is left out for the first, so the array has no
        // trailing comma, which JSON does not allow.
        if (n)
            rows += ",";
        // The cost is the same 100 in each row, so money spent on upgrades is 100 times the levels
        // gained. Tests that must tell one level's cost from another's use the table of
        // UpgradeCostTest instead.
        rows += R"({"Level": )" + std::to_string(n) + R"(, "M_s": 0, "M_Tap": )" +
                std::to_string(10 + n) + R"(, "UpgradeCost": 100, "Sell_value": )" +
                std::to_string(700 + n) + "}";
    }
    // Twelve levels in ranges of ten give range 0 for levels 0 to 9 and range 1 for levels 10 and
    // 11. One upgrade brings 120 experience, more than the 100 a user level takes in kLevels, so a
    // test that waits long enough after an upgrade also sees a user level-up and its reward.
    return R"({"1": {"name": "Oak", "Theme": 0, "Price": 100, "Exp": 120, "Max_lv": 12,
                     "Range_lv": 10, "data": [)" +
           rows + "]}}";
}

// Three user levels; the third is the last row.
constexpr const char* kLevels = R"({
  "1": {"Exp": 100, "Map_ID_open": 0, "Reward": 1000},
  "2": {"Exp": 100, "Map_ID_open": 0, "Reward": 2000},
  "3": {"Exp": 100, "Map_ID_open": 1, "Reward": 3000}
})";

// A screen point clear of the interface, and one over the bottom panel (an interface element
// that does nothing when tapped).
constexpr glm::vec2 kClear{540.0f, 1100.0f};
constexpr glm::vec2 kOverPanel{1040.0f, 620.0f};

// Starts the game on the small tables above and gives the tests short ways to place a plant, open
// its screen, press with a finger or the mouse, and read back money, logged events, haptics and
// effects. Derived fixtures change the plant table by overriding Plants().
class UpgradeScreenTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Both tables are replaced before StartReturningPlayer, so the game starts up on these
        // rows. A fixture or test that starts the game again has to set them again first.
        runtime->resources().SetText("Plants", Plants());
        runtime->resources().SetText("Levels", kLevels);
        StartReturningPlayer();
        Frames(1);
        // Events logged while the game starts are dropped, so Events() counts what the test itself
        // causes.
        analytics().ClearEvents();
    }

    // Called from SetUp, when the object is fully constructed, so an override in a derived fixture
    // takes effect. Called from a constructor of this class it would not.
    virtual std::string Plants() const { return PlantsTable(); }

    // Puts a plant on island block 0 without opening its screen. Level 0 is where a new plant
    // starts, so only another level has to be set.
    game::Plant& Spawn(glm::vec3 at = {}, int level = 0, int kind = 1) {
        auto& plants = *hub().PlantManager();
        game::Plant& p = hub().PlantSpawnManager()->SpawnPlant(
            plants.GetPlantSOByID(kind), hub().LevelManager()->GetIslandBlock(0).transform(), at,
            false);
        if (level != 0) {
            p.SetLevel(level);
            // The player's state keeps its own level for a plant in plantsLevel, found through the
            // instance id. A level set by hand is passed on here so that the two agree before the
            // test goes on.
            state().UpdatePlant(p);
        }
        return p;
    }
    // Selects a new plant at the origin the way the map does and runs one frame, so the displays
    // are up to date when this returns. The reference must not be used once the plant has been
    // sold or removed.
    game::Plant& Open(int level = 0, int kind = 1) {
        game::Plant& p = Spawn({}, level, kind);
        hub().PlantManager()->PlantCameraSelected(*p.GO(), false);
        Frames(1);
        return p;
    }

    PlantUpgrading& screen() { return *hub().MenuManager()->plantUpgrading; }
    engine::InputSystem& input() { return runtime->GetService<engine::InputSystem>(); }
    engine::AnalyticsSdk& analytics() { return runtime->GetService<engine::AnalyticsSdk>(); }
    engine::NullHapticOutput& haptics() {
        return *runtime->GetService<engine::HapticsLibrary>().recorder();
    }
    game::GameTutorialManager& tutorial() { return *hub().GameTutorialManager(); }

    // Returns copies in the order in which they stand in the service's list, so the result stays
    // valid when a test clears the events afterwards.
    std::vector<engine::AnalyticsEvent> Events(const std::string& name) {
        std::vector<engine::AnalyticsEvent> out;
        for (const auto& e : analytics().events())
            if (e.name == name)
                out.push_back(e);
        return out;
    }
    // Counts the effects of one kind that are out of their pool. An effect leaves this list when
    // it lands or when the screen is left, so a count of 0 can mean either.
    size_t InFlight(Effect kind) { return screen().Effects(kind).size(); }

    // Describes the whole touch state, not a change to it. A finger's id is its place in the list,
    // so leaving out the last point lifts that finger: going from three points to two lifts id 2,
    // and an empty list lifts them all.
    void Fingers(std::vector<glm::vec2> at) {
        engine::DeviceState d;
        for (size_t i = 0; i < at.size(); ++i)
            d.fingers.push_back({static_cast<int>(i), at[i]});
        input().SetDeviceState(d);
    }
    // The position is passed for the release as well, since a release counts for the place where
    // it happens.
    void Mouse(bool held, glm::vec2 at) {
        engine::DeviceState d;
        d.mouseHeld = held;
        d.mousePosition = at;
        input().SetDeviceState(d);
    }
    // Press, hold for `frames`, release: one frame ends with the release.
    void Tap(glm::vec2 at, bool touch, int frames = 1) {
        // The kind of device is chosen before the press, so press and release go through the same
        // path.
        input().SetTouchSupported(touch);
        touch ? Fingers({at}) : Mouse(true, at);
        // The press is seen by `frames` frames and the release by one more, so a default tap takes
        // two frames and a tap of 120 held frames lasts two seconds at 60 frames a second.
        Frames(frames);
        touch ? Fingers({}) : Mouse(false, at);
        Frames(1);
    }
    // Whether the tutorial state is past the first part's upgrading (and viewed or not).
    void InTutorial(States s) {
        // The flag is cleared because a player who has viewed the tutorial is outside it, whatever
        // the state. SwitchState then jumps straight to the wanted stage without playing the ones
        // before it.
        state().TutorialViewed = false;
        tutorial().SwitchState(s);
    }
};

// ---- Taps ----

TEST_F(UpgradeScreenTest, TheTutorialsFreeUpgradeShowsFreeThenThePrice) {
    // The same plant at the same level is shown in both stages, so the stage alone changes the
    // text. A frame runs after each switch before the text is read, and 100 is the cost in the
    // level 0 row.
    InTutorial(States::PlantUpgrading01);
    Open();
    Frames(1);
    EXPECT_EQ(screen().plantUpgradeCost->text, "FREE");
    InTutorial(States::PlantUpgrading02);
    Frames(1);
    EXPECT_EQ(screen().plantUpgradeCost->text, "100");
}

TEST_F(UpgradeScreenTest, AReleaseEarnsMoneyPerTapUnlessOverTheInterface) {
    // Touch and mouse are each tried with a short press, a two-second press and a press over the
    // panel. The short and the long one earn the same 10, the tap value of level 0: pay goes by
    // the release and not by the time held.
    struct Case {
        bool touch;
        glm::vec2 at;
        int heldFrames;
        int earned;
    };
    const Case cases[] = {
        {true, kClear, 1, 10},  {true, kClear, 120, 10},  {true, kOverPanel, 1, 0},
        {false, kClear, 1, 10}, {false, kClear, 120, 10}, {false, kOverPanel, 1, 0},
    };
    Open();
    for (const Case& c : cases) {
        // Money adds up over the cases, so each one is judged by the difference it makes.
        const int before = state().Money;
        haptics().Clear();
        Tap(c.at, c.touch, c.heldFrames);
        EXPECT_EQ(state().Money - before, c.earned) << c.touch << " " << c.heldFrames;
        // A paid tap plays one haptic and a refused one plays none, so the feedback cannot drift
        // away from the money.
        EXPECT_EQ(haptics().played().size(), c.earned ? 1u : 0u);
    }
}

// A press belongs to whoever took it: a release that closes a popup is the popup's, though the
// popup is gone when the upgrade screen looks; a press on the screen itself still pays.
TEST_F(UpgradeScreenTest, APressTakenByAPopupIsNoTapWhenItsReleaseClosesIt) {
    Open(11);  // the top level, where the sale is offered
    ASSERT_NE(screen().sellConfirmPopup.get(), nullptr)
        << "authored object sellConfirmPopup missing";
    engine::GameObject& popup = screen().sellConfirmPopup->gameObject();
    // The popup is opened afresh for touch and for mouse, as the two recognise a release in
    // different ways and either could let the closing press through.
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        screen().DisplaySellConfirmPopup();
        engine::GameObject* cancel = popup.FindInHierarchy("HideSellConfirmPopup");
        ASSERT_NE(cancel, nullptr) << "authored object HideSellConfirmPopup missing";
        const int before = state().Money;
        Tap(game::testing::ScreenCentre(*cancel), touch);
        // That the popup closed shows the press really hit Cancel. Without this check, unchanged
        // money could also mean that the tap missed everything.
        EXPECT_FALSE(popup.activeSelf());
        EXPECT_EQ(state().Money, before);
        Tap(kClear, touch);  // the next press is the screen's again
        // Level 11 taps for 10 + 11 = 21. The payment shows that ownership of a press ends with
        // that press and does not block the screen afterwards.
        EXPECT_EQ(state().Money, before + 21);
    }
}

// A press on a popup is the popup's however the shell delivers it: a window's click of 80 ms
// with its own times, held over several frames; both edges between two frames; a press that
// the popup's own timer outlives. None is a tap on the screen behind (no money, no
// "click_plant"), and the next press on the screen is one again.
TEST_F(UpgradeScreenTest, APressOnAPopupNeverReachesTheScreenBehind) {
    Open();
    game::MenuManager& menus = *hub().MenuManager();
    ASSERT_TRUE(menus.levelUpPopup) << "authored object levelUpPopup missing";
    engine::GameObject& popup = menus.levelUpPopup->gameObject();
    engine::GameObject* close = popup.FindInHierarchy("Close");
    ASSERT_NE(close, nullptr) << "authored object levelUpPopup/Close missing";
    const glm::vec2 onClose = game::testing::ScreenCentre(*close);
    struct Case {
        const char* what;
        glm::vec2 at;
        // In the last case the popup has been open for 4.9 s at the press and the press lasts 18
        // frames, or 0.3 s. The release comes at 5.2 s, when the popup's own timer has already
        // closed it under the finger.
        double openFor;  // seconds the popup has been open at the press
        // Five frames at 60 a second are about 83 ms, the click of 80 ms in the first case.
        int heldFrames;  // frames that start while held; 0: both edges before one frame
        bool closedAfter;
    };
    const Case cases[] = {
        {"a click of 80 ms on the close", onClose, 0.5, 5, true},
        {"a click quicker than a frame on the close", onClose, 0.5, 0, true},
        {"a long press on the dim", kClear, 0.5, 30, false},
        {"a press on the close that the popup's timer outlives", onClose, 4.9, 18, true},
    };
    for (bool touch : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (touch ? ", touch" : ", mouse"));
            input().SetTouchSupported(touch);
            menus.DisplayLevelUpPopup();
            Seconds(c.openFor);
            ASSERT_TRUE(popup.activeSelf());
            analytics().ClearEvents();
            const int before = state().Money;
            // Sends one edge of the press with a time of its own. The mouse position is filled in
            // for touch too, but the press itself is either a held button or a finger with id 0,
            // never both.
            auto edge = [&](bool held, double time) {
                engine::DeviceState d;
                d.mousePosition = c.at;
                d.mouseHeld = held && !touch;
                if (held && touch)
                    d.fingers.push_back({0, c.at});
                d.time = time;
                // The state is queued rather than set, so that a press and a release can both wait
                // for the same frame. The case with no held frames depends on this.
                input().QueueDeviceState(d);
            };
            // The press falls 4 ms after the input clock's present time, so it lies between two
            // frames and not on the edge of one.
            const double pressed = input().now() + 0.004;
            edge(true, pressed);
            if (c.heldFrames > 0)
                Frames(c.heldFrames);
            // With held frames the release follows after the time those frames take, 5 / 60 s in
            // the first case. With none it follows after 8 ms, which is 12 ms past the present
            // time and still inside one frame of 16.7 ms.
            edge(false, pressed + (c.heldFrames > 0 ? c.heldFrames / 60.0 : 0.008));
            // The quick click has had no frame yet, so it gets two, which leaves room for both
            // edges. The other presses were seen while held and need just the frame of the
            // release.
            Frames(c.heldFrames > 0 ? 1 : 2);
            EXPECT_EQ(popup.activeSelf(), !c.closedAfter);
            EXPECT_EQ(state().Money, before);
            // Touch logs this event in each frame with a finger down, so an empty list covers the
            // frames of the press as well as its release.
            EXPECT_TRUE(Events("click_plant").empty());
            // The long press on the dim leaves the popup open, so it is closed here by hand.
            // Waiting out its timer afterwards keeps that timer from reaching into the next case.
            popup.SetActive(false);
            Seconds(5.5);  // the popup's timer runs out
            Tap(kClear, touch);
            EXPECT_EQ(state().Money, before + 10);
        }
    }
}

TEST_F(UpgradeScreenTest, TheReleaseThatSelectsThePlantIsNoTap) {
    game::Plant& p = Spawn();
    engine::Camera& camera = *runtime->world().FindObjectOfType<engine::Camera>();
    // The second round selects the plant again after a return to the map, so that state left over
    // from the first visit would show up as money too.
    for (int opening = 0; opening < 2; ++opening) {
        // The point is worked out again in each round, because it depends on where the camera
        // stands at that moment. The conversion to two components drops the depth.
        const glm::vec2 at(camera.WorldToScreenPoint(p.GO()->transform().position()));
        const int before = state().Money;
        Tap(at, false);  // a quick tap on the plant on the map
        ASSERT_EQ(screen().CurrentPlant(), &p) << opening;
        // One more frame runs before the money is read, so a release that the newly opened screen
        // took up a frame late would be caught as well.
        Frames(1);
        EXPECT_EQ(state().Money, before) << opening;
        screen().OnBack();
        Seconds(3.0);  // the camera back on the island
    }
}

TEST_F(UpgradeScreenTest, TouchLogsEveryFrameWithAFingerDownAndEarnsOncePerLift) {
    Open();
    input().SetTouchSupported(true);
    Fingers({kClear, kClear + glm::vec2(100, 0), kClear + glm::vec2(200, 0)});
    // The fingers rest for a few frames before events and haptics are cleared, so what is counted
    // later comes from the lift and not from the landing.
    Frames(3);
    const int before = state().Money;
    analytics().ClearEvents();
    haptics().Clear();
    Fingers({kClear, kClear + glm::vec2(100, 0)});  // the third finger lifts
    Frames(1);
    const auto clicks = Events("click_plant");
    ASSERT_EQ(clicks.size(), 1u);
    // The lifted finger still counts in the frame in which it lifts, which gives 3 here although
    // two are left down.
    EXPECT_EQ(clicks[0].params[0], (std::pair<std::string, int64_t>{"tap_count", 3}));
    EXPECT_EQ(haptics().played().size(), 1u);
    EXPECT_EQ(state().Money - before, 10);
    // Two fingers stay down for four more frames, and each frame logs one event: 1 + 4 = 5. The
    // money was read before this and belongs to the lift alone.
    Frames(4);
    EXPECT_EQ(Events("click_plant").size(), 5u);
}

TEST_F(UpgradeScreenTest, MouseLogsOneClickPerAcceptedRelease) {
    Open();
    // A hold of 30 frames logs one click, where a finger would have logged one per frame. The
    // second tap is over the panel and adds nothing, so the list keeps its single entry.
    Tap(kClear, false, 30);
    Tap(kOverPanel, false);
    const auto clicks = Events("click_plant");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].params[0].second, 1);
}

TEST_F(UpgradeScreenTest, TutorialDecidesWhetherATapShowsACoin) {
    struct Case {
        States state;
        bool viewed;
        glm::vec2 at;
        int earned;
        bool coin;
    };
    // Each case pays 10. What differs is the coin, which is missing in the first two tutorial
    // stages, and the place: in PlantUpgrading03 a lift over the panel pays, which earns nothing
    // outside the tutorial.
    const Case cases[] = {
        {States::Empty, true, kClear, 10, true},
        {States::PlantUpgrading01, false, kClear, 10, false},
        {States::PlantUpgrading02, false, kClear, 10, false},
        {States::PlantUpgrading03, false, kOverPanel, 10, true},  // every lift counts here
        {States::PlantUpgrading05, false, kClear, 10, true},
    };
    Open();
    for (const Case& c : cases) {
        state().TutorialViewed = c.viewed;
        tutorial().SwitchState(c.state);
        const int before = state().Money;
        // Coins of the earlier cases are still in the air, so the new one is counted as a
        // difference. The subtraction is unsigned and would wrap if a coin landed in between, but
        // a tap takes two frames and the five cases together ten, far less than a coin's flight of
        // a second.
        const size_t coins = InFlight(Effect::CreateMoney);
        Tap(c.at, true);
        EXPECT_EQ(state().Money - before, c.earned) << static_cast<int>(c.state);
        EXPECT_EQ(InFlight(Effect::CreateMoney) - coins, c.coin ? 1u : 0u)
            << static_cast<int>(c.state);
    }
}

TEST_F(UpgradeScreenTest, TutorialTapCoinLandingMovesTheTutorialOn) {
    Open();
    InTutorial(States::PlantUpgrading03);
    Tap(kClear, true);
    // The stage changes when the coin lands, a second after the release, and not at the tap. The
    // checks at 0.9 s and 1.1 s stand on either side of that moment, and the stage goes from 03
    // straight to 05.
    Seconds(0.9);
    EXPECT_TRUE(tutorial().IsStage(States::PlantUpgrading03));
    Seconds(0.2);
    EXPECT_TRUE(tutorial().IsStage(States::PlantUpgrading05));
}

TEST_F(UpgradeScreenTest, HappyTimeDoesNotDoubleATap) {
    Open();
    // The reward is running when the tap comes, and the tap still pays the plain 10 of level 0.
    hub().GameAdsManager()->RewardedVideoAdRewarded("happy_time", 60, false);
    const int before = state().Money;
    Tap(kClear, true);
    EXPECT_EQ(state().Money - before, 10);
}

// ---- Auto-tap ----

TEST_F(UpgradeScreenTest, AutoTapStartsEightCoinsInTwoSecondsAndLeavingCreditsNoneInFlight) {
    Open();
    hub().GameAdsManager()->RewardedVideoAdRewarded("auto_tap", 30, false);
    Frames(1);  // the first frame only starts the clock
    const int before = state().Money;
    Seconds(2.0);
    EXPECT_TRUE(screen().autoTapFillProgress->activeSelf());
    // Each coin pays 10 when it lands, a second after it started.
    const int landed = (state().Money - before) / 10;
    const size_t flying = InFlight(Effect::CreateMoney);
    // Eight coins in two seconds is one every 0.25 s. The sum is checked and not the split,
    // because a coin close to its landing may be on either side by a frame.
    EXPECT_EQ(landed + static_cast<int>(flying), 8);
    // With a flight of one second, about four coins are in the air at a time; three leaves room
    // for a frame's difference at the ends.
    EXPECT_GE(flying, 3u);
    // The coins in the air have not paid yet. Leaving takes them back without paying, so the money
    // must stay the same for longer than they would have needed to land.
    const int left = state().Money;
    screen().OnBack();
    Seconds(2.0);
    EXPECT_EQ(state().Money, left);
    EXPECT_EQ(InFlight(Effect::CreateMoney), 0u);
}

TEST_F(UpgradeScreenTest, AutoTapCoinPaysTheLevelItLandsAt) {
    game::Plant& p = Open();
    // With a coin every 0.25 s, 0.3 s of auto-tap is enough for one coin and not for a second.
    hub().GameAdsManager()->SetAutoTap(0.3f);
    Frames(1);
    Seconds(0.3);  // one coin started; auto-tap then runs out
    ASSERT_EQ(InFlight(Effect::CreateMoney), 1u);
    state().Money = 5000;
    screen().UpgradeClicked();  // level 1 taps for 11
    // The coin set off at level 0 and the plant reaches level 1 while it flies. `before` is read
    // after the upgrade so that the cost of 100 stays out of the difference. The upgrade also
    // brings enough experience for a user level, but that check comes later than the second waited
    // here, so its reward stays out too.
    const int before = state().Money;
    Seconds(1.0);
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(state().Money - before, 11);
    EXPECT_FALSE(screen().autoTapFillProgress->activeSelf());
}

// ---- Displays ----

TEST_F(UpgradeScreenTest, UpgradeButtonLiveAtExactCostAndSellOnlyAtTheTop) {
    // The top level keeps the button in place, showing MAX and not usable.
    struct Case {
        int level;
        int money;
        bool interactable, maxShown, sellShown;
    };
    // In the first row money equals the cost and the button is live, although UpgradeClicked
    // itself asks for more than the cost. One coin less turns the button off. At level 11 the 100
    // would cover the cost, but there is no level left to buy.
    const Case cases[] = {
        {0, 100, true, false, false},
        {0, 99, false, false, false},
        {10, 100, true, false, false},
        {11, 100, false, true, true},
    };
    for (const Case& c : cases) {
        game::Plant& p = Open(c.level);
        // Money is set after the screen has opened, and the frame that follows lets the button
        // take the new amount into account.
        state().Money = c.money;
        Frames(1);
        engine::Button& up = *screen().btnUpgrade;
        EXPECT_TRUE(up.gameObject().activeSelf()) << c.level;
        EXPECT_EQ(up.interactable, c.interactable) << c.level;
        EXPECT_EQ(screen().upgradeMax->activeSelf(), c.maxShown) << c.level;
        EXPECT_EQ(screen().upgradeOffer->activeSelf(), !c.maxShown) << c.level;
        EXPECT_EQ(screen().btnPlantSell->activeSelf(), c.sellShown) << c.level;
        EXPECT_EQ(screen().plantUpgradeCost->text, "100");
        // The screen is left before its plant is removed, and the next case can then open a new
        // plant at the same spot.
        screen().BackToMap(false, nullptr);
        hub().PlantManager()->RemovePlantByInstanceID(p.GetInstanceId());
    }
}

TEST_F(UpgradeScreenTest, RangeDisplayFillsReachedRangesAndMarksTheCurrentOne) {
    Open(11);
    // Level 11 has passed all of range 0, which is full, and stands one level into range 1: (11 -
    // 10) / 10 = 0.1. The active node marks the ranges reached, while the current node marks the
    // one the plant is in, so node 0 is no longer current.
    const auto& fill = screen().plantLevelFill;
    EXPECT_FLOAT_EQ(fill[0]->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(fill[1]->fillAmount(), 0.1f);
    EXPECT_FLOAT_EQ(fill[2]->fillAmount(), 0.0f);
    EXPECT_TRUE(screen().plantLevelActiveNode[1]->activeSelf());
    EXPECT_FALSE(screen().plantLevelActiveNode[2]->activeSelf());
    EXPECT_FALSE(screen().plantLevelCurrentNode[0]->activeSelf());
    EXPECT_TRUE(screen().plantLevelCurrentNode[1]->activeSelf());
}

TEST_F(UpgradeScreenTest, InfoPopupHidesTwoSecondsAfterItsLastOpening) {
    Open(11);
    engine::Transform& marker = screen().plantLevelCurrentNode[1]->transform();
    // The marker of range 1 shows the figures of level 10, the first of that range: 10 + 10 = 20 a
    // tap. The plant's own level 11 would give 21.
    screen().PlantInfoClicked(marker);
    EXPECT_TRUE(screen().plantInfoPopup->activeInHierarchy());
    EXPECT_EQ(screen().plantInfoMPT->text, "20/tap");  // first level of range 1
    EXPECT_EQ(screen().plantInfoMPS->text, "0/s");
    Seconds(1.5);
    // The second opening has to start the two seconds again. At the next check 1.5 + 1.9 = 3.4 s
    // have passed since the first opening, so a timer left over from it would have closed the
    // popup already.
    screen().PlantInfoClicked(marker);
    Seconds(1.9);
    EXPECT_TRUE(screen().plantInfoPopup->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(screen().plantInfoPopup->activeSelf());
}

TEST_F(UpgradeScreenTest, PlantsRightInFrontAreHiddenWhileTheScreenShows) {
    // A plant is hidden when it stands at the same x with a larger z, as the one at z = 6 does.
    // The others each break that in one way: a smaller z, the same place, or a different x.
    game::Plant& self = Spawn({3, 0, 3});
    game::Plant& front = Spawn({3, 0, 6});
    game::Plant& behind = Spawn({3, 0, 0});
    game::Plant& same = Spawn({3, 0, 3});
    game::Plant& aside = Spawn({6, 0, 6});
    hub().PlantManager()->PlantCameraSelected(*self.GO(), false);
    EXPECT_FALSE(front.GO()->activeSelf());
    for (game::Plant* p : {&self, &behind, &same, &aside})
        EXPECT_TRUE(p->GO()->activeSelf());
    // Hiding lasts as long as the screen does. Leaving has to show the plant again, or it would
    // stay missing from the map.
    screen().OnBack();
    EXPECT_TRUE(front.GO()->activeSelf());
}

TEST_F(UpgradeScreenTest, IncomeBarLeavesHalfASecondAfterTheIncomeSecondAndLandsASecondLater) {
    game::Plant& p = Open();
    // Run to the frame in which the plant completes an income second.
    ASSERT_TRUE(FramesUntil([&] { return p.PercentMPS() >= 1.0f; }, 120, "an income second"));
    // The bar appears in the very frame in which the income second is full, even though this plant
    // earns 0 a second.
    ASSERT_EQ(InFlight(Effect::CreateMoneyBar), 1u);
    // The pointer stays usable after the landing, because a pooled effect is switched off and
    // kept, not destroyed.
    engine::GameObject* bar = screen().Effects(Effect::CreateMoneyBar)[0];
    auto* rect = bar->GetComponent<engine::RectTransform>();
    const glm::vec2 start = rect->anchoredPosition();
    // The bar rests for 0.5 s and then flies for 1 s. The checks fall at 0.45 s and 0.55 s around
    // its start, and at 1.45 s and 1.55 s around its landing.
    Seconds(0.45);
    EXPECT_EQ(rect->anchoredPosition(), start);
    Seconds(0.1);
    EXPECT_NE(rect->anchoredPosition(), start);
    Seconds(0.9);
    EXPECT_TRUE(bar->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(bar->activeSelf());
}

// ---- Effects and pools ----

TEST_F(UpgradeScreenTest, ATapMakesACoinAndALabelBothBackAfterASecond) {
    Open();
    Tap(kClear, true);
    ASSERT_EQ(InFlight(Effect::CreateMoney), 1u);
    ASSERT_EQ(InFlight(Effect::CreateMoneyAmount), 1u);
    engine::GameObject* label = screen().Effects(Effect::CreateMoneyAmount)[0];
    // The label shows what the tap paid, which is 10 at level 0.
    EXPECT_EQ(label->GetComponentInChildren<engine::Text>()->text, "10");
    Seconds(0.9);
    EXPECT_EQ(InFlight(Effect::CreateMoney), 1u);
    EXPECT_EQ(InFlight(Effect::CreateMoneyAmount), 1u);
    Seconds(0.2);
    EXPECT_EQ(InFlight(Effect::CreateMoney), 0u);
    EXPECT_EQ(InFlight(Effect::CreateMoneyAmount), 0u);
    EXPECT_FALSE(label->activeSelf());
    // One instance is free after everything has come back, so the pool made a single label for the
    // single tap.
    EXPECT_EQ(screen().Pool(Effect::CreateMoneyAmount)->AvailableCount(), 1u);
}

TEST_F(UpgradeScreenTest, TenTapsInASecondGrowEachPoolToTenAtMost) {
    // A tap takes three frames here, so ten of them take half a second and their effects are all
    // in the air together. After a second's pause they are back, and the next ten taps must reuse
    // them instead of making new ones.
    Open();
    for (int i = 0; i < 10; ++i)
        Tap(kClear, true, 2);  // 10 taps in 30 frames
    Seconds(1.0);
    for (int i = 0; i < 10; ++i)
        Tap(kClear, true, 2);
    EXPECT_LE(screen().Pool(Effect::CreateMoney)->CreatedCount(), 10u);
    EXPECT_LE(screen().Pool(Effect::CreateMoneyAmount)->CreatedCount(), 10u);
}

TEST_F(UpgradeScreenTest, LeavingTakesEveryEffectInFlightBackToItsPool) {
    game::Plant& p = Open();
    // The three steps from here put one effect of each kind in the air: the full income second
    // sends the bar, the tap a coin and a label, and the upgrade an experience orb. They follow
    // each other fast enough for the first not to have landed, which gives the four counted below.
    ASSERT_TRUE(FramesUntil([&] { return p.PercentMPS() >= 1.0f; }, 120, "an income second"));
    Tap(kClear, true);
    state().Money = 5000;
    screen().UpgradeClicked();
    std::vector<engine::GameObject*> flying;
    for (Effect e : {Effect::CreateMoney, Effect::CreateMoneyAmount, Effect::CreateMoneyBar,
                     Effect::CreateExp})
        for (engine::GameObject* go : screen().Effects(e))
            flying.push_back(go);
    ASSERT_EQ(flying.size(), 4u);
    screen().OnBack();
    EXPECT_FALSE(screen().HasEffects());
    for (engine::GameObject* go : flying)
        EXPECT_FALSE(go->activeSelf()) << go->name();
    // With as many instances free as were made, none was lost on the way out. The upgrade particle
    // is left out of the list because it stays out after the screen closes and returns later.
    for (Effect e : {Effect::CreateMoney, Effect::CreateMoneyAmount, Effect::CreateMoneyBar,
                     Effect::CreateExp})
        EXPECT_EQ(screen().Pool(e)->AvailableCount(), screen().Pool(e)->CreatedCount());
}

TEST_F(UpgradeScreenTest, APoolHandsOutTheInstanceReturnedLast) {
    auto templ = engine::MakeTemplate("fx", [](engine::GameObject&) {});
    // The pool makes its two instances when it is constructed, before anything is asked of it.
    game::ObjectPool pool(templ, 2, nullptr);
    EXPECT_EQ(pool.CreatedCount(), 2u);
    engine::GameObject* a = pool.GetInstance();
    engine::GameObject* b = pool.GetInstance();
    EXPECT_TRUE(a->activeSelf());
    pool.ReturnInstance(a);
    pool.ReturnInstance(b);
    EXPECT_FALSE(b->activeSelf());
    // Instances come back like a stack: b was returned last and is handed out first, then a. When
    // both are out, the next request makes a third instead of failing.
    EXPECT_EQ(pool.GetInstance(), b);
    EXPECT_EQ(pool.GetInstance(), a);
    pool.GetInstance();  // none free: a third is made
    EXPECT_EQ(pool.CreatedCount(), 3u);
}

TEST_F(UpgradeScreenTest, ExperienceOrbAndRewardLeaveHalfASecondLater) {
    Open();
    state().Money = 5000;
    screen().UpgradeClicked();
    screen().MoneyRewardClicked();
    Frames(1);
    auto* orb = screen().Effects(Effect::CreateExp)[0]->GetComponent<engine::RectTransform>();
    // The reward's effect is looked up by name in the world, not through Effects() like the orb,
    // and its name is gone from the world after landing.
    engine::GameObject* reward = runtime->world().Find("createReward");
    ASSERT_NE(reward, nullptr);
    auto* rewardRect = reward->GetComponent<engine::RectTransform>();
    const glm::vec2 orbStart = orb->anchoredPosition();
    const glm::vec2 rewardStart = rewardRect->anchoredPosition();
    // Both wait 0.5 s before they move and then fly for 1 s, so they stand still at 0.4 s, have
    // moved at 0.6 s and are gone at 1.6 s.
    Seconds(0.4);
    EXPECT_EQ(orb->anchoredPosition(), orbStart);
    EXPECT_EQ(rewardRect->anchoredPosition(), rewardStart);
    Seconds(0.2);
    EXPECT_NE(orb->anchoredPosition(), orbStart);
    EXPECT_NE(rewardRect->anchoredPosition(), rewardStart);
    Seconds(1.0);
    EXPECT_EQ(InFlight(Effect::CreateExp), 0u);
    EXPECT_EQ(runtime->world().Find("createReward"), nullptr);
}

TEST_F(UpgradeScreenTest, MoneyRewardPaysAtOnceAndMovesTheTutorialOnWhenItLands) {
    Open();
    InTutorial(States::PlantUpgrading03);
    const int before = state().Money;
    screen().MoneyRewardClicked();
    // The 500 and the exit event come with the click, while the stage waits for the landing 1.5 s
    // later. A player who has been paid is therefore still in PlantUpgrading03 for that long.
    EXPECT_EQ(state().Money - before, 500);
    EXPECT_EQ(Events("PlantUpgrading03_exit").size(), 1u);
    Seconds(1.4);
    EXPECT_TRUE(tutorial().IsStage(States::PlantUpgrading03));
    Seconds(0.2);
    EXPECT_TRUE(tutorial().IsStage(States::PlantUpgrading05));
}

// ---- Upgrade, level-up and sale ----

TEST_F(UpgradeScreenTest, UpgradeNeedsStrictlyMoreMoneyThanTheCost) {
    struct Case {
        int money;
        int level;
        int moneyAfter;
    };
    // With exactly 100 nothing happens. With 101 the upgrade goes through and leaves 1.
    for (const Case& c : {Case{100, 0, 100}, Case{101, 1, 1}}) {
        game::Plant& p = Open();
        state().Money = c.money;
        screen().UpgradeClicked();
        EXPECT_EQ(p.Level(), c.level) << c.money;
        EXPECT_EQ(state().Money, c.moneyAfter) << c.money;
        // Experience comes with a completed upgrade alone: 0 at level 0, and 120 at level 1.
        EXPECT_EQ(state().Exp, c.level * 120) << c.money;
        screen().BackToMap(false, nullptr);
        hub().PlantManager()->RemovePlantByInstanceID(p.GetInstanceId());
        // Experience belongs to the player and not to the plant, so removing the plant does not
        // clear it for the next case.
        state().Exp = 0;
    }
}

// Kind 1 with a different cost on every row, in ranges of 4; no income, taps or experience, so
// only the upgrades move the money.
class UpgradeCostTest : public UpgradeScreenTest {
  protected:
    // The eight costs all differ, so the money left names the level that was paid for. Ranges of
    // four put levels 0 to 3 in range 0 and 4 to 7 in range 1. The cost in the last row is not
    // charged, since level 7 is the top.
    std::string Plants() const override {
        return R"({"1": {"name": "Oak", "Theme": 0, "Price": 100, "Exp": 0, "Max_lv": 8,
            "Range_lv": 4, "data": [
            {"Level": 0, "M_s": 0, "M_Tap": 0, "UpgradeCost": 11, "Sell_value": 1},
            {"Level": 1, "M_s": 0, "M_Tap": 0, "UpgradeCost": 23, "Sell_value": 1},
            {"Level": 2, "M_s": 0, "M_Tap": 0, "UpgradeCost": 47, "Sell_value": 1},
            {"Level": 3, "M_s": 0, "M_Tap": 0, "UpgradeCost": 95, "Sell_value": 1},
            {"Level": 4, "M_s": 0, "M_Tap": 0, "UpgradeCost": 191, "Sell_value": 1},
            {"Level": 5, "M_s": 0, "M_Tap": 0, "UpgradeCost": 383, "Sell_value": 1},
            {"Level": 6, "M_s": 0, "M_Tap": 0, "UpgradeCost": 767, "Sell_value": 1},
            {"Level": 7, "M_s": 0, "M_Tap": 0, "UpgradeCost": 1535, "Sell_value": 1}]}})";
    }
    // A click on the upgrade button where it shows on the screen.
    void ClickUpgrade() { ClickAt(game::testing::ScreenCentre(screen().btnUpgrade->gameObject())); }
};

TEST_F(UpgradeCostTest, EveryUpgradeButtonClickPaysTheCostOfTheLevelItLeaves) {
    struct Step {
        int level;
        const char* shownCost;
        int moneyAfter;
    };
    // The last column is a running balance from 2000: 2000 - 11 = 1989, 1989 - 23 = 1966 and so
    // on. The seven costs add up to 1517, which leaves 483.
    const Step steps[] = {
        {0, "11", 1989},  {1, "23", 1966},  {2, "47", 1919}, {3, "95", 1824},
        {4, "191", 1633}, {5, "383", 1250}, {6, "767", 483},
    };
    game::Plant& p = Open();
    state().Money = 2000;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "from level " << s.level);
        ASSERT_EQ(p.Level(), s.level);
        // Entering range 1 locks the button for a while.
        ASSERT_TRUE(FramesUntil([&] { return screen().btnUpgrade->interactable; }, 240,
                                "the upgrade button live"));
        // The price is read before the click, since it belongs to the level being left; after the
        // click the text moves on to the next one.
        EXPECT_EQ(screen().plantUpgradeCost->text, s.shownCost);
        ClickUpgrade();
        EXPECT_EQ(p.Level(), s.level + 1);
        EXPECT_EQ(state().Money, s.moneyAfter);
    }
    Seconds(3.5);  // the level-up checks have run: no experience, no reward
    EXPECT_EQ(state().Money, 483);
    EXPECT_EQ(state().Level, 1);
    // The top level: MAX in the button's place, which takes no more clicks.
    EXPECT_FALSE(screen().btnUpgrade->interactable);
    EXPECT_TRUE(screen().upgradeMax->activeSelf());
    // The click goes to the place where the button stands at the top level. Neither the level nor
    // the money may change, although the button is still there to be hit.
    ClickUpgrade();
    EXPECT_EQ(p.Level(), 7);
    EXPECT_EQ(state().Money, 483);
}

TEST_F(UpgradeCostTest, ALaterLevelsUpgradeAlsoNeedsStrictlyMoreThanItsOwnCost) {
    struct Case {
        int level, money, levelAfter, moneyAfter;
    };
    // For two levels the money is first set to the exact cost and then to one more. At level 2 the
    // cost is 47: 47 buys nothing, and 48 leads to level 3 with 1 left. Level 5 does the same with
    // 383 and 384.
    for (const Case c :
         {Case{2, 47, 2, 47}, Case{2, 48, 3, 1}, Case{5, 383, 5, 383}, Case{5, 384, 6, 1}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " money " << c.money);
        game::Plant& p = Open(c.level);
        state().Money = c.money;
        // These are real clicks on the screen and not direct calls, so a frame runs first to bring
        // the button in line with the money just set.
        Frames(1);
        ClickUpgrade();
        EXPECT_EQ(p.Level(), c.levelAfter);
        EXPECT_EQ(state().Money, c.moneyAfter);
        screen().BackToMap(false, nullptr);
        hub().PlantManager()->RemovePlantByInstanceID(p.GetInstanceId());
        Seconds(3.0);  // the camera back on the island
    }
}

TEST_F(UpgradeScreenTest, UpgradeLogsTheLevelBeforeAndSavesTheNewOne) {
    game::Plant& p = Open(3);
    state().Money = 5000;
    screen().UpgradeClicked();
    const auto events = Events("plant_upgrade");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].params[0], (std::pair<std::string, int64_t>{"idplant", 1}));
    // The event carries the level the plant had when the button was pressed, 3, while the player's
    // state already holds 4. Both are in place right after the call, without a frame.
    EXPECT_EQ(events[0].params[1], (std::pair<std::string, int64_t>{"levelplant", 3}));
    EXPECT_EQ(state().plantsLevel[state().GetIndexByInstanceID(p.GetInstanceId())], 4);
}

TEST_F(UpgradeScreenTest, FirstTutorialUpgradeIsFreeAdvancesAndStillShowsExperience) {
    game::Plant& p = Open();
    InTutorial(States::PlantUpgrading01);
    // With no money at all, an upgrade that charged anything would be refused. The gift still
    // gives its 120 experience and the orb, but it is not logged as plant_upgrade.
    state().Money = 0;
    screen().UpgradeClicked();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(state().Money, 0);
    EXPECT_EQ(state().Exp, 120);
    EXPECT_TRUE(tutorial().IsStage(States::PlantUpgrading02));
    EXPECT_EQ(InFlight(Effect::CreateExp), 1u);
    EXPECT_TRUE(Events("plant_upgrade").empty());
}

TEST_F(UpgradeScreenTest, EnteringANewRangeSwapsTheModelAndLocksTheButtonForThreeSeconds) {
    game::Plant& p = Open(9);
    state().Money = 5000;
    // The reference is kept in place of a plain pointer because the old model is destroyed during
    // this test. It turns false once the object is gone, which is what is checked after the next
    // frame.
    engine::Ref<engine::GameObject> old(p.GO());
    // The upgrade from 9 to 10 enters range 1 and replaces the model, and the plant's instance id
    // changes with it. The player's state must drop the old id and know the new one, so an id read
    // before such an upgrade cannot be used after it.
    const int oldId = p.GetInstanceId();
    screen().UpgradeClicked();
    ASSERT_NE(p.GO(), old.get());
    EXPECT_EQ(p.GO()->name(), "Oak_1");
    EXPECT_EQ(state().GetIndexByInstanceID(oldId), -1);
    EXPECT_GE(state().GetIndexByInstanceID(p.GetInstanceId()), 0);
    EXPECT_EQ(p.GO()->layer(), 8);
    EXPECT_TRUE(screen().plantInfoPopup->activeSelf());
    EXPECT_EQ(screen().plantInfoMPT->text, "20/tap");
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_FALSE(screen().btnUpgrade->interactable);
    // The lock lasts three seconds from the upgrade. The button is checked just before that and
    // just after it.
    Seconds(2.9);
    EXPECT_FALSE(screen().btnUpgrade->interactable);
    Seconds(0.2);
    EXPECT_TRUE(screen().btnUpgrade->interactable);

    // 10 to 11 stays in the range: the same model plays its upgrade state.
    auto& animator = p.GO()->AddComponent<engine::Animator>();
    animator.AddState({"Idle", 1.0f, true});
    animator.AddState({"Upgrade", 1.0f});
    engine::GameObject* model = p.GO();
    screen().UpgradeClicked();
    EXPECT_EQ(p.GO(), model);
    EXPECT_EQ(animator.currentState(), "Upgrade");
}

TEST_F(UpgradeScreenTest, LevelChecksComeLaterOneLevelEachCarryingTheSurplus) {
    Open();
    state().Money = 5000;
    screen().UpgradeClicked();
    screen().UpgradeClicked();  // 240 experience: enough for two levels
    EXPECT_EQ(state().Level, 1);
    // Read after both upgrades are paid, so the difference below holds the rewards alone.
    const int money = state().Money;
    Seconds(2.1);
    // Each of the two upgrades has its own check, and each check raises one level. From 240
    // experience two levels take 100 each and leave 40; the rewards are those of the levels being
    // left, 1000 for level 1 and 2000 for level 2.
    EXPECT_EQ(state().Level, 3);
    EXPECT_EQ(state().Exp, 40);
    EXPECT_EQ(state().Money - money, 1000 + 2000);
    game::PopupMenu* popup = hub().MenuManager()->levelUpPopup.get();
    ASSERT_NE(popup, nullptr) << "authored object levelUpPopup missing";
    EXPECT_TRUE(popup->gameObject().activeSelf());
}

TEST_F(UpgradeScreenTest, LeavingRightAfterAnUpgradeStillReturnsTheParticleAndChecksTheLevel) {
    Open();
    state().Money = 5000;
    // 90 + 120 = 210 experience is enough for two levels, but one upgrade brings one check. The
    // player reaches level 2 and keeps 210 - 100 = 110.
    state().Exp = 90;
    screen().UpgradeClicked();
    screen().OnBack();
    game::ObjectPool& particles = *screen().Pool(Effect::UpgradeParticle);
    // Leaving does not take the particle back, unlike the flying effects. It returns on its own
    // time, and both that and the level check have to go on after the screen is closed.
    EXPECT_EQ(particles.AvailableCount(), 0u);
    Seconds(2.1);
    EXPECT_EQ(particles.AvailableCount(), 1u);
    EXPECT_EQ(state().Level, 2);
    EXPECT_EQ(state().Exp, 110);
}

TEST_F(UpgradeScreenTest, TheLastUserLevelIsFinal) {
    Open();
    state().Level = 3;
    state().Exp = 90;
    state().Money = 5000;
    screen().UpgradeClicked();
    Seconds(2.1);
    EXPECT_EQ(state().Level, 3);
    // With no level above the last row the experience just adds up, 90 + 120 = 210, and no reward
    // is paid: 5000 less the cost of 100. The error count shows that no lookup past the last row
    // was reported.
    EXPECT_EQ(state().Exp, 210);
    EXPECT_EQ(state().Money, 4900);
    EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u);
}

TEST_F(UpgradeScreenTest, SellingPaysTheTopLevelValueRecordsAndClosesTheScreen) {
    game::Plant& p = Open(11);
    // The id is copied before the sale, because the plant no longer exists after it and `p` must
    // not be touched from then on.
    const int id = p.GetInstanceId();
    const int before = state().Money;
    screen().DisplaySellConfirmPopup();
    // The popup shows the sale value of the plant's own level, 700 + 11 = 711, and the sale has to
    // pay the same amount.
    EXPECT_EQ(screen().sellValueInfo->text, "711");
    screen().SellClicked();
    EXPECT_EQ(state().Money - before, 711);
    EXPECT_EQ(hub().PlantManager()->GetPlantByInstanceID(id), nullptr);
    EXPECT_EQ(state().GetIndexByInstanceID(id), -1);
    const auto events = Events("plant_sell");
    ASSERT_EQ(events.size(), 1u);
    // The first parameter is the plant's kind, 1, and the second its level at the sale, 11.
    EXPECT_EQ(events[0].params[0].second, 1);
    EXPECT_EQ(events[0].params[1].second, 11);
    EXPECT_FALSE(screen().sellConfirmPopup->gameObject().activeSelf());
    EXPECT_FALSE(screen().gameObject().activeSelf());
    EXPECT_EQ(screen().CurrentPlant(), nullptr);
}

// The sale question is about the plant on screen. Back closes it as Cancel does; however the
// screen is left it goes, so the next plant's screen (here a level-0 Oak) never shows it, and
// selling is refused below the top level whatever is left open.
TEST_F(UpgradeScreenTest, TheSaleQuestionNeverOutlivesItsPlantsScreen) {
    game::MenuManager& menus = *hub().MenuManager();
    struct Case {
        const char* how;
        // The lambdas below capture nothing, so they convert to this plain function pointer; what
        // they need comes in as the argument.
        void (*leave)(game::MenuManager&);
    };
    const Case cases[] = {
        {"Back twice (Escape)",
         [](game::MenuManager& m) {
             m.BackOrAskToQuit();
             m.BackOrAskToQuit();
         }},
        {"the back button", [](game::MenuManager& m) { m.OnBack(); }},
        {"the map shown over it", [](game::MenuManager& m) { m.DisplayMainMenu(); }},
        {"the shop shown over it", [](game::MenuManager& m) { m.DisplayShopMenu(true); }},
    };
    // No plant is removed between the cases, so each pair gets a place of its own: 0 and 3, then 6
    // and 9, and so on. They share z = 0, so none stands in front of another and gets hidden.
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        game::Plant& top = Spawn({x, 0.0f, 0.0f}, 11);
        game::Plant& sapling = Spawn({x + 3.0f, 0.0f, 0.0f}, 0);
        x += 6.0f;
        const int topId = top.GetInstanceId(), saplingId = sapling.GetInstanceId();
        hub().PlantManager()->PlantCameraSelected(*top.GO(), false);
        Frames(1);
        screen().DisplaySellConfirmPopup();
        engine::GameObject& question = screen().sellConfirmPopup->gameObject();
        ASSERT_TRUE(question.activeInHierarchy());
        // The question has to count as an open popup for the menus, both as the one Back closes
        // first and in the list of names; otherwise Back would pass over it.
        EXPECT_EQ(menus.TopClosablePopup(), screen().sellConfirmPopup.get());
        const auto open = menus.OpenPopupNames();
        EXPECT_NE(std::find(open.begin(), open.end(), "sellConfirmPopup"), open.end());

        c.leave(menus);
        EXPECT_FALSE(question.activeSelf());
        // The map and the shop are laid over the screen, which may leave the plant selected. The
        // screen is then left properly, or the next selection would start from the old plant.
        if (screen().CurrentPlant() != nullptr)  // only hidden: leave it as the map does
            screen().BackToMap(false, nullptr);
        Seconds(1.0);

        const int money = state().Money;
        hub().PlantManager()->PlantCameraSelected(*sapling.GO(), false);
        Frames(1);
        ASSERT_EQ(screen().CurrentPlant(), &sapling);
        EXPECT_FALSE(question.activeSelf());
        screen().DisplaySellConfirmPopup();  // no SELL below the top level, and no question
        EXPECT_FALSE(question.activeSelf());
        // The sale is called directly, as a button left open by mistake would do. The refusal has
        // to come from the operation itself, and neither the sapling nor the plant of the earlier
        // screen may be sold.
        screen().SellClicked();
        EXPECT_NE(hub().PlantManager()->GetPlantByInstanceID(saplingId), nullptr);
        EXPECT_NE(hub().PlantManager()->GetPlantByInstanceID(topId), nullptr);
        EXPECT_EQ(state().Money, money);
        EXPECT_TRUE(Events("plant_sell").empty());
        screen().BackToMap(false, nullptr);
        Seconds(1.0);
    }
}

// Back with the question open closes only the question, as Cancel does.
TEST_F(UpgradeScreenTest, BackClosesTheSaleQuestionAndKeepsTheScreen) {
    game::Plant& p = Open(11);
    screen().DisplaySellConfirmPopup();
    hub().MenuManager()->BackOrAskToQuit();
    EXPECT_FALSE(screen().sellConfirmPopup->gameObject().activeSelf());
    EXPECT_TRUE(screen().gameObject().activeSelf());
    EXPECT_EQ(screen().CurrentPlant(), &p);
    EXPECT_TRUE(Events("plant_sell").empty());
}

// Where `go` comes in the drawing of the hierarchy under `root` (earlier draws under later);
// -1 when it is not there.
int DrawIndex(const engine::Transform& root, const engine::GameObject& go) {
    // Numbers the elements in the order in which they are drawn: a parent before its children, and
    // children from first to last. A root with children A and B, where A holds C, gives root 0, A
    // 1, C 2 and B 3.
    int index = 0, found = -1;
    // A lambda cannot call itself by name here, so it is handed to itself as the first argument.
    // The walk goes on through the whole tree even after the element is found.
    auto walk = [&](auto&& self, const engine::Transform& t) -> void {
        if (&t.gameObject() == &go)
            found = index;
        ++index;
        for (size_t i = 0; i < t.childCount(); ++i)
            self(self, t.GetChild(i));
    };
    walk(walk, root);
    return found;
}

// Flying coins, income and exp draw under the dim of the sale question and of Level Up,
// including coins that set off while the popup is open.
TEST_F(UpgradeScreenTest, FlyingEffectsDrawUnderThePopupsDims) {
    Open(11);
    game::MenuManager& menus = *hub().MenuManager();
    // Starts effects of each kind checked below; the call for a tap makes both a coin and its
    // amount label.
    auto fly = [this] {
        screen().AddMoneyPerTapEffect({540.0f, 1100.0f, 0.0f}, false, 10);
        screen().AddMoneyPerSecondEffect(false);
        screen().AddExpEffect();
        screen().AddAutoTapEffect();
    };
    fly();
    Frames(1);
    const engine::Transform& canvas = screen().mainUICanvas->transform();
    for (engine::GameObject* popup :
         {&screen().sellConfirmPopup->gameObject(), &menus.levelUpPopup->gameObject()}) {
        SCOPED_TRACE(popup->name());
        popup->SetActive(true);
        // The effects start a second time with the popup open, because one added then could land
        // at the end of the canvas, on top of the popup. The effects from before the opening are
        // checked along with them.
        fly();
        Frames(1);
        // This is the place of the popup itself. Its dim and its other children come later in the
        // order, so an effect below this index is under the whole popup.
        const int dim = DrawIndex(canvas, *popup);
        ASSERT_GE(dim, 0);
        for (Effect kind : {Effect::CreateMoney, Effect::CreateMoneyAmount, Effect::CreateMoneyBar,
                            Effect::CreateExp}) {
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(screen().Effects(kind).empty());
            for (engine::GameObject* effect : screen().Effects(kind))
                EXPECT_LT(DrawIndex(canvas, *effect), dim) << effect->name();
        }
        popup->SetActive(false);
    }
}

TEST_F(UpgradeScreenTest, LayoutNamesTheControlsTheDriverTaps) {
    // The search includes inactive objects, since some of these, such as sellConfirmPopup, are
    // hidden until they are needed. A missing name does not stop the loop, so one run reports them
    // all.
    for (const char* name : {"btnUpgrade",
                             "btnPlantSell",
                             "DisplayAutoTapPopup",
                             "autoTapFillProgress",
                             "sellConfirmPopup",
                             "SellClicked",
                             "HideSellConfirmPopup",
                             "backPlantUpgradingHide",
                             "MoneyRewardClicked",
                             "plantInfoPopup",
                             "moneyGen",
                             "plantLevelCurrentNode0",
                             "SettingClicked",
                             "moneyValue",
                             "moneySecondValue",
                             "userLevelValue",
                             "userLevelImage",
                             "plantNameText",
                             "plantLevelText",
                             "plantIncomeNow",
                             "plantIncomeNext",
                             "upgradeOffer",
                             "upgradeMax",
                             "upgradeGrowing",
                             "upgradeGrowingFill",
                             "plantLevelSlot0"})
        EXPECT_NE(runtime->world().Find(name, true), nullptr) << name;
}

TEST_F(UpgradeScreenTest, BackButtonLeavesTheScreen) {
    Open();
    // The button's own click event is invoked, so this covers the wiring from the button to
    // leaving the screen, without depending on where the button is drawn.
    runtime->world()
        .Find("backPlantUpgradingHide")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    EXPECT_FALSE(screen().gameObject().activeSelf());
    EXPECT_EQ(screen().CurrentPlant(), nullptr);
}

// ---- The upgrade button's faces, holding it, the stage markers ----

// The screen rectangle of an interface element.
engine::ui::Rect ScreenRectOf(engine::GameObject& go) {
    return go.GetComponent<engine::RectTransform>()->ScreenRect();
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 10 and one starting at x = 10 are apart.
bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
           b.min().y < a.max().y;
}

TEST_F(UpgradeCostTest, QuickTapsOnUpgradeIntoTheTopLevelNeverOpenTheSellConfirmation) {
    game::Plant& p = Open(6);
    state().Money = 5000;
    Frames(1);
    // The first tap pays 767 and brings the plant to level 7. The other five hit the same place
    // while the button shows MAX, which is where a hurried player's taps would go.
    for (int tap = 0; tap < 6; ++tap)
        ClickUpgrade();
    EXPECT_EQ(p.Level(), 7);
    EXPECT_EQ(state().Money, 5000 - 767);
    EXPECT_FALSE(screen().sellConfirmPopup->gameObject().activeSelf());
    ASSERT_TRUE(screen().btnPlantSell->activeInHierarchy());
    // SELL appears at the moment the top level is reached. Since it does not share any area with
    // the upgrade button, a tap aimed at one cannot land on the other.
    EXPECT_FALSE(Overlap(ScreenRectOf(screen().btnUpgrade->gameObject()),
                         ScreenRectOf(*screen().btnPlantSell)));
    // SELL itself still opens it.
    ClickAt(game::testing::ScreenCentre(*screen().btnPlantSell));
    EXPECT_TRUE(screen().sellConfirmPopup->gameObject().activeSelf());
}

// A press held on the button: one upgrade after 0.4 s, then one every 0.2 s, each through
// the button's own operation (paid and logged), until a tap would do nothing.
TEST_F(UpgradeScreenTest, HoldingUpgradeRepeatsWhileATapWouldUpgrade) {
    struct Case {
        const char* what;
        int level;
        int money;
        double held;
        int levelAfter;
    };
    // At 0.3 s no repeat is due yet, and the release gives the one upgrade. In 1.1 s repeats fall
    // at 0.4, 0.6, 0.8 and 1.0 s, and the release adds nothing. With 250 the money goes to 150 and
    // then to 50, which is too little for a third.
    const Case cases[] = {
        {"a short press is one tap", 0, 5000, 0.3, 1},
        {"five a second after the first 0.4 s", 0, 5000, 1.1, 4},
        {"until the money runs out", 0, 250, 1.5, 2},
        {"up to the range level-up, then the lock", 8, 5000, 4.5, 10},
        {"up to the top level", 10, 5000, 1.5, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::Plant& p = Open(c.level);
        state().Money = c.money;
        state().Level = 3;  // the last user level: no level-up popup over the button
        Frames(1);
        analytics().ClearEvents();
        const glm::vec2 at = game::testing::ScreenCentre(screen().btnUpgrade->gameObject());
        input().SetTouchSupported(false);
        Mouse(true, at);
        // From level 8 the repeats reach 9 at 0.4 s and 10 at 0.6 s, where the lock of three
        // seconds begins. The press goes on until 4.5 s, well after the lock has ended, and still
        // buys nothing more: a stopped hold does not start again by itself.
        Seconds(c.held);
        Mouse(false, at);
        Frames(1);
        EXPECT_EQ(p.Level(), c.levelAfter);
        EXPECT_EQ(state().Money, c.money - 100 * (c.levelAfter - c.level));
        // Every level gained must have its own event, so a repeat cannot skip what a tap does.
        EXPECT_EQ(Events("plant_upgrade").size(), static_cast<size_t>(c.levelAfter - c.level));
        screen().BackToMap(false, nullptr);
        hub().PlantManager()->RemovePlantByInstanceID(p.GetInstanceId());
        Seconds(3.5);  // the lock and the level checks are over
    }
}

// Once a repeat is refused for money the press stays stopped, even when the money comes in
// before the finger lifts; its release is no extra tap. The refusal here is at money == cost,
// where the button still looks live but an upgrade needs more than its cost.
TEST_F(UpgradeScreenTest, AHoldStoppedForMoneyStaysStoppedWhenTheMoneyComesIn) {
    game::Plant& p = Open(0);
    state().Money = 200;
    state().Level = 3;
    Frames(1);
    const glm::vec2 at = game::testing::ScreenCentre(screen().btnUpgrade->gameObject());
    input().SetTouchSupported(false);
    Mouse(true, at);
    Seconds(0.7);  // paid at 0.4 s, refused at 0.6 s with 100 left for a cost of 100
    ASSERT_EQ(p.Level(), 1);
    ASSERT_EQ(state().Money, 100);
    state().Money = 250;
    // At one repeat every 0.2 s this would be time for several more upgrades, and 250 would pay
    // for two, so both figures would show it if the hold had resumed.
    Seconds(1.0);
    Mouse(false, at);
    Frames(1);
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(state().Money, 250);
}

// A phone that hitches: a quick tap on UPGRADE whose press and release each wait a second for
// their frame is one upgrade, not a burst of repeats for the time the frames took.
TEST_F(UpgradeScreenTest, ATapAcrossLongFramesIsOneUpgrade) {
    game::Plant& p = Open(0);
    state().Money = 5000;
    state().Level = 3;
    Frames(1);
    const glm::vec2 at = game::testing::ScreenCentre(screen().btnUpgrade->gameObject());
    input().SetTouchSupported(false);
    // The press comes at 0.9 s and the release at 0.98 s, both before the end of the first frame
    // of one second.
    const double pressed = runtime->clock().realtime + 0.9;
    engine::DeviceState d;
    d.mousePosition = at;
    d.mouseHeld = true;
    d.time = pressed;
    input().QueueDeviceState(d);
    d.mouseHeld = false;
    d.time = pressed + 0.08;
    input().QueueDeviceState(d);
    runtime->RunFrame(1.0);
    // A second long frame passes before the tap is judged. Counted in frames the button might seem
    // held for a second, enough for several repeats, but by the times of its own edges the press
    // lasted 0.08 s, less than the 0.4 s before the first repeat.
    runtime->RunFrame(1.0);
    Frames(1);
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(state().Money, 5000 - 100);
}

TEST_F(UpgradeScreenTest, HoldingTheTutorialsFreeUpgradeGivesOneUpgradeOnly) {
    game::Plant& p = Open();
    InTutorial(States::PlantUpgrading01);
    state().Money = 5000;
    const glm::vec2 at = game::testing::ScreenCentre(screen().btnUpgrade->gameObject());
    input().SetTouchSupported(false);
    Mouse(true, at);
    // In 1.5 s a paid hold would have repeated six times. During the free upgrade a hold does
    // nothing, so the gift cannot run on into upgrades that cost money.
    Seconds(1.5);
    EXPECT_EQ(p.Level(), 0);  // held: the gift waits for the release
    Mouse(false, at);
    Frames(1);
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(state().Money, 5000);
    EXPECT_TRUE(tutorial().IsStage(States::PlantUpgrading02));
}

TEST_F(UpgradeScreenTest, DuringTheRangeLockTheButtonShowsThePlantGrowing) {
    Open(9);
    state().Money = 5000;
    Frames(1);
    EXPECT_TRUE(screen().upgradeOffer->activeSelf());
    EXPECT_FALSE(screen().upgradeGrowing->activeSelf());
    screen().UpgradeClicked();  // into range 1
    Frames(1);
    EXPECT_TRUE(screen().upgradeGrowing->activeSelf());
    EXPECT_FALSE(screen().upgradeOffer->activeSelf());
    // The fill grows from 0 to 1 over the three seconds of the lock: close to 0 after a frame and
    // about a half after 1.5 s. The last wait brings the total to 3.1 s, when the offer takes the
    // place of the growing face again.
    const float early = screen().upgradeGrowingFill->fillAmount();
    Seconds(1.5);
    const float half = screen().upgradeGrowingFill->fillAmount();
    EXPECT_LT(early, 0.1f);
    EXPECT_NEAR(half, 0.5f, 0.05f);
    Seconds(1.6);
    EXPECT_FALSE(screen().upgradeGrowing->activeSelf());
    EXPECT_TRUE(screen().upgradeOffer->activeSelf());
    EXPECT_TRUE(screen().btnUpgrade->interactable);
}

// Money on the screen is written as the head-up display writes it.
class UpgradeDetailsTest : public UpgradeScreenTest {
  protected:
    // The figures are picked for the way they are written: 2650 and 1850 stay whole with a comma,
    // while 14500, 99999 and 123456 are cut down to thousands. Ranges of two levels put level 2 at
    // the start of range 1.
    std::string Plants() const override {
        return R"({"1": {"name": "Oak", "Theme": 0, "Price": 100, "Exp": 0, "Max_lv": 3,
            "Range_lv": 2, "data": [
            {"Level": 0, "M_s": 2650, "M_Tap": 1500, "UpgradeCost": 1850, "Sell_value": 1},
            {"Level": 1, "M_s": 14500, "M_Tap": 2, "UpgradeCost": 123456, "Sell_value": 1},
            {"Level": 2, "M_s": 99999, "M_Tap": 3, "UpgradeCost": 5, "Sell_value": 7800}]}})";
    }
};

TEST_F(UpgradeDetailsTest, NameLevelIncomeNowAndNextAndTheCost) {
    struct Case {
        int level;
        const char *levelText, *now, *next, *cost;
    };
    // Levels count from 0 inside and from 1 on the screen. The next income is that of the row
    // below, and thousands are cut off and not rounded: 14500 is 14K and 99999 is 99K.
    const Case cases[] = {
        {0, "Lv 1 / 3", "2,650/s", "14K/s", "1,850"},
        {1, "Lv 2 / 3", "14K/s", "99K/s", "123K"},
        {2, "Lv 3 / 3", "99K/s", nullptr, "5"},  // the top: no next figure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game::Plant& p = Open(c.level);
        Frames(1);
        EXPECT_EQ(screen().plantNameText->text, "Oak");
        EXPECT_EQ(screen().plantLevelText->text, c.levelText);
        EXPECT_EQ(screen().plantIncomeNow->text, c.now);
        EXPECT_EQ(screen().plantIncomeNext->gameObject().activeSelf(), c.next != nullptr);
        // At the top level `next` is null, and comparing a string with a null pointer is
        // undefined, so the text is read only when there is one to expect.
        if (c.next) {
            EXPECT_EQ(screen().plantIncomeNext->text, c.next);
        }
        EXPECT_EQ(screen().plantUpgradeCost->text, c.cost);
        screen().BackToMap(false, nullptr);
        hub().PlantManager()->RemovePlantByInstanceID(p.GetInstanceId());
    }
}

TEST_F(UpgradeDetailsTest, PopupsAndTheTapLabelUseTheSameFormat) {
    Open(2);
    screen().DisplaySellConfirmPopup();
    EXPECT_EQ(screen().sellValueInfo->text, "7,800");
    screen().HideSellConfirmPopup();
    // Marker 1 stands for the range that starts at level 2, whose income of 99999 is written as
    // 99K.
    screen().PlantInfoClicked(screen().plantLevelCurrentNode[1]->transform());
    EXPECT_EQ(screen().plantInfoMPS->text, "99K/s");
    // The amount is handed in directly, so the label shows 1500 here although the plant's own tap
    // value at level 2 is 3.
    screen().AddMoneyPerTapEffect({540.0f, 1100.0f, 0.0f}, false, 1500);
    EXPECT_EQ(screen()
                  .Effects(Effect::CreateMoneyAmount)[0]
                  ->GetComponentInChildren<engine::Text>()
                  ->text,
              "1,500");
}

// One marker per range of the plant's kind, the shown ones centred in their row.
class StageMarkerTest : public UpgradeScreenTest {
  protected:
    // Loads the game's own plant table in place of a made-up one, so the expected names and
    // numbers of ranges in these tests follow that content and change with it.
    std::string Plants() const override {
        std::ifstream file(std::string(GROVE_CONTENT_DIR) + "/tables/Plants.json");
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(StageMarkerTest, AsManyStageMarkersAsTheKindHasRanges) {
    struct Case {
        int kind;
        const char* name;
        int markers;
    };
    const Case cases[] = {
        {1, "Oak", 3},  {2, "Birch", 3},  {3, "Maple", 4},
        {5, "Palm", 4}, {6, "Willow", 5}, {8, "Baobab", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Plant& p = Open(0, c.kind);
        // The name is checked first, so a kind that has moved to another id in the table is
        // reported as that and not as a wrong number of markers.
        ASSERT_EQ(p.CurrentPlantInfo().Name(), c.name);
        EXPECT_EQ(PlantUpgrading::RangeCount(p), c.markers);
        int shown = 0;
        float sum = 0.0f;
        for (const auto& slot : screen().plantLevelSlot) {
            if (!slot->activeSelf())
                continue;
            ++shown;
            sum += slot->GetComponent<engine::RectTransform>()->anchoredPosition().x;
        }
        EXPECT_EQ(shown, c.markers);
        // The shown markers are centred when their positions average to 0. With four markers
        // spread evenly around the middle, for example, the two on the left cancel the two on the
        // right; half a unit is allowed for rounding.
        EXPECT_NEAR(sum / static_cast<float>(shown), 0.0f, 0.5f);
        screen().BackToMap(false, nullptr);
        hub().PlantManager()->RemovePlantByInstanceID(p.GetInstanceId());
    }
}

}  // namespace

// The info card (a stage's income and tap figures) opens in the column of its marker, and
// neither it nor a row of the panel covers the other: not the income row with its figures,
// not the name and level, not SELL at the top level, not the markers or the buttons; and it
// stays on the screen. At a range level-up, and for the first and last markers of a kind with
// five ranges at its top level, on the phone shapes and the window's.
TEST_F(StageMarkerTest, TheInfoCardCoversNoRowOfThePanel) {
    using engine::ui::Rect;
    // Strict comparisons again, so a card that just touches a row does not count as covering it.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
    };
    const auto rectOf = [](engine::GameObject& go) {
        return go.GetComponent<engine::RectTransform>()->ScreenRect();
    };
    // Checks the card in its present place against the screen's edges and the panel's rows. An
    // ASSERT in here ends this lambda and not the test, so the remaining markers and sizes are
    // still tried.
    const auto expectClear = [&](glm::ivec2 size) {
        engine::GameObject* card = game::testing::FindBelow(*screen().plantInfoPopup, "Bubble");
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->activeInHierarchy()) << "the info card is not shown";
        const Rect c = rectOf(*card);
        EXPECT_TRUE(c.x >= 0.0f && c.y >= 0.0f && c.max().x <= size.x && c.max().y <= size.y)
            << "the card leaves the screen";
        engine::GameObject& next = screen().plantIncomeNext->gameObject();
        // The list may hold null entries and rows that are not shown at the moment; the loop below
        // skips both. SELL therefore counts at the top level, where it appears, and not elsewhere.
        std::vector<engine::GameObject*> rows = {
            &screen().plantIncomeNow->gameObject(),
            &next,
            game::testing::FindBelow(next, "Arrow"),
            &screen().moneyGen->gameObject(),
            &screen().plantNameText->gameObject(),
            &screen().plantLevelText->transform().parent()->gameObject(),
            screen().btnPlantSell.get(),
            &screen().btnUpgrade->gameObject()};
        // The marker's parent is taken, so that the area checked is that of the whole marker and
        // not just the highlight for the current range.
        for (const auto& marker : screen().plantLevelCurrentNode)
            rows.push_back(marker->transform().parent()
                               ? &marker->transform().parent()->gameObject()
                               : nullptr);
        for (engine::GameObject* row : rows) {
            if (row == nullptr || !row->activeInHierarchy())
                continue;
            EXPECT_FALSE(overlap(c, rectOf(*row))) << "the card covers " << row->name();
        }
    };
    // Starts the game anew for one screen size. The new runtime has none of what SetUp prepared,
    // so the tables are set again, and the size is given before the player starts. Plants and
    // objects from the previous round must not be used after this.
    const auto start = [&](glm::ivec2 size) {
        MakeRuntime();
        runtime->resources().SetText("Plants", Plants());
        runtime->resources().SetText("Levels", kLevels);
        input().SetScreenSize(size.x, size.y);
        StartReturningPlayer();
        Frames(1);
    };
    for (const glm::ivec2 size :
         {glm::ivec2(360, 640), glm::ivec2(390, 844), glm::ivec2(540, 960)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        start(size);
        state().Money = 1000000;
        Open(9, 2);  // a Birch one upgrade short of its second range
        // Entering the new range opens the info card without a tap on a marker, which is the first
        // way the card can appear.
        screen().UpgradeClicked();
        Frames(2);
        expectClear(size);
        screen().BackToMap(false, nullptr);

        game::Plant& top = Open(49, 8);  // a Baobab at its top level: SELL shows
        Frames(1);
        ASSERT_TRUE(screen().btnPlantSell->activeInHierarchy());
        // The first and the last marker lie closest to the sides of the screen, where a card
        // placed in their column is most likely to run over the edge.
        for (size_t marker : {size_t{0}, size_t{4}}) {
            SCOPED_TRACE("marker " + std::to_string(marker + 1));
            screen().PlantInfoClicked(screen().plantLevelCurrentNode[marker]->transform());
            Frames(1);
            expectClear(size);
        }
        // Confirms that the kind has five ranges, so that index 4 above really was its last
        // marker.
        ASSERT_EQ(PlantUpgrading::RangeCount(top), 5);
    }
}
