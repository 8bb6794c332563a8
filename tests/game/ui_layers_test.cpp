// What draws over what on the interface: popups over every effect that flies on the canvas,
// and tutorial hints under a popup's dim unless they point into a popup.

#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/world/CameraDebugging.h"

namespace {

class UiLayersTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(2);
    }
    engine::Transform& Canvas() { return hub().PlantManager()->mainUICanvas->transform(); }

    // The place of `go` in the canvas's drawing order (later draws on top); -1 when not on it.
    int DrawIndex(const engine::GameObject& go) {
        int index = 0;
        return Walk(Canvas(), go, index) ? index : -1;
    }
    static bool Walk(const engine::Transform& at, const engine::GameObject& go, int& index) {
        if (&at.gameObject() == &go)
            return true;
        ++index;
        for (size_t i = 0; i < at.childCount(); ++i)
            if (Walk(at.GetChild(i), go, index))
                return true;
        return false;
    }
    // The dim behind a popup: its first child.
    engine::GameObject& Dim(game::PopupMenu& popup) {
        return popup.transform().GetChild(0).gameObject();
    }
};

TEST_F(UiLayersTest, CoinsAndOtherEffectsAddedToTheCanvasDrawUnderAnOpenPopup) {
    game::PlantManager& plants = *hub().PlantManager();
    game::Plant& plant = hub().PlantSpawnManager()->SpawnPlant(
        plants.GetPlantSOByID(1), hub().LevelManager()->GetIslandBlock(0).transform(), {}, false);
    game::MenuManager& menus = *hub().MenuManager();
    menus.DisplayLevelUpPopup();
    plants.PlantCameraSelected(*plant.GO(), false);
    plants.PlantCameraDeselected(plant.GO()->transform().position(), true, &plant);
    // An effect pool's copy, made on the canvas while the popup is open.
    engine::GameObject& effect =
        engine::ui::MakeElement("effect",
                                *Canvas().gameObject().GetComponent<engine::RectTransform>())
            .gameObject();
    Frames(1);
    const int dim = DrawIndex(Dim(*menus.levelUpPopup));
    ASSERT_GE(dim, 0);
    int coins = 0;
    for (size_t i = 0; i < Canvas().childCount(); ++i)
        if (engine::GameObject& coin = Canvas().GetChild(i).gameObject();
            coin.name() == "sellPlantMoney") {
            ++coins;
            EXPECT_LT(DrawIndex(coin), dim);
        }
    EXPECT_GT(coins, 0);
    EXPECT_LT(DrawIndex(effect), dim);
}

TEST_F(UiLayersTest, HintsDrawUnderAPopupUnlessTheyPointIntoOne) {
    game::GameTutorialManager& t = *hub().GameTutorialManager();
    game::MenuManager& menus = *hub().MenuManager();
    ASSERT_TRUE(t.backHint && t.battleFightHint && t.balloonSelectHint);
    // "Back to the map" points at the upgrade screen: a level-up popup covers it.
    EXPECT_LT(DrawIndex(*t.backHint), DrawIndex(Dim(*menus.levelUpPopup)));
    // These point at a popup's button: over the popup.
    EXPECT_GT(DrawIndex(*t.battleFightHint),
              DrawIndex(menus.battleConfirmPopup->gameObject()
                            .GetComponentInChildren<engine::Button>(true)
                            ->gameObject()));
    EXPECT_GT(DrawIndex(*t.balloonSelectHint),
              DrawIndex(menus.balloonPopup->gameObject()
                            .GetComponentInChildren<engine::Button>(true)
                            ->gameObject()));
    // And the hints over the map still draw over the menus and the head-up display.
    EXPECT_GT(DrawIndex(*t.offersHint), DrawIndex(menus.mainMenu->gameObject()));
}

// The camera debugging panel (F2) is a tool over the game: it draws over an open popup, its
// dim and the hints that point into popups.
TEST_F(UiLayersTest, TheCameraPanelDrawsOverEverythingElseOnTheCanvas) {
    auto* debugging = runtime->world().FindObjectOfType<game::CameraDebugging>(true);
    ASSERT_NE(debugging, nullptr) << "authored camera debugging panel missing";
    engine::GameObject& panel = debugging->gameObject();
    panel.SetActive(true);
    hub().MenuManager()->DisplayBattleConfirmPopup();
    Frames(1);
    ASSERT_GT(Canvas().childCount(), 0u);
    EXPECT_EQ(&Canvas().GetChild(Canvas().childCount() - 1).gameObject(), &panel);
    EXPECT_GT(DrawIndex(panel), DrawIndex(*hub().GameTutorialManager()->battleFightHint));
}

}  // namespace
