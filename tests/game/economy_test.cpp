// The economy rules on plain numbers: no level, no content, no hub.

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "game/economy/Income.h"
#include "game/economy/PlayerLevel.h"
#include "game/economy/Purchase.h"
#include "game/economy/Sale.h"
#include "game/economy/Upgrade.h"

namespace {

namespace economy = game::economy;

// Buying needs money at least equal to the price. Debt buys nothing, not even at price 0, as the
// last two rows show.
TEST(Economy, PurchaseTakesTheWholePriceFromEnoughMoney) {
    struct Case {
        int32_t money, price;
        bool buys;
        int32_t after;
    };
    const Case cases[] = {
        {100, 100, true, 0},  // equality buys
        {99, 100, false, 99},
        {101, 100, true, 1},
        {0, 0, true, 0},
        {INT32_MAX, INT32_MAX, true, 0},
        {INT32_MIN, 0, false, INT32_MIN},
        {-1, 0, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(economy::CanBuy(c.money, c.price), c.buys) << c.money << " " << c.price;
        // The new balance is asked for only where the purchase is allowed; a refused row stops at
        // CanBuy.
        if (c.buys) {
            EXPECT_EQ(economy::AfterPurchase(c.money, c.price), c.after) << c.money;
        }
    }
}

// The result is price divided by income, rounded up: 101 at 10 per second takes 11 seconds. A
// price of zero or less gives 0, and an income of zero or less gives -1, because the price is
// never earned back.
TEST(Economy, PaybackRoundsUpAndNeedsIncome) {
    struct Case {
        int32_t price, income;
        int64_t seconds;
    };
    // The INT32_MAX rows guard the rounding: adding income - 1 to that price in 32 bits would
    // overflow for an income of 2.
    const Case cases[] = {
        {100, 10, 10},
        {101, 10, 11},
        {1, 1000, 1},
        {0, 5, 0},
        {-50, 5, 0},
        {100, 0, -1},
        {100, -3, -1},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MAX, INT32_MAX, 1},
        {INT32_MAX, 2, 1073741824},
    };
    for (const Case& c : cases)
        EXPECT_EQ(economy::PaybackSeconds(c.price, c.income), c.seconds)
            << c.price << " / " << c.income;
}

// Two separate rules. The button is live below the top level, when not locked, with money at least
// equal to the cost. Paying needs more than the cost and ignores level and lock, so a caller has
// to respect both.
TEST(Economy, UpgradeNeedsStrictlyMoreMoneyThanTheButtonShows) {
    struct Case {
        int32_t level, maxLevel, money, cost;
        bool locked;
        bool live, pays;
    };
    // At cost 0 the strict rule still asks for some money: with 0 the button is live but the
    // payment is refused.
    const Case cases[] = {
        {0, 29, 100, 100, false, true, false},  // the button is live at equality, the tap is not
        {0, 29, 101, 100, false, true, true},
        {0, 29, 99, 100, false, false, false},
        {29, 29, 1000, 100, false, false, true},  // top level: no button, the money would do
        {28, 29, 1000, 100, false, true, true},
        {5, 29, 1000, 100, true, false, true},  // locked while the plant grows
        {0, 29, INT32_MAX, INT32_MAX, false, true, false},
        {0, 29, 0, 0, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(economy::UpgradeButtonLive(c.level, c.maxLevel, c.money, c.cost, c.locked),
                  c.live)
            << c.level << " " << c.money << " " << c.cost;
        EXPECT_EQ(economy::CanPayUpgrade(c.money, c.cost), c.pays) << c.money << " " << c.cost;
    }
}

// One pair of numbers serves both calls: `before` is the money and then the experience, `amount`
// the cost and then the experience gained. 101 and 100 leave 1 coin and give 201 experience.
TEST(Economy, UpgradePaymentAndExperienceSaturate) {
    struct Case {
        int32_t before, amount, afterUpgrade, expAfter;
    };
    const Case cases[] = {
        {101, 100, 1, 201},
        {0, 0, 0, 0},
        {INT32_MIN, 1, INT32_MIN, INT32_MIN + 1},
        {INT32_MAX, -1, INT32_MAX, INT32_MAX - 1},
        {INT32_MAX - 5, 10, INT32_MAX - 15, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(economy::AfterUpgrade(c.before, c.amount), c.afterUpgrade) << c.before;
        EXPECT_EQ(economy::ExpAfterUpgrade(c.before, c.amount), c.expAfter) << c.before;
    }
}

// A range starts where the level divides evenly by the range length, so level 0 starts one at any
// length in the table.
TEST(Economy, RangesStartAtEveryMultipleOfTheRangeLevel) {
    struct Case {
        int32_t level, rangeLevel;
        bool starts;
    };
    const Case cases[] = {
        {0, 10, true},   {9, 10, false}, {10, 10, true}, {11, 10, false},
        {29, 10, false}, {30, 10, true}, {7, 1, true},   {3, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(economy::StartsRange(c.level, c.rangeLevel), c.starts)
            << c.level << " of " << c.rangeLevel;

    struct Count {
        int32_t maxLevel, rangeLevel, ranges;
    };
    // The count is maxLevel / rangeLevel + 1 in whole numbers: 29 by 10 gives 3, and 30 gives 4
    // because level 30 starts a range of its own. A length of zero or less gives a single range
    // and must not reach the division.
    const Count counts[] = {{29, 10, 3}, {30, 10, 4}, {9, 10, 1}, {0, 10, 1},
                            {29, 0, 1},  {29, -4, 1}, {4, 1, 5}};
    for (const Count& c : counts)
        EXPECT_EQ(economy::RangeCount(c.maxLevel, c.rangeLevel), c.ranges)
            << c.maxLevel << " by " << c.rangeLevel;
}

// Progress is level, experience and money; the row holds the experience needed, an island and the
// reward. One call gains at most one level, so 350 against 100 leaves 250, enough for another
// call. The reward is added with a clamp at INT32_MAX.
TEST(Economy, LevelUpGainsOneLevelCarriesTheSurplusAndPaysTheReward) {
    using game::UserLevel;
    using Progress = economy::PlayerProgress;
    struct Case {
        Progress before;
        std::optional<UserLevel> row;
        bool levels;
        Progress after;
    };
    const Case cases[] = {
        {{1, 100, 50}, UserLevel(100, 0, 500), true, {2, 0, 550}},   // exactly enough
        {{1, 99, 50}, UserLevel(100, 0, 500), false, {1, 99, 50}},   // one short
        {{1, 350, 0}, UserLevel(100, 0, 500), true, {2, 250, 500}},  // one level, surplus kept
        {{3, 10, INT32_MAX - 1}, UserLevel(5, 1, 500), true, {4, 5, INT32_MAX}},
        {{3, 0, 7}, UserLevel(0, 1, 0), true, {4, 0, 7}},         // a free level
        {{9, 1000000, 7}, std::nullopt, false, {9, 1000000, 7}},  // the last row is final
        {{1, INT32_MAX, 0}, UserLevel(INT32_MAX, 0, 1), true, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        // LevelUpOnce changes its argument in place, so it works on a copy of the row's start
        // value.
        Progress p = c.before;
        EXPECT_EQ(economy::LevelUpOnce(p, c.row), c.levels)
            << c.before.level << " " << c.before.exp;
        // Also checked when no level is gained, where the progress must come back untouched.
        EXPECT_EQ(p, c.after) << c.before.level << " " << c.before.exp;
    }
}

// The share is not capped here: 150 of 100 gives 1.5. Without a row there is nothing to divide by,
// and the result is 1 whatever the experience.
TEST(Economy, LevelProgressIsTheShareOfTheRowsExperience) {
    using game::UserLevel;
    struct Case {
        int32_t exp;
        std::optional<UserLevel> row;
        float progress;
    };
    const Case cases[] = {
        {0, UserLevel(100, 0, 0), 0.0f},
        {25, UserLevel(100, 0, 0), 0.25f},
        {150, UserLevel(100, 0, 0), 1.5f},  // the image keeps the fill within 0 to 1
        {7, std::nullopt, 1.0f},            // the last row: a full bar
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(economy::LevelProgress(c.exp, c.row), c.progress) << c.exp;
}

TEST(Economy, SalePaysTheRowsSellValue) {
    struct Case {
        int32_t money, sellValue, after;
    };
    const Case cases[] = {
        {0, 711, 711},
        {1000, 7800, 8800},
        {INT32_MAX - 10, 7800, INT32_MAX},
        {-100, 50, -50},
    };
    for (const Case& c : cases) {
        // The sell value is the last argument. The other columns stay fixed, so a sale that read
        // one of them would fail.
        const game::PlantLevel row(29, 10, 5, 0, c.sellValue);
        EXPECT_EQ(economy::SaleValue(row), c.sellValue);
        EXPECT_EQ(economy::AfterSale(c.money, row), c.after) << c.money << " + " << c.sellValue;
    }
}

// The income must be widened before it is doubled: INT32_MAX twice is 4294967294, which fits 64
// bits but not 32.
TEST(Economy, HappyTimeDoublesIncomeBeyondInt32) {
    struct Case {
        int32_t perSecond;
        bool happy;
        int64_t income;
    };
    const Case cases[] = {
        {10, false, 10},
        {10, true, 20},
        {0, true, 0},
        {INT32_MAX, true, int64_t{INT32_MAX} * 2},
        {INT32_MAX, false, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(economy::IncomePerSecond(c.perSecond, c.happy), c.income) << c.perSecond;
}

// Whole seconds are paid and the start moves on by just those, so the fraction is kept for the
// next call. From 10.0 to 13.5 at 5 per second pays 15, and the start becomes 13.0 with half a
// second left over.
TEST(Economy, IncomeIsPaidForWholeSecondsOfThePlantsClock) {
    struct Case {
        float start, now;
        int64_t perSecond;
        int32_t money;
        float startAfter;
        int32_t moneyAfter;
    };
    const Case cases[] = {
        {10.0f, 10.999f, 5, 0, 10.0f, 0},    // no whole second yet
        {10.0f, 11.0f, 5, 0, 11.0f, 5},      // exactly one
        {10.0f, 13.5f, 5, 100, 13.0f, 115},  // a long frame pays each second passed
        {1.0f, 4.0f, int64_t{INT32_MAX} * 2, 0, 4.0f, INT32_MAX},  // saturates
        {2.0f, 3.0f, 0, 42, 3.0f, 42},
    };
    for (const Case& c : cases) {
        // Passed by reference and moved on by the call, so the row's own value is copied first.
        float start = c.start;
        EXPECT_EQ(economy::PayWholeSeconds(start, c.now, c.perSecond, c.money), c.moneyAfter)
            << c.start << " to " << c.now;
        // Exact comparison works because the expected starts are whole numbers, which a float
        // holds exactly.
        EXPECT_EQ(start, c.startAfter) << c.start << " to " << c.now;
    }
}

TEST(Economy, TapsPayTheMoneyPerTapSaturated) {
    EXPECT_EQ(economy::AfterTap(10, 5), 15);
    EXPECT_EQ(economy::AfterTap(INT32_MAX - 1, 5), INT32_MAX);
}

// Plants are summed in a wider type, doubled in happy time and clamped last. Clamping after each
// plant could give a wrong total when later incomes are negative.
TEST(Economy, TotalIncomeAddsUpWithoutWrappingAndClampsAfterDoubling) {
    struct Case {
        std::vector<int32_t> plants;
        bool happy;
        int32_t total;
    };
    // INT32_MAX / 2 + 1 is 1073741824. It fits on its own, but doubled it is one over the limit,
    // so the clamp has to follow the doubling.
    const Case cases[] = {
        {{}, false, 0},
        {{}, true, 0},
        {{10, 20, 30}, false, 60},
        {{10, 20, 30}, true, 120},
        {{INT32_MAX, INT32_MAX}, false, INT32_MAX},
        {{INT32_MAX, -INT32_MAX}, false, 0},  // the sum is taken before the clamp
        {{INT32_MAX / 2 + 1}, true, INT32_MAX},
        {{INT32_MIN, INT32_MIN}, false, INT32_MIN},
    };
    for (const Case& c : cases) {
        // A new total for each row, so sums do not carry over; with no plants it reports 0.
        economy::IncomeTotal total;
        for (int32_t m : c.plants)
            total.Add(m);
        EXPECT_EQ(total.PerSecond(c.happy), c.total) << c.plants.size() << " plants";
    }
}

}  // namespace
