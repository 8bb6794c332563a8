// The head-up strip: money and income in the short money format, the level and its bar.

#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/ads/GameAdsManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/SettingMenu.h"
#include "game/upgrading/HeadMenu.h"
#include "game/upgrading/PlantUpgrading.h"

namespace {

// One kind earning 1500 a second; three user levels, the third the last row.
constexpr const char* kPlants = R"({
  "1": {"name": "Oak", "Price": 100, "Exp": 120, "Max_lv": 2, "Range_lv": 10,
        "data": [{"M_s": 1500, "M_Tap": 1, "UpgradeCost": 10}, {"M_s": 1500}]}
})";
// Exp is what a level asks for before the next one: 100 on level 1, 400 on level 2. The bar's
// fractions below are taken against these numbers.
constexpr const char* kLevels = R"({
  "1": {"Exp": 100, "Map_ID_open": 0, "Reward": 10},
  "2": {"Exp": 400, "Map_ID_open": 1, "Reward": 10},
  "3": {"Exp": 500, "Map_ID_open": 1, "Reward": 10}
})";

class HudTest : public game::testing::GameTest {
  protected:
    // The tables are swapped after the base set-up, which provides the runtime, and before the
    // player starts, so the game comes up with these numbers.
    void SetUp() override {
        GameTest::SetUp();
        runtime->resources().SetText("Plants", kPlants);
        runtime->resources().SetText("Levels", kLevels);
        StartReturningPlayer();
        Frames(1);
    }
    game::HeadMenu& head() { return *runtime->world().FindObjectOfType<game::HeadMenu>(); }
    // Puts one more Oak on the first island, which raises the income by 1500 a second for each
    // call.
    game::Plant& Spawn() {
        return hub().PlantSpawnManager()->SpawnPlant(
            hub().PlantManager()->GetPlantSOByID(1),
            hub().LevelManager()->GetIslandBlock(0).transform(), {}, false);
    }
};

// One number format on the whole strip: the income reads like the money beside it.
TEST_F(HudTest, MoneyAndIncomeShareTheMoneyFormatAndIncomeDoublesInHappyTime) {
    state().Money = 1500;
    Frames(1);
    EXPECT_EQ(head().moneyValue->text, "1,500");
    EXPECT_EQ(head().moneySecondValue->text, "(+0/s)");
    Spawn();
    Frames(1);
    EXPECT_EQ(head().moneySecondValue->text, "(+1,500/s)");
    // Happy time doubles what the one Oak earns: 1500 becomes 3000 a second.
    hub().GameAdsManager()->RewardedVideoAdRewarded("happy_time", 60, false);
    Frames(1);
    EXPECT_EQ(head().moneySecondValue->text, "(+3,000/s)");
    // Thousands are cut off, not rounded: 17800 reads 17K, not 18K.
    EXPECT_EQ(game::HeadMenu::IncomeLabel(17800), "(+17K/s)");
}

TEST_F(HudTest, LevelBarShowsTheSurplusAgainstTheNewLevelAndStaysFullOnTheLastRow) {
    game::Plant& p = Spawn();
    // UpgradeClicked takes no plant, so the plant to upgrade has to be selected first.
    hub().PlantManager()->PlantCameraSelected(*p.GO(), false);
    state().Exp = 30;
    Frames(1);
    EXPECT_EQ(head().userLevelValue->text, "1");
    // 30 of the 100 experience that level 1 asks for.
    EXPECT_FLOAT_EQ(head().userLevelImage->fillAmount(), 0.3f);
    hub().MenuManager()->plantUpgrading->UpgradeClicked();  // 150 experience
    Seconds(2.1);
    EXPECT_EQ(head().userLevelValue->text, "2");
    // The 30 already there and the Oak's 120 make 150. Level 1 takes 100 of it, and the remaining
    // 50 count against the 400 of level 2, which gives 0.125.
    EXPECT_FLOAT_EQ(head().userLevelImage->fillAmount(), 50.0f / 400.0f);
    // The last row is final: the bar reads full and nothing is looked up in vain.
    for (int level : {3, 7}) {
        // 3 is the last row of the table and 7 lies beyond it, so both the exact end and an
        // overshoot are covered.
        state().Level = level;
        Frames(1);
        EXPECT_FLOAT_EQ(head().userLevelImage->fillAmount(), 1.0f) << level;
    }
    EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u);
}

TEST_F(HudTest, SettingsButtonOpensTheSettingsMenu) {
    // Kept as the base type so that it can be compared directly with what CurrentMenu returns.
    game::Menu* settings = hub().MenuManager()->settingMenu.get();
    ASSERT_NE(settings, nullptr) << "authored object settingMenu missing";
    engine::GameObject* root = runtime->world().Find("SettingClicked");
    ASSERT_NE(root, nullptr) << "authored object SettingClicked missing";
    game::testing::ClickBelow(*root, "SettingClicked");
    EXPECT_EQ(hub().MenuManager()->CurrentMenu(), settings);
    EXPECT_TRUE(settings->gameObject().activeSelf());
}

}  // namespace
