/*
 * Checks the shop menu against a plant table of its own: the carousel and its live preview, the
 * labels, when the purchase button can be used, and the purchase itself. The fixture sets a
 * pending tile, opens the shop and waits until the carousel is filled. Tests then jump to an item,
 * let a frame pass so that labels and buttons follow, and read them. A purchase needs both a
 * pending tile and enough money, and uses the tile up, so a second one needs a new tile. The label
 * functions are static and are tested without a runtime.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/carousel/HorizontalSnapScroll.h"
#include "engine/modelview/UIModelView.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/ui/UI.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/ShopMenu.h"

using States = game::GameTutorialManager::States;

namespace {

using game::testing::EnsurePanZoom;
using game::testing::FindBelow;

// The shop's own table: one level per kind, with a price of each size the shop abbreviates.
constexpr const char* kPlants = R"({
  "1": {"name": "Oak", "Price": 480, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]},
  "2": {"name": "Birch", "Price": 2650, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]},
  "3": {"name": "Maple", "Price": 14000, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]},
  "4": {"name": "Cherry", "Price": 74400, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]},
  "5": {"name": "Palm", "Price": 395000, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]},
  "6": {"name": "Willow", "Price": 2090000, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]},
  "7": {"name": "Pine", "Price": 11100000, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]},
  "8": {"name": "Baobab", "Price": 58700000, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 1}]}
})";

// A returning player who tapped an empty tile of the first island: the shop is open with every
// item in its carousel.
class ShopTest : public game::testing::GameTest {
  protected:
    // The table is written after the base SetUp, which provides the runtime, and before the player
    // starts, so that the catalogue is built from it.
    void SetUp() override {
        GameTest::SetUp();
        runtime->resources().SetText("Plants", kPlants);
        StartReturningPlayer();
        Frames(1);
        EnsurePanZoom(hub());
        TapEmptyTile();
        hub().MenuManager()->DisplayShopMenu(true);
        // The wait grows with the catalogue, one frame for each entry and two more. If the shop is
        // still not ready, the failed assertion in SetUp keeps the test body from running.
        Frames(static_cast<long long>(Catalogue().size()) + 2);
        ASSERT_TRUE(shop().Initialized());
    }

    // Sets the pending build directly, without any input. Tests call it again when an earlier step
    // has used up or cleared the tile.
    void TapEmptyTile() {
        engine::GameObject& ground = hub().LevelManager()->GetIslandBlock(0);
        hub().PlantManager()->SetPendingBuild(game::PlantBuilding{&ground, {3.0f, 0.0f, 3.0f}});
    }

    game::ShopMenu& shop() { return *hub().MenuManager()->shopMenu; }
    engine::HorizontalSnapScroll& carousel() { return *shop().Carousel(); }
    const std::vector<game::PlantSORef>& Catalogue() {
        return hub().PlantManager()->PlantSODatabase();
    }
    // Goes straight to the page, refreshes the buttons by hand and lets one frame pass, so that
    // what a test reads next belongs to the item at this index.
    void ShowItem(int index) {
        carousel().GoToScreen(index, false);
        shop().UpdateButton();
        Frames(1);
    }
    // What a tap on the named control does.
    void Click(const std::string& name) {
        engine::GameObject* go = FindBelow(shop().gameObject(), name);
        ASSERT_NE(go, nullptr) << name;
        engine::Button* button = go->GetComponent<engine::Button>();
        // Invoking onClick directly would skip the conditions a real tap has to meet, so they are
        // checked here. A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(button && button->isActiveAndEnabled() && button->IsInteractable()) << name;
        button->onClick.Invoke();
    }
};

TEST_F(ShopTest, HoldsOneItemPerCatalogueEntryWithItsLastModel) {
    ASSERT_GE(Catalogue().size(), 3u);
    ASSERT_EQ(carousel().ChildCount(), static_cast<int>(Catalogue().size()));
    std::vector<engine::GameObject*> items = carousel().ChildObjects();
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->name(), Catalogue()[i]->objectName);
        auto* view = items[i]->GetComponentInChildren<engine::UIModelView>(true);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->model(), nullptr);
        // The preview shows the last prefab of the kind's list. Names are compared because the
        // model in the view is a separate object from the prefab.
        EXPECT_EQ(view->model()->gameObject().name(), Catalogue()[i]->plantsPrefab.back()->name());
        EXPECT_EQ(view->renderEveryFrame, i == 0) << "only the item shown re-renders";
    }
}

TEST_F(ShopTest, PreviousAndNextStopAtTheEnds) {
    const int last = static_cast<int>(Catalogue().size()) - 1;
    struct Case {
        int index;
        bool previous, next;
    };
    // Both ends and their neighbours, so that an error of one page in either direction shows. The
    // coming-soon entry counts as the last page.
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{last - 1, true, true},
                          Case{last, true, false}}) {
        ShowItem(c.index);
        EXPECT_EQ(shop().previous->interactable, c.previous) << c.index;
        EXPECT_EQ(shop().next->interactable, c.next) << c.index;
    }
}

TEST_F(ShopTest, NextAndPreviousMoveTheCarouselAndTheLivePreview) {
    Click("next");
    // The page number changes with the click, but the live preview is checked only after the
    // carousel has come to rest.
    EXPECT_EQ(carousel().CurrentPage(), 1);
    EXPECT_TRUE(shop().previous->interactable);
    Seconds(0.5);  // the snap comes to rest
    auto items = carousel().ChildObjects();
    EXPECT_FALSE(items[0]->GetComponentInChildren<engine::UIModelView>(true)->renderEveryFrame);
    EXPECT_TRUE(items[1]->GetComponentInChildren<engine::UIModelView>(true)->renderEveryFrame);
    Click("previous");
    EXPECT_EQ(carousel().CurrentPage(), 0);
    EXPECT_FALSE(shop().previous->interactable);
}

TEST_F(ShopTest, ShowsNameAndPriceAndBuysOnlyWhenMoneyCovers) {
    struct Case {
        int index;
        const char* name;
        const char* price;
        int money;
        bool buys;
    };
    // The label cuts the price off, so 58700000 reads 58M, while the button compares the full
    // price. The oak can be bought with exactly 480 and not with 479, and the maple's 14K is not
    // covered by 13999.
    for (const Case& c :
         {Case{0, "Oak", "480", 480, true}, Case{0, "Oak", "480", 479, false},
          Case{1, "Birch", "2,650", 2650, true}, Case{2, "Maple", "14K", 13999, false},
          Case{7, "Baobab", "58M", 58700000, true}}) {
        SCOPED_TRACE(testing::Message() << c.name << " with " << c.money);
        // Ties each row to its catalogue entry, so that a change of order is reported here and not
        // as a wrong name or price.
        ASSERT_EQ(Catalogue()[c.index]->id, c.index + 1);
        ShowItem(c.index);
        state().Money = c.money;
        // The money changed after the item was shown. One frame is enough for the button to
        // follow, without moving the carousel.
        Frames(1);
        EXPECT_EQ(shop().TreeName->text, c.name);
        EXPECT_EQ(shop().Price->text, c.price);
        EXPECT_EQ(shop().Purchase->interactable, c.buys);
    }
}

TEST_F(ShopTest, TheComingSoonEntryCannotBeBought) {
    const int last = static_cast<int>(Catalogue().size()) - 1;
    // The entry without a plant is recognised by its id of -1; the kinds from the table have their
    // position plus one.
    ASSERT_EQ(Catalogue()[last]->id, -1);
    ShowItem(last);
    EXPECT_EQ(shop().TreeName->text, "Coming Soon");
    EXPECT_FALSE(shop().Purchase->gameObject().activeSelf());
    EXPECT_FALSE(shop().Purchase->interactable);
    EXPECT_FALSE(shop().stats->activeSelf()) << "no income for what cannot be bought";
}

TEST_F(ShopTest, ShowsBesideThePriceWhatAKindEarnsAndWhenItPaysBack) {
    // At most two units are shown and the rest is dropped: 14000 s is 3 h 53 min 20 s and reads 3
    // h 53 min. A second unit of zero is left out, so 480 s is 8 min.
    struct Case {
        int index;
        const char* income;
        const char* payback;
    };
    // Every kind of this table earns 1 a second at level 0, so it pays back in `price` seconds.
    for (const Case& c : {Case{0, "+1/s", "8 min"}, Case{1, "+1/s", "44 min 10 s"},
                          Case{2, "+1/s", "3 h 53 min"}, Case{7, "+1/s", "679 d 9 h"}}) {
        ShowItem(c.index);
        EXPECT_TRUE(shop().stats->activeSelf());
        EXPECT_EQ(shop().Income->text, c.income) << c.index;
        EXPECT_EQ(shop().Payback->text, c.payback) << c.index;
    }
}

TEST(ShopLabels, IncomeInTheMoneyFormatAndPaybackRoundedUp) {
    struct Case {
        int32_t price, income;
        const char* incomeText;
        const char* paybackText;
    };
    // Payback is price divided by income, rounded up: 500 / 3 gives 167 s, or 2 min 47 s, and
    // 395000 / 15500 gives 26 s. An income of zero has no payback and shows a dash instead of
    // dividing. The last case is the largest int32 price, where adding the income before dividing
    // would overflow 32 bits.
    for (const Case& c : {Case{500, 10, "+10/s", "50 s"}, Case{500, 3, "+3/s", "2 min 47 s"},
                          Case{395000, 15500, "+15K/s", "26 s"}, Case{0, 10, "+10/s", "0 s"},
                          Case{500, 0, "+0/s", "-"}, Case{2147483647, 1, "+1/s", "24855 d 3 h"}}) {
        EXPECT_EQ(game::ShopMenu::IncomeLabel(c.income), c.incomeText) << c.income;
        EXPECT_EQ(game::ShopMenu::PaybackLabel(c.price, c.income), c.paybackText)
            << c.price << " at " << c.income;
    }
}

TEST_F(ShopTest, TheTutorialPurchaseLocksTheCarousel) {
    hub().GameTutorialManager()->SwitchState(States::Map07);
    Frames(1);
    EXPECT_FALSE(carousel().enabled());
    EXPECT_FALSE(carousel().horizontalScroll);
    EXPECT_FALSE(shop().previous->interactable);
    // This is the check that shows the lock: on the first page previous is off anyway, while next
    // would normally be on.
    EXPECT_FALSE(shop().next->interactable);

    hub().GameTutorialManager()->SwitchState(States::Map08);
    Frames(1);
    EXPECT_TRUE(carousel().enabled());
    EXPECT_TRUE(carousel().horizontalScroll);
}

TEST_F(ShopTest, PurchasePlantsOnThePendingTileAndReturnsToTheMap) {
    ShowItem(1);
    state().Money = 2655;  // the birch costs 2650
    Frames(1);
    Click("Purchase");
    EXPECT_EQ(state().Money, 5);
    // Asserted, not expected, because the next line reads the first plant and must not do so on an
    // empty list.
    ASSERT_EQ(hub().PlantManager()->GetPlants().size(), 1u);
    EXPECT_EQ(hub().PlantManager()->GetPlants()[0]->ID(), Catalogue()[1]->id);
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu");
    EXPECT_TRUE(hub().MenuManager()->CameraHandleEnabled());
    EXPECT_FALSE(hub().PlantManager()->GetPlantBuilding().has_value());

    // Buying again needs a new tile.
    hub().MenuManager()->DisplayShopMenu(true);
    // Enough for two birches, so the missing tile is the only reason left for a refusal.
    state().Money = 5300;
    // Called directly, not through Click, to show that the purchase itself refuses and does not
    // rely on the button's state.
    shop().OnPurchase();
    EXPECT_EQ(state().Money, 5300);
    EXPECT_EQ(hub().PlantManager()->GetPlants().size(), 1u);
}

TEST_F(ShopTest, PurchaseIsRefusedWithoutATileOrWithTooLittleMoney) {
    const int price = 480;  // the oak
    struct Case {
        const char* what;
        bool pending;
        int money;
    };
    // Each case breaks one condition and meets the other: the exact price without a tile, then a
    // tile with one coin too few. Nothing may be paid or planted, and the shop stays open.
    for (const Case& c :
         {Case{"no tile", false, price}, Case{"too little money", true, price - 1}}) {
        if (c.pending)
            TapEmptyTile();
        else
            hub().PlantManager()->SetPendingBuild(std::nullopt);
        state().Money = c.money;
        shop().OnPurchase();
        EXPECT_EQ(state().Money, c.money) << c.what;
        EXPECT_TRUE(hub().PlantManager()->GetPlants().empty()) << c.what;
        EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "shopMenu") << c.what;
    }
}

TEST_F(ShopTest, MapObjectsHideASecondAfterTheShopOpensAndReturnAtOnce) {
    auto& hidden = hub().LevelManager()->MapObjectsToHide;
    ASSERT_FALSE(hidden.empty());
    engine::GameObject& decor = *hidden[0];
    hub().MenuManager()->DisplayMainMenu();
    // Waits out the delayed call from the opening in SetUp, so that the times measured below
    // belong to the second opening alone.
    Seconds(1.1);  // the first opening's call finds the shop hidden and is dropped
    EXPECT_TRUE(decor.activeSelf());
    hub().MenuManager()->DisplayShopMenu(true);
    // 0.9 s is just short of the one-second delay, and the 0.2 s that follow bring it to 1.1 s.
    // The way back is checked without any frame in between.
    Seconds(0.9);
    EXPECT_TRUE(decor.activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(decor.activeSelf());
    Click("OnBack");
    EXPECT_TRUE(decor.activeSelf());
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu");
}

TEST_F(ShopTest, OpenedFromTheMainMenuTheShopOnlyBrowses) {
    hub().MenuManager()->DisplayMainMenu();
    engine::GameObject* entry =
        FindBelow(hub().MenuManager()->mainMenu->gameObject(), "DisplayShopMenu");
    ASSERT_NE(entry, nullptr);
    // Goes through the main menu's own button, so the test also covers which way of opening the
    // shop that button asks for.
    entry->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "shopMenu");
    // Here the button component itself is switched off, which is separate from interactable, the
    // flag that follows the money. Opening the shop for a tile switches it on again.
    EXPECT_FALSE(shop().Purchase->enabled());
    // The price button is off, so the shop says how to buy; not for what cannot be bought.
    Frames(1);
    EXPECT_TRUE(shop().browseHint->activeSelf());
    ShowItem(static_cast<int>(Catalogue().size()) - 1);
    EXPECT_FALSE(shop().browseHint->activeSelf()) << "the coming-soon entry";
    ShowItem(0);
    EXPECT_TRUE(shop().browseHint->activeSelf());

    hub().MenuManager()->DisplayShopMenu(true);  // a tapped tile
    EXPECT_TRUE(shop().Purchase->enabled());
    Frames(1);
    EXPECT_FALSE(shop().browseHint->activeSelf());
}

}  // namespace
