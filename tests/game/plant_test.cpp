/*
 * Checks a single plant's arithmetic: income ticks, saturation at the int limit, level ranges and
 * the description text. Each test builds its plant by value, outside the plant registry, then sets
 * the runtime clock by hand and calls Update itself, so no frame runs in between. Income lands in
 * the shared game state, which is why the tests compare Money with a value read just before the
 * tick.
 */
#include <gtest/gtest.h>

#include <climits>

#include "GameFixture.h"
#include "game/ads/GameAdsManager.h"
#include "game/plants/Plant.h"

namespace {

using game::Plant;
using game::testing::GameTest;

class PlantTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
    }
    // The income `ms` is per second. The plant has no scene object, and it is made ready here
    // because an unready one earns nothing.
    static Plant MakePlant(int ms, int rangeLevel = 10, int maxLevel = 30) {
        Plant p(1, nullptr, 0, {0, 0, 0},
                game::PlantInfo(1, "Oak", 0, 500, 1, maxLevel, rangeLevel),
                game::PlantLevel(0, ms, 1, 10, 1));
        p.SetReady(true);
        return p;
    }
    void At(double t) { runtime->clock().time = t; }
};

// At 12.5 two whole seconds have passed, so 2 * 5 is paid and the start moves to 12, not 12.5.
// That is why 12.8 reads 0.8 and pays nothing.
TEST_F(PlantTest, IncomeTickPaysWholeSecondsOnly) {
    Plant p = MakePlant(5);
    const int start = state().Money;
    At(10.0);
    p.Update();  // first tick only starts the clock
    EXPECT_EQ(state().Money, start);
    EXPECT_FLOAT_EQ(p.StartTime(), 10.0f);
    At(12.5);
    p.Update();
    EXPECT_EQ(state().Money, start + 10);
    EXPECT_FLOAT_EQ(p.PercentMPS(), 2.5f);
    At(12.8);
    p.Update();
    EXPECT_EQ(state().Money, start + 10);
    EXPECT_NEAR(p.PercentMPS(), 0.8f, 1e-4);
}

TEST_F(PlantTest, NotReadyPaysNothingAndHappyTimeDoublesIncomeOnly) {
    Plant idle = MakePlant(7);
    idle.SetReady(false);
    Plant p = MakePlant(7);
    At(5.0);
    p.Update();
    idle.Update();
    hub().GameAdsManager()->RewardedVideoAdRewarded("happy_time", 60, false);
    const int start = state().Money;
    At(6.0);
    p.Update();
    idle.Update();
    EXPECT_EQ(state().Money, start + 14);
    EXPECT_EQ(idle.StartTime(), 0.0f);
}

// Three seconds at INT32_MAX overflow the product as well as the sum.
TEST_F(PlantTest, IncomeSaturatesInsteadOfWrapping) {
    Plant p = MakePlant(INT32_MAX);
    state().Money = INT32_MAX - 10;
    At(1.0);
    p.Update();
    At(4.0);
    p.Update();
    EXPECT_EQ(state().Money, INT32_MAX);
}

TEST_F(PlantTest, LevelsAndRanges) {
    Plant p = MakePlant(1, 10, 30);
    EXPECT_EQ(p.MaxLevel(), 29);
    struct Case {
        int level, range;
        bool firstOfRange;
        float offset;
    };
    const Case cases[] = {{0, 0, true, 0.0f},
                          {9, 0, false, 0.9f},
                          {10, 1, true, 0.0f},
                          {15, 1, false, 0.5f},
                          {29, 2, false, 0.9f}};
    // Level 15 with ranges of 10 gives range 15 / 10 = 1 and offset 5 / 10 = 0.5.
    for (const auto& c : cases) {
        // Level 15 of kind 1 exists in the shipped table; these rows just need to exist.
        p.SetLevel(c.level);
        EXPECT_EQ(p.GetRangeIndex(), c.range) << c.level;
        EXPECT_EQ(p.NeedToLevelUp(), c.firstOfRange) << c.level;
        EXPECT_FLOAT_EQ(p.GetOffsetPercent(), c.offset) << c.level;
        EXPECT_EQ(p.GetLevelByRange(c.range), c.range * 10);
    }
    // A refused level leaves the last accepted one, 29, in place.
    EXPECT_THROW(p.SetLevel(1000), engine::EngineError);
    EXPECT_EQ(p.Level(), 29);
    EXPECT_THROW(p.PrefabLevel(), engine::EngineError);  // no templates were added
}

TEST_F(PlantTest, DescriptionIsAFourLineDiagnostic) {
    engine::GameObject& go = runtime->world().CreateObject("plant");
    Plant p(1, &go, 0, {}, game::PlantInfo(1, "Oak", 0, 500, 1, 30, 10), game::PlantLevel());
    EXPECT_EQ(p.GetDescription(), "Plant: {\n\t instanceID: " + std::to_string(go.GetInstanceID()) +
                                      "\n\t name: Oak\n\t price: 500}");
    EXPECT_EQ(p.GetPrice(), 500.0f);
    EXPECT_EQ(p.GetQuantity(), 1);
}

}  // namespace
