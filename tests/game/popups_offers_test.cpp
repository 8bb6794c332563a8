/*
 * Drives the popups, the special offer screen and the lose conversation through the menus' own
 * objects and buttons. Tests open a screen through MenuManager or by activating it, invoke a
 * button's click, then read the effect in the tutorial state, the money and the analytics events.
 * The player state, the tutorial state and the event log are shared by these steps, so tests set
 * the first two beforehand and count only events sent after the log was cleared. The last test
 * also plays rewarded videos to the end, to tie each button to the reward it grants.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/ui/UI.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/StringConstants.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/SpecialOfferMenu.h"

using States = game::GameTutorialManager::States;
namespace SC = game::StringConstants;

namespace {

// Walks the tree depth first, parent before children, and counts the root itself. Inactive objects
// are collected too, so callers that care about visibility must check it.
void Collect(engine::GameObject& root, const std::string& name,
             std::vector<engine::GameObject*>& out) {
    if (root.name() == name)
        out.push_back(&root);
    for (size_t i = 0; i < root.transform().childCount(); ++i)
        Collect(root.transform().GetChild(i).gameObject(), name, out);
}

std::vector<engine::GameObject*> AllNamed(engine::GameObject& root, const std::string& name) {
    std::vector<engine::GameObject*> found;
    Collect(root, name, found);
    return found;
}

// A returning player on the map, with the camera handling gestures.
class PopupsTest : public game::testing::GameTest {
  protected:
    // The offers table is set before the base SetUp, so that the set-up already has it. The event
    // log is cleared last, which keeps start-up events out of the counts.
    void SetUp() override {
        tables["Ads"] = game::testing::DistinctOffers();
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
        game::testing::EnsurePanZoom(hub());
        // A missing authored object fails here by name. The assertion is fatal, so the test body
        // does not run and the accessors below can dereference these pointers.
        const std::pair<const char*, const void*> authored[] = {
            {"autoTapPopup", menus().autoTapPopup.get()},
            {"balloonPopup", menus().balloonPopup.get()},
            {"levelUpPopup", menus().levelUpPopup.get()},
            {"rewardPopup", menus().rewardPopup.get()},
            {"mapUnlockPopup", menus().mapUnlockPopup.get()},
            {"battleConfirmPopup", menus().battleConfirmPopup.get()},
            {"specialOfferMenu", menus().specialOfferMenu.get()},
            {"uiRaycaster", menus().uiRaycaster.get()}};
        for (const auto& [name, object] : authored)
            ASSERT_NE(object, nullptr) << "authored object " << name << " missing";
        // Handling starts switched on, so that a popup has something to switch off.
        menus().CameraHandle(true);
        sdk().ClearEvents();
    }

    game::MenuManager& menus() { return *hub().MenuManager(); }
    game::GameTutorialManager& tutorial() { return *hub().GameTutorialManager(); }
    engine::AnalyticsSdk& sdk() { return runtime->GetService<engine::AnalyticsSdk>(); }
    engine::GameObject& canvas() { return menus().uiRaycaster->gameObject(); }
    // The cast is unchecked: it relies on the authored balloonPopup being a BalloonPopupMenu.
    game::BalloonPopupMenu& balloon() {
        return static_cast<game::BalloonPopupMenu&>(*menus().balloonPopup);
    }

    // The tutorial's first part under way in `stage`.
    void InTutorial(States stage) {
        state().TutorialViewed = false;
        tutorial().SwitchState(stage);
    }

    // Presses the one button called `name` on the screen `root`.
    void Tap(engine::GameObject& root, const std::string& name) {
        // The click is invoked directly, with no raycast and no check that the button is active. A
        // failed assertion here leaves only this helper, so the calling test carries on.
        const auto found = AllNamed(root, name);
        ASSERT_EQ(found.size(), 1u) << root.name() << "/" << name;
        engine::Button* button = found[0]->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        button->onClick.Invoke();
    }

    // Counts exact name matches since the log was last cleared.
    int Sent(const char* event) {
        int n = 0;
        for (const auto& e : sdk().events())
            n += e.name == event;
        return n;
    }

    std::vector<game::PopupMenu*> AllPopups() {
        return {menus().autoTapPopup.get(),   menus().balloonPopup.get(),
                menus().levelUpPopup.get(),   menus().rewardPopup.get(),
                menus().mapUnlockPopup.get(), menus().battleConfirmPopup.get()};
    }
};

// Both starting values matter: a popup that simply switched handling on when closed would pass
// with `before` true and fail with it false.
TEST_F(PopupsTest, EveryPopupHoldsCameraHandlingOffWhileOpenAndCloseRestoresWhatItFound) {
    for (game::PopupMenu* popup : AllPopups()) {
        for (bool before : {true, false}) {
            const std::string what = popup->gameObject().name() + (before ? " on" : " off");
            menus().CameraHandle(before);
            popup->gameObject().SetActive(true);
            EXPECT_FALSE(menus().CameraHandleEnabled()) << what;
            Tap(popup->gameObject(), "Close");
            EXPECT_FALSE(popup->gameObject().activeSelf()) << what;
            EXPECT_EQ(menus().CameraHandleEnabled(), before) << what;
        }
    }
}

// Map05 is the balloon step. The last case has the same stage with the tutorial already viewed,
// and there Close works again, so the stage alone does not hold a popup open.
TEST_F(PopupsTest, OnlyTheTutorialBalloonStepHoldsPopupsOpen) {
    struct Case {
        bool viewed;
        States stage;
        bool closes;
    };
    for (const Case& c : {Case{false, States::Map05, false}, Case{false, States::Map04, true},
                          Case{false, States::Map06, true}, Case{true, States::Map05, true}}) {
        tutorial().SwitchState(c.stage);
        state().TutorialViewed = c.viewed;
        for (game::PopupMenu* popup : AllPopups()) {
            popup->gameObject().SetActive(true);
            Tap(popup->gameObject(), "Close");
            EXPECT_EQ(popup->gameObject().activeSelf(), !c.closes)
                << popup->gameObject().name() << " state " << static_cast<int>(c.stage);
            // In the holding case Close leaves the popup open, so it is put away by hand before
            // the next one is tried.
            popup->gameObject().SetActive(false);
        }
    }
}

TEST_F(PopupsTest, TutorialBalloonIsFreeGrantedAtOnceAndClosesItsPopup) {
    state().Level = 3;
    const int amount = 301;  // the balloon of level 3
    InTutorial(States::Map04);
    // Showing the popup is itself a tutorial step: it moves Map04 on to Map05, the stage in which
    // Close is ignored.
    menus().DisplayBalloonPopup();
    EXPECT_EQ(balloon().getIt->text, "Free");
    EXPECT_EQ(balloon().moneyValue->text, std::to_string(amount));
    EXPECT_EQ(tutorial().State(), States::Map05);

    Tap(balloon().gameObject(), "Close");  // only the balloon ends this step
    EXPECT_TRUE(balloon().gameObject().activeSelf());

    const int money = state().Money;
    // One press advances the tutorial, closes this popup, pays the amount and opens the reward
    // popup, all without a frame or a video in between. Both the click and the purchase are
    // logged.
    Tap(balloon().gameObject(), "BalloonClicked");
    EXPECT_EQ(tutorial().State(), States::Map06);
    EXPECT_FALSE(balloon().gameObject().activeSelf());
    EXPECT_EQ(state().Money, money + amount);
    EXPECT_TRUE(menus().rewardPopup->gameObject().activeSelf());
    EXPECT_EQ(Sent(SC::AnalyticsEventClickBalloon), 1);
    EXPECT_EQ(Sent(SC::AnalyticsEventBuyBalloon), 1);
}

TEST_F(PopupsTest, RewardPopupBalloonInTheTutorialGrantsWithoutAPurchaseEvent) {
    auto& reward = static_cast<game::RewardPopupMenu&>(*menus().rewardPopup);
    InTutorial(States::Map05);
    reward.gameObject().SetActive(true);
    const int money = state().Money;
    // Called on the menu itself, since the subject is this popup's own handler. The money arrives
    // as it does from the balloon popup, but only the click is logged.
    reward.BalloonClicked();
    EXPECT_EQ(tutorial().State(), States::Map06);
    EXPECT_EQ(state().Money, money + 101);  // the balloon of level 1
    EXPECT_EQ(Sent(SC::AnalyticsEventBuyBalloon), 0);
    EXPECT_EQ(Sent(SC::AnalyticsEventClickBalloon), 1);
}

// Here the press only asks for a video. The click is logged and the popup closes, while the money
// and the purchase event have to wait until a video has been watched.
TEST_F(PopupsTest, BalloonOutsideTheTutorialAsksForAVideoAndGrantsNothingYet) {
    menus().DisplayBalloonPopup();
    EXPECT_EQ(balloon().getIt->text, "Get it");
    const int money = state().Money;
    Tap(balloon().gameObject(), "BalloonClicked");
    EXPECT_FALSE(balloon().gameObject().activeSelf());
    EXPECT_EQ(state().Money, money);
    EXPECT_EQ(Sent(SC::AnalyticsEventClickBalloon), 1);
    EXPECT_EQ(Sent(SC::AnalyticsEventBuyBalloon), 0);
}

TEST_F(PopupsTest, EachBalloonButtonIsLiveOnlyWhileItsScreenIs) {
    // Counts the buttons that are active along with all their parents; the others stay in the tree
    // and are found by name all the same.
    auto live = [&] {
        int n = 0;
        for (engine::GameObject* go : AllNamed(canvas(), "BalloonClicked"))
            n += go->activeInHierarchy();
        return n;
    };
    EXPECT_EQ(live(), 0);
    menus().DisplaySpecialOfferMenu();
    EXPECT_EQ(live(), 1);
    Tap(menus().specialOfferMenu->gameObject(), "BalloonClicked");
    EXPECT_TRUE(balloon().gameObject().activeSelf());
    // The popup opens over the offer menu without hiding it, so both buttons are live.
    EXPECT_EQ(live(), 2);
    Tap(balloon().gameObject(), "Close");
    // Close removed only the popup; going back is what leaves the offer menu.
    menus().OnBack();
    EXPECT_EQ(menus().VisibleMenuName(), "mainMenu");
    EXPECT_EQ(live(), 0);
}

TEST_F(PopupsTest, IslandBalloonOpensItsPopupOnlyForAPressOnTheWorld) {
    game::SpecialOfferMenu& target = *menus().specialOfferMenu;
    // A graphic in the press raycast marks the press as landing on the interface. The default
    // event data has none, which makes it a press on the world.
    engine::PointerEventData onInterface;
    onInterface.pointerPressRaycast.graphic = balloon().getIt.get();
    target.OnPointerDown(onInterface);
    EXPECT_FALSE(balloon().gameObject().activeSelf());

    target.OnPointerDown(engine::PointerEventData{});
    EXPECT_TRUE(balloon().gameObject().activeSelf());
}

TEST_F(PopupsTest, LoseConversationTakesTwoPressesThenMovesTheTutorialOnAndGoes) {
    state().BattleTutorialViewed = true;
    tutorial().SwitchState(States::Battle03);
    const auto found = AllNamed(canvas(), "loseConversation");
    ASSERT_EQ(found.size(), 1u);
    engine::GameObject& lose = *found[0];
    lose.SetActive(true);
    // This tracks the object's life, because `lose` must not be touched once the object is
    // destroyed. The second press hides the conversation at once, and it is gone after the next
    // frame.
    engine::Ref<engine::GameObject> alive(&lose);
    engine::GameObject& complain = *AllNamed(lose, "complain").at(0);
    engine::GameObject& explain = *AllNamed(lose, "explain").at(0);
    EXPECT_TRUE(complain.activeSelf());
    EXPECT_FALSE(explain.activeSelf());
    EXPECT_FALSE(menus().CameraHandleEnabled());

    // A press anywhere on it, here on the page shown, reaches the conversation.
    auto press = [](engine::GameObject& on) {
        // The search climbs from the pressed page to the parent that handles the press.
        engine::GameObject* handler =
            engine::ui::FindEventHandler<engine::IPointerDownHandler>(&on);
        ASSERT_NE(handler, nullptr);
        engine::ui::ExecuteEvent<engine::IPointerDownHandler>(
            *handler, [](engine::IPointerDownHandler& h) { h.OnPointerDown({}); });
    };
    press(complain);
    EXPECT_FALSE(complain.activeSelf());
    EXPECT_TRUE(explain.activeSelf());
    EXPECT_TRUE(lose.activeSelf());
    EXPECT_EQ(tutorial().State(), States::Battle03);

    press(explain);
    EXPECT_EQ(tutorial().State(), States::Battle04);
    EXPECT_FALSE(lose.activeSelf());
    Frames(1);
    EXPECT_FALSE(alive.alive());
}

// Rewarded videos from the ad network's test mode: what each button asks for is what its
// watched video grants, named by the purchase event: the matching column of the offers row of
// the player's level.
TEST_F(PopupsTest, EachOfferButtonAsksForItsRewardOfThePlayersLevel) {
    // Each row names the screen, the button on it, how to open it, the expected purchase event and
    // the reward at two levels.
    struct Case {
        std::string screen;
        std::string button;
        std::function<void(game::MenuManager&)> open;
        const char* purchase;
        int atLevel2, atLevel7;  // what the offers table grants
    };
    auto offers = [](game::MenuManager& m) { m.DisplaySpecialOfferMenu(); };
    const std::vector<Case> cases = {
        {"specialOfferMenu", "RandomGiftClicked", offers, SC::AnalyticsEventBuyRandom, 202, 702},
        {"specialOfferMenu", "HappyTimeClicked", offers, SC::AnalyticsEventBuyHappyTime, 62, 67},
        {"autoTapPopup", "AutoTapClicked", [](game::MenuManager& m) { m.DisplayAutoTapPopup(); },
         SC::AnalyticsEventBuyAutotap, 12, 17},
        {"balloonPopup", "BalloonClicked", [](game::MenuManager& m) { m.DisplayBalloonPopup(); },
         SC::AnalyticsEventBuyBalloon, 201, 701},
    };
    // The rewards differ by row and by column, so a wrong level or a wrong offer shows in the
    // number. The balloon gives 201 at level 2 and 701 at level 7, while the random gift gives 202
    // and 702.
    for (int level : {2, 7}) {
        for (const Case& c : cases) {
            const std::string what = c.button + " level " + std::to_string(level);
            // Every case gets a fresh runtime, so no video, popup or event carries over. The ad
            // network must be fetched after this, as it belongs to the new runtime.
            MakeRuntime();
            StartReturningPlayer();
            engine::AdNetwork& ads = runtime->GetService<engine::AdNetwork>();
            Frames(1);
            Seconds(ads.loadSeconds() + 0.5);  // the first video loads
            state().Level = level;
            c.open(menus());
            const auto screens = AllNamed(canvas(), c.screen);
            ASSERT_EQ(screens.size(), 1u) << c.screen;
            sdk().ClearEvents();
            Tap(*screens[0], c.button);
            // The video runs its full length, with half a second to spare, before it is closed.
            // The frames after that give the reward time to reach the game.
            Seconds(ads.videoSeconds() + 0.5);
            ads.Close();
            Frames(3);
            std::vector<engine::AnalyticsEvent> bought;
            // Collects every event whose name starts with "buy_", not just the expected one. A
            // wrong or second purchase therefore fails the checks below instead of going
            // unnoticed.
            for (const auto& e : sdk().events())
                if (e.name.rfind("buy_", 0) == 0)
                    bought.push_back(e);
            ASSERT_EQ(bought.size(), 1u) << what;
            EXPECT_EQ(bought[0].name, c.purchase) << what;
            const auto& params = bought[0].params;
            auto result = std::find_if(params.begin(), params.end(), [](const auto& p) {
                return p.first == SC::AnalyticsParamResult;
            });
            ASSERT_NE(result, params.end()) << what;
            EXPECT_EQ(result->second, level == 2 ? c.atLevel2 : c.atLevel7) << what;
        }
    }
}

}  // namespace
