#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Screen.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/UI.h"
#include "game/ads/GameAdsManager.h"
#include "game/data/UserLevel.h"
#include "game/plants/Currency.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/Menu.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/SettingMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/SpecialOfferMenu.h"

using game::GameTutorialManager;
using game::MenuManager;
using States = game::GameTutorialManager::States;

namespace {

using game::testing::EnsurePanZoom;

// A returning player on the map: the main menu is up and the camera handles gestures.
class MenuManagerTest : public game::testing::GameTest {
  protected:
    // The offers table is filled in before the base set-up and the start, so the game comes up
    // with it. The pan and zoom handling is ensured last because it needs the hub, which exists
    // once the game has started.
    void SetUp() override {
        tables["Ads"] = game::testing::DistinctOffers();
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
        EnsurePanZoom(hub());
    }

    MenuManager& menus() { return *hub().MenuManager(); }
    GameTutorialManager& tutorial() { return *hub().GameTutorialManager(); }

    // The full-screen menus whose objects are active.
    std::vector<std::string> ActiveMenus() {
        // Listed in a fixed order, main menu first. Comparing the result with a single name
        // therefore also proves that the other three are hidden.
        std::vector<std::string> names;
        for (game::Menu* m : std::initializer_list<game::Menu*>{
                 menus().mainMenu.get(), menus().shopMenu.get(), menus().settingMenu.get(),
                 menus().specialOfferMenu.get()})
            if (m->gameObject().activeSelf())
                names.push_back(m->gameObject().name());
        return names;
    }
};

using Names = std::vector<std::string>;

// Nothing is reset between the rows, so each display also has to close the menu that the row
// before left open.
TEST_F(MenuManagerTest, EachDisplayShowsOnlyItsMenuAndSetsCameraHandling) {
    struct Case {
        const char* menu;
        std::function<void(MenuManager&)> open;
        bool camera;
    };
    const Case cases[] = {
        {"shopMenu", [](MenuManager& m) { m.DisplayShopMenu(true); }, false},
        {"settingMenu", [](MenuManager& m) { m.DisplaySettingMenu(); }, false},
        {"specialOfferMenu", [](MenuManager& m) { m.DisplaySpecialOfferMenu(); }, false},
        {"mainMenu", [](MenuManager& m) { m.DisplayMainMenu(); }, true},
        {"mainMenu", [](MenuManager& m) { m.DisplayMainMenu(); }, true},  // again: still one
    };
    for (const Case& c : cases) {
        c.open(menus());
        EXPECT_EQ(ActiveMenus(), Names{c.menu}) << c.menu;
        EXPECT_TRUE(menus().HasOpenMenu()) << c.menu;
        EXPECT_EQ(menus().CameraHandleEnabled(), c.camera) << c.menu;
    }
}

TEST_F(MenuManagerTest, HidingEveryMenuKeepsTheLastOneForTheBackControl) {
    menus().DisplayShopMenu(true);
    menus().CloseCurrentMenu();
    EXPECT_TRUE(ActiveMenus().empty());
    EXPECT_FALSE(menus().HasOpenMenu());
    // Closing hides the shop but does not forget it. The back control relies on this, as it asks
    // the current menu where to go.
    EXPECT_EQ(menus().CurrentMenu(), menus().shopMenu.get());

    menus().OnBack();  // the shop's back: the map
    EXPECT_EQ(ActiveMenus(), Names{"mainMenu"});
    EXPECT_TRUE(menus().CameraHandleEnabled());
}

TEST_F(MenuManagerTest, MainMenuBackDoesNothing) {
    menus().OnBack();
    EXPECT_EQ(ActiveMenus(), Names{"mainMenu"});
}

TEST_F(MenuManagerTest, TimedPopupsCloseAfterFiveSecondsRestoringCameraHandling) {
    struct Case {
        const char* popup;
        std::function<void(MenuManager&)> open;
        bool cameraBefore;
    };
    const std::vector<Case> cases = {
        {"levelUpPopup", [](MenuManager& m) { m.DisplayLevelUpPopup(); }, true},
        {"levelUpPopup", [](MenuManager& m) { m.DisplayLevelUpPopup(); }, false},
        {"rewardPopup", [](MenuManager& m) { m.DisplayRewardPopup(250); }, true},
        {"rewardPopup", [](MenuManager& m) { m.DisplayRewardPopup(250); }, false},
        {"mapUnlockPopup", [](MenuManager& m) { m.DisplayMapUnlockPopup(); }, true},
        {"mapUnlockPopup", [](MenuManager& m) { m.DisplayMapUnlockPopup(); }, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.popup) + (c.cameraBefore ? " on" : " off");
        menus().CameraHandle(c.cameraBefore);
        c.open(menus());
        EXPECT_EQ(menus().OpenPopupNames(), Names{c.popup}) << what;
        EXPECT_FALSE(menus().CameraHandleEnabled()) << what;
        EXPECT_EQ(ActiveMenus(), Names{"mainMenu"}) << what;  // popups leave the menu alone
        Seconds(4.9);
        EXPECT_EQ(menus().OpenPopupNames(), Names{c.popup}) << what;
        Seconds(0.2);
        EXPECT_TRUE(menus().OpenPopupNames().empty()) << what;
        EXPECT_EQ(menus().CameraHandleEnabled(), c.cameraBefore) << what;
        // The interstitial a map unlock asks for comes and goes before the next case.
        Seconds(2.5);
        if (auto& net = runtime->GetService<engine::AdNetwork>();
            net.showing() != engine::AdNetwork::Showing::None)
            net.Close();
        Frames(1);
    }
}

// A timed popup stays its five seconds in sight: the time it spends under a popup drawn over
// it, or under an ad, does not count. Before, a level-up that came while the balloon's popup
// was open closed unseen under it (and under the reward that followed), its reward paid.
TEST_F(MenuManagerTest, TimedPopupsStayFiveSecondsInSight) {
    auto& net = runtime->GetService<engine::AdNetwork>();
    Seconds(1.0);  // the first video is loaded
    struct Case {
        const char* name;
        std::function<void()> cover, uncover;
    };
    const Case cases[] = {
        {"the balloon's popup", [&] { menus().DisplayBalloonPopup(); },
         [&] { menus().balloonPopup->Close(); }},
        {"a rewarded video", [&] { hub().GameAdsManager()->ShowRewardedVideo("balloon", 100); },
         [&] {
             net.Close();
             Frames(1);
             if (menus().rewardPopup->gameObject().activeSelf())  // what the video earned
                 menus().rewardPopup->Close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& levelUp = menus().levelUpPopup->gameObject();
        c.cover();
        Frames(1);
        menus().DisplayLevelUpPopup();
        ASSERT_TRUE(levelUp.activeSelf());
        EXPECT_TRUE(menus().levelUpPopup->Covered());
        Seconds(7.0);
        EXPECT_TRUE(levelUp.activeSelf()) << "closed unseen";
        c.uncover();
        Frames(1);
        EXPECT_FALSE(menus().levelUpPopup->Covered());
        Seconds(4.8);
        EXPECT_TRUE(levelUp.activeSelf()) << "closed before it was seen five seconds";
        Seconds(0.3);
        EXPECT_FALSE(levelUp.activeSelf());
        ASSERT_TRUE(menus().OpenPopupNames().empty());
    }
}

// Amounts of money go through the money format of the head-up display, as in the shop.
TEST_F(MenuManagerTest, TimedPopupsShowTheirValueInTheMoneyFormat) {
    // The popup shows the level just reached, 7, while the reward beside it is looked up for level
    // 6.
    state().Level = 7;
    menus().DisplayLevelUpPopup();
    EXPECT_EQ(menus().levelUpPopup->gameObject().GetComponentInChildren<engine::Text>()->text, "7");
    // The level-up paid the reward of the level left.
    ASSERT_TRUE(menus().levelUpReward) << "authored object levelUpReward missing";
    EXPECT_TRUE(menus().levelUpReward->gameObject().activeInHierarchy());
    EXPECT_EQ(menus().levelUpReward->text,
              "+" + game::Currency::KiloFormat(game::UserLevelDatabase::GetUserLevel(6).Reward));
    // The manager holds the popup as its base type. The cast is unchecked, so it depends on the
    // authored object really being a RewardPopupMenu.
    auto& reward = static_cast<game::RewardPopupMenu&>(*menus().rewardPopup);
    // 999 and 1500 are written out, the latter with a separator. The larger amounts lose their
    // last three digits without rounding: 17800 gives 17K and 1234567 gives 1,234K.
    for (const auto& [amount, text] : {std::pair{1500, "1,500"}, std::pair{17800, "17K"},
                                       std::pair{999, "999"}, std::pair{1234567, "1,234K"}}) {
        // The popup is still open from the amount before, so displaying it again has to refresh
        // its texts.
        menus().DisplayRewardPopup(amount);
        EXPECT_EQ(reward.moneyValue->text, text);
        // The outline is a text of its own behind the value; if it lagged, the old amount would
        // show through.
        EXPECT_EQ(reward.moneyOutline->text, text);
    }
}

TEST_F(MenuManagerTest, BalloonPopupShowsItsOfferInTheMoneyFormatWithTheVideoMark) {
    // The distinct offers give level n a balloon of 100n + 1.
    state().Level = 10;
    // Level 10 gives 100 times 10 plus 1, which is 1001 and long enough to need the separator. The
    // level has to be set before the popup opens.
    menus().DisplayBalloonPopup();
    auto& balloon = static_cast<game::BalloonPopupMenu&>(*menus().balloonPopup);
    EXPECT_EQ(balloon.moneyValue->text, "1,001");
    EXPECT_EQ(balloon.getIt->text, "Get it");
    ASSERT_TRUE(balloon.videoBadge) << "authored object videoBadge missing";
    EXPECT_TRUE(balloon.videoBadge->activeInHierarchy());
    // The tutorial's free balloon plays no video, so it has no mark.
    balloon.GetIt(game::BalloonPopupMenu::Free);
    EXPECT_FALSE(balloon.videoBadge->activeSelf());
}

TEST_F(MenuManagerTest, MapUnlockAsksForAnInterstitialSevenSecondsAfterOpening) {
    game::GameAdsManager& ads = *hub().GameAdsManager();
    // Requests are counted from here, so any made during the start do not matter.
    const int before = ads.InterstitialShowRequests();
    menus().DisplayMapUnlockPopup();
    Seconds(1.0);
    menus().mapUnlockPopup->Close();  // the player closes it early: the advert still comes
    // 1.0 and 5.9 s make 6.9 s since the opening, just short of seven. The 0.2 s that follow take
    // it to 7.1.
    Seconds(5.9);
    EXPECT_EQ(ads.InterstitialShowRequests(), before);
    Seconds(0.2);
    EXPECT_EQ(ads.InterstitialShowRequests(), before + 1);
    // A longer wait shows that the request is made once and does not repeat.
    Seconds(10.0);
    EXPECT_EQ(ads.InterstitialShowRequests(), before + 1);
}

TEST_F(MenuManagerTest, BattleConfirmationShowsTheRequiredLevelInItsColour) {
    // The shipped levels' first level for island 1.
    const int required = game::UserLevelDatabase::GetLevelToUnlockMap(1);
    // Makes sure that required - 1 below is still a real level, at least 1.
    ASSERT_GT(required, 1);
    // Colours are written as 0 to 255 and scaled to the 0 to 1 range of the text's colour.
    const glm::vec4 red = glm::vec4(255, 0, 94, 255) / 255.0f;
    const glm::vec4 green = glm::vec4(58, 255, 0, 255) / 255.0f;
    struct Case {
        int level;
        glm::vec4 colour;
    };
    // The level below, the level itself and the level above: reaching the required level exactly
    // already counts as enough, so it shows green and no warning.
    for (const Case& c :
         {Case{required - 1, red}, Case{required, green}, Case{required + 1, green}}) {
        state().Level = c.level;
        menus().DisplayBattleConfirmPopup();
        EXPECT_TRUE(menus().battleConfirmPopup->gameObject().activeSelf());
        EXPECT_EQ(menus().battleLevelInfo->text, "Require Level " + std::to_string(required));
        EXPECT_EQ(menus().battleLevelInfo->color, c.colour) << c.level;
        // Below the level the fight is still offered, and the player is told it is lost.
        ASSERT_TRUE(menus().battleWarning) << "authored object battleWarning missing";
        EXPECT_EQ(menus().battleWarning->activeInHierarchy(), c.level < required) << c.level;
        EXPECT_EQ(menus().battleWarning->GetComponent<engine::Text>()->text,
                  "Your level is too low: you will lose");
    }
}

// Escape in the window app: on the map it asks first, a second Escape takes the question
// back; elsewhere it is the back control.
TEST_F(MenuManagerTest, BackOnTheMapAsksWhetherToQuitElsewhereGoesBack) {
    ASSERT_TRUE(menus().quitConfirmPopup) << "authored object quitConfirmPopup missing";
    engine::GameObject& quit = menus().quitConfirmPopup->gameObject();
    // The first call opens the question, the second closes it, and camera handling goes off and on
    // with it.
    menus().BackOrAskToQuit();
    EXPECT_TRUE(quit.activeSelf());
    EXPECT_FALSE(menus().CameraHandleEnabled());
    menus().BackOrAskToQuit();
    EXPECT_FALSE(quit.activeSelf());
    EXPECT_TRUE(menus().CameraHandleEnabled());
    // Asking and taking the question back must not end the game; that takes the confirm button.
    EXPECT_FALSE(runtime->quitRequested());

    // With a popup over the map, or another menu up, it does not ask.
    menus().DisplayBattleConfirmPopup();
    menus().BackOrAskToQuit();
    EXPECT_FALSE(quit.activeSelf());
    menus().battleConfirmPopup->Close();
    // With the shop up, the same call acts as the shop's back control, which leads to the map and
    // not to the question.
    menus().DisplayShopMenu(false);
    menus().BackOrAskToQuit();
    EXPECT_FALSE(quit.activeSelf());
    EXPECT_EQ(ActiveMenus(), Names{"mainMenu"});

    // The plain back control on the map still does nothing.
    menus().OnBack();
    EXPECT_FALSE(quit.activeSelf());

    menus().BackOrAskToQuit();
    // Clicks the real button under the popup, so the way from the button to the quit request is
    // covered as well.
    game::testing::ClickBelow(quit, "ConfirmQuit");
    EXPECT_TRUE(runtime->quitRequested());
}

// Escape over a popup does what the popup's close control does, to the topmost one first; a
// popup without one (welcome back) stays, and the map does not ask to quit under it.
TEST_F(MenuManagerTest, BackClosesTheTopmostPopupThatHasACloseControl) {
    engine::GameObject& quit = menus().quitConfirmPopup->gameObject();
    struct Case {
        const char* name;
        std::function<void(MenuManager&)> open;
    };
    const Case cases[] = {
        {"autoTapPopup", [](MenuManager& m) { m.DisplayAutoTapPopup(); }},
        {"balloonPopup", [](MenuManager& m) { m.DisplayBalloonPopup(); }},
        {"levelUpPopup", [](MenuManager& m) { m.DisplayLevelUpPopup(); }},
        {"rewardPopup", [](MenuManager& m) { m.DisplayRewardPopup(250); }},
        {"mapUnlockPopup", [](MenuManager& m) { m.DisplayMapUnlockPopup(); }},
        {"battleConfirmPopup", [](MenuManager& m) { m.DisplayBattleConfirmPopup(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(menus());
        // Guards the check that follows: the popup must really be open, and nothing may be left
        // over from the row before.
        ASSERT_EQ(menus().OpenPopupNames(), Names{c.name});
        menus().BackOrAskToQuit();
        EXPECT_TRUE(menus().OpenPopupNames().empty());
        EXPECT_FALSE(quit.activeSelf());
    }

    menus().DisplayBattleConfirmPopup();
    menus().DisplayLevelUpPopup();  // drawn over the battle question
    // Two popups are open, and one Escape closes just the upper one. The battle question needs a
    // second Escape.
    menus().BackOrAskToQuit();
    EXPECT_EQ(menus().OpenPopupNames(), Names{"battleConfirmPopup"});
    menus().BackOrAskToQuit();
    EXPECT_TRUE(menus().OpenPopupNames().empty());

    menus().DisplaySettingMenu();
    // Switched on directly, not through the settings menu's own control. Escape must still find
    // it, close it and leave the settings menu beneath it open.
    menus().settingMenu->resetConfirmPopup->gameObject().SetActive(true);
    menus().BackOrAskToQuit();
    EXPECT_FALSE(menus().settingMenu->resetConfirmPopup->gameObject().activeSelf());
    EXPECT_EQ(ActiveMenus(), Names{"settingMenu"});
    menus().DisplayMainMenu();

    menus().welcomeBackPopup->gameObject().SetActive(true);
    menus().BackOrAskToQuit();
    EXPECT_EQ(menus().OpenPopupNames(), Names{"welcomeBackPopup"});
    EXPECT_FALSE(quit.activeSelf());
    // Escape cannot close this popup, so it is hidden by hand; otherwise it would still be among
    // the open names checked at the end.
    menus().welcomeBackPopup->gameObject().SetActive(false);

    // In the tutorial's balloon step only taking the balloon closes it, Escape included.
    state().TutorialViewed = false;
    // The flag above has to be false for this step to hold popups open, and the step has to be set
    // before the back control is tried.
    tutorial().SwitchState(States::Map05);
    menus().DisplayRewardPopup(10);
    menus().BackOrAskToQuit();
    EXPECT_EQ(menus().OpenPopupNames(), Names{"rewardPopup"});
    EXPECT_FALSE(quit.activeSelf());
}

// The browser's back is the window's Escape without the quit question: it closes the topmost
// popup and goes back from a menu, and on the map with nothing over it does nothing.
TEST_F(MenuManagerTest, TheBrowsersBackIsEscapeWithNothingToQuit) {
    engine::GameObject& quit = menus().quitConfirmPopup->gameObject();
    menus().Back();
    EXPECT_FALSE(quit.activeSelf());
    EXPECT_TRUE(menus().OpenPopupNames().empty());
    EXPECT_EQ(ActiveMenus(), Names{"mainMenu"});

    menus().DisplayBattleConfirmPopup();
    menus().DisplayLevelUpPopup();  // drawn over the battle question
    menus().Back();
    EXPECT_EQ(menus().OpenPopupNames(), Names{"battleConfirmPopup"});
    menus().Back();
    EXPECT_TRUE(menus().OpenPopupNames().empty());

    menus().DisplayShopMenu(false);
    menus().Back();
    EXPECT_EQ(ActiveMenus(), Names{"mainMenu"});
    EXPECT_FALSE(quit.activeSelf());
}

// A rewarded video covers the map: Escape under it neither asks to quit nor closes anything.
TEST_F(MenuManagerTest, BackWhileAnAdShowsLeavesTheGameAsItIs) {
    auto& net = runtime->GetService<engine::AdNetwork>();
    Seconds(1.0);  // the first video is loaded
    hub().GameAdsManager()->ShowRewardedVideo("balloon", 100);
    Frames(1);
    // Without a video really on screen the checks below would prove nothing about it.
    ASSERT_EQ(net.showing(), engine::AdNetwork::Showing::RewardedVideo);
    menus().BackOrAskToQuit();
    EXPECT_FALSE(menus().quitConfirmPopup->gameObject().activeSelf());
    EXPECT_EQ(net.showing(), engine::AdNetwork::Showing::RewardedVideo);
    // With the video gone the same call asks again, which shows that the video was what held it
    // back.
    net.Close();
    Frames(1);
    menus().BackOrAskToQuit();
    EXPECT_TRUE(menus().quitConfirmPopup->gameObject().activeSelf());
}

// The two conversations after the tutorial's lost battle cover the map: Escape there is a back
// control with nothing to go back to, it neither asks to quit nor moves the conversation on.
TEST_F(MenuManagerTest, BackDuringTheLostBattleConversationsDoesNotAskWhetherToQuit) {
    ASSERT_TRUE(menus().quitConfirmPopup) << "authored object quitConfirmPopup missing";
    engine::GameObject& quit = menus().quitConfirmPopup->gameObject();
    // Puts the tutorial straight into the lost battle's step, which brings up the first
    // conversation.
    tutorial().SwitchState(States::Battle03);
    const engine::Ref<engine::GameObject> lose = tutorial().loseConversation;
    ASSERT_TRUE(lose) << "authored object loseConversation missing";
    ASSERT_TRUE(lose->activeInHierarchy());
    auto* pages = lose->GetComponent<game::BattleLoseConvension>();
    ASSERT_NE(pages, nullptr);
    // The main menu is active underneath, which is exactly the situation where Escape would
    // otherwise ask whether to quit.
    ASSERT_EQ(ActiveMenus(), Names{"mainMenu"});  // the map is under it

    menus().BackOrAskToQuit();
    EXPECT_FALSE(quit.activeSelf());
    // Pages count from 0, so this is still the first one: Escape must not turn the page as a tap
    // does.
    EXPECT_EQ(pages->CurrentStep(), 0);
    EXPECT_EQ(tutorial().State(), States::Battle03);
    pages->OnPointerDown({});  // its second page
    menus().BackOrAskToQuit();
    EXPECT_FALSE(quit.activeSelf());
    EXPECT_EQ(pages->CurrentStep(), 1);
    // A tap on the second page ends the conversation and moves the tutorial on to Battle04.
    pages->OnPointerDown({});
    ASSERT_EQ(tutorial().State(), States::Battle04);

    Seconds(1.1);  // the final conversation shows
    // A Ref and not a raw pointer, because the object is destroyed later in this test and the Ref
    // then reads false.
    const engine::Ref<engine::GameObject> final = tutorial().finalConversation;
    ASSERT_TRUE(final) << "authored object finalConversation missing";
    ASSERT_TRUE(final->activeInHierarchy());
    menus().BackOrAskToQuit();
    Frames(1);
    EXPECT_FALSE(quit.activeSelf());
    EXPECT_EQ(tutorial().State(), States::Battle04);
    EXPECT_TRUE(final->activeInHierarchy());

    // Once it is gone the map asks again.
    ClickAt({540.0f, 960.0f});
    ASSERT_EQ(tutorial().State(), States::Empty);
    // The click changes the tutorial's state at once, but the object goes a little later, so time
    // has to pass before checking that it is destroyed.
    Seconds(0.6);
    ASSERT_FALSE(final);
    menus().BackOrAskToQuit();
    EXPECT_TRUE(quit.activeSelf());
}

TEST_F(MenuManagerTest, ANoticeShowsItsTextThenGoesANewerOneLastingItsOwnTime) {
    ASSERT_TRUE(menus().notice) << "authored object notice missing";
    menus().DisplayNotice("first");
    EXPECT_TRUE(menus().notice->activeInHierarchy());
    EXPECT_EQ(menus().noticeText->text, "first");
    Seconds(2.0);
    menus().DisplayNotice("second");
    Seconds(1.0);  // the first one's time is up, not the second's
    EXPECT_TRUE(menus().notice->activeInHierarchy());
    EXPECT_EQ(menus().noticeText->text, "second");
    Seconds(1.6);
    EXPECT_FALSE(menus().notice->activeInHierarchy());
}

// Opening the question advances the tutorial by one step in a single case: it stands at Battle01
// and the battle tutorial has not been viewed. The other rows break one of these two conditions
// and must leave the state alone.
TEST_F(MenuManagerTest, BattleConfirmationMovesTheTutorialOnOnlyFromItsBattleStep) {
    struct Case {
        States from;
        bool battleTutorialViewed;
        States to;
    };
    const Case cases[] = {
        {States::Battle01, false, States::Battle02},
        {States::Empty, false, States::Empty},  // one more step would restart the introduction
        {States::Map08, false, States::Map08},
        {States::Battle01, true, States::Battle01},
    };
    for (const Case& c : cases) {
        tutorial().SwitchState(c.from);
        // Set for every row, since the value would otherwise carry over from the row before.
        state().BattleTutorialViewed = c.battleTutorialViewed;
        menus().DisplayBattleConfirmPopup();
        // The state is printed as a number, which names the failing row.
        EXPECT_EQ(tutorial().State(), c.to) << static_cast<int>(c.from);
    }
}

TEST_F(MenuManagerTest, AutoTapPopupStaysShutWhileAutoTapRuns) {
    // The time left decides: with 30 s running the popup does not open, and with 0 it does.
    hub().GameAdsManager()->SetAutoTap(30.0f);
    menus().DisplayAutoTapPopup();
    EXPECT_TRUE(menus().OpenPopupNames().empty());

    hub().GameAdsManager()->SetAutoTap(0.0f);
    menus().DisplayAutoTapPopup();
    EXPECT_EQ(menus().OpenPopupNames(), Names{"autoTapPopup"});
}

// Here the popup is closed by an explicit call and not by its timer; what it found on opening must
// come back in the same way.
TEST_F(MenuManagerTest, PopupCloseRestoresCameraHandlingFoundOnOpening) {
    for (bool before : {true, false}) {
        menus().CameraHandle(before);
        menus().DisplayBattleConfirmPopup();
        EXPECT_FALSE(menus().CameraHandleEnabled());
        menus().battleConfirmPopup->Close();
        EXPECT_FALSE(menus().battleConfirmPopup->gameObject().activeSelf());
        EXPECT_EQ(menus().CameraHandleEnabled(), before);
    }
}

TEST_F(MenuManagerTest, PopupsCannotBeClosedInTheTutorialBalloonStep) {
    state().TutorialViewed = false;
    tutorial().SwitchState(States::Map05);
    menus().DisplayRewardPopup(10);
    // In this step the call has no effect, and the popup stays up.
    menus().rewardPopup->Close();
    EXPECT_TRUE(menus().rewardPopup->gameObject().activeSelf());

    state().TutorialViewed = true;  // a viewed tutorial never holds a popup open
    menus().rewardPopup->Close();
    EXPECT_FALSE(menus().rewardPopup->gameObject().activeSelf());
}

TEST_F(MenuManagerTest, BalloonPopupOffersItForFreeInTheTutorialBalloonStep) {
    auto& balloon = static_cast<game::BalloonPopupMenu&>(*menus().balloonPopup);
    menus().DisplayBalloonPopup();
    EXPECT_EQ(balloon.getIt->text, "Get it");
    // Level 1 gives 100 times 1 plus 1.
    EXPECT_EQ(balloon.moneyValue->text, "101");  // the balloon of level 1
    // With the tutorial marked as viewed the close below cannot be refused, so the popup is shut
    // before it is opened again.
    state().TutorialViewed = true;
    balloon.Close();

    tutorial().SwitchState(States::Map04);
    // Opening the popup is itself what moves the tutorial from Map04 to Map05, and the offer turns
    // free with it.
    menus().DisplayBalloonPopup();
    EXPECT_EQ(balloon.getIt->text, "Free");
    EXPECT_EQ(tutorial().State(), States::Map05);
}

// A sliding menu on its own: 64 frames per second keeps the frame time exact in binary.
class AnimatedMenuTest : public ::testing::Test {
  protected:
    // Static because it is called while the rt member is being initialised, before the fixture is
    // complete.
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.logToStderr = false;
        o.logToFile = false;
        return o;
    }

    void SetUp() override {
        // The size comes first because the menu's positions follow from the width: with 1080 the
        // centre is at 540 when shown and at -540 when hidden.
        engine::Screen::SetSize(1080, 1920);
        auto& world = rt.world();
        world.BeginBuild();
        engine::Canvas& canvas = engine::ui::MakeCanvas("Canvas");
        engine::RectTransform& rect = engine::ui::MakeElement("Panel", *canvas.rectTransform());
        menu = &rect.gameObject().AddComponent<game::AnimatedMenu>();
        world.EndBuild();
        host.Frame();
        // Init puts the menu at its hidden place to the left and switches it off, which is the
        // state every test here starts from.
        menu->Init();
    }

    float X() const { return menu->transform().position().x; }

    // Declared above host, which is built from it; members are built in declaration order and
    // destroyed in reverse.
    engine::Runtime rt{Options()};
    engine::HeadlessHost host{rt, 64};
    game::AnimatedMenu* menu = nullptr;
};

TEST_F(AnimatedMenuTest, SlidesInOverPointThreeSecondsAndOutThenHides) {
    EXPECT_FALSE(menu->gameObject().activeSelf());
    // Half a screen width left of the edge, so a panel as wide as the screen is just out of sight.
    EXPECT_NEAR(X(), -540.0f, 1e-3);

    menu->MoveOnscreen();
    EXPECT_TRUE(menu->gameObject().activeSelf());
    host.RunFrames(8);  // 0.125 s of 0.3
    // The slide is linear over a way of 1080. After 8 of 64 frames, 0.125 s, it has covered 450
    // and stands at -90.
    EXPECT_NEAR(X(), -540.0f + 1080.0f * (0.125f / 0.3f), 1e-3);
    // 20 frames in all make 0.3125 s, slightly more than the slide lasts, and the menu must stop
    // at 540 without overshooting.
    host.RunFrames(12);
    EXPECT_NEAR(X(), 540.0f, 1e-3);

    // The object has to stay active while it slides out, or the way back would not be seen; it is
    // switched off on arrival.
    menu->MoveOffscreen();
    host.RunFrames(19);  // 0.296875 s: still on its way out
    EXPECT_TRUE(menu->gameObject().activeSelf());
    host.RunFrames(1);  // 0.3125 s
    EXPECT_FALSE(menu->gameObject().activeSelf());
    EXPECT_NEAR(X(), -540.0f, 1e-3);
}

TEST_F(AnimatedMenuTest, ASlidInMenuFollowsTheScreenWidth) {
    menu->MoveOnscreen();
    // 30 frames are about 0.47 s, so the slide is over and the menu rests before the width
    // changes.
    host.RunFrames(30);
    // An odd width shows the truncation: half of 801 is 400.5, and the menu goes to 400.
    engine::Screen::SetSize(801, 1920);
    host.RunFrames(1);
    EXPECT_NEAR(X(), 400.0f, 1e-3);  // half the width, truncated
}

}  // namespace
