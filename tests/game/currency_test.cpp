/*
 * Pins the short money text and the clamped int32 arithmetic on plain values, without a runtime.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/plants/Currency.h"
#include "game/util/SaturatingMath.h"

namespace {

struct FormatCase {
    int32_t amount;
    const char* text;
};

// From 10,000 the amount is cut, not rounded, to thousands, and from 10,000,000 to millions: 15500
// gives 15K. Negative amounts keep their digits.
TEST(Currency, KiloFormatTable) {
    const FormatCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {9999, "9,999"},
        {10000, "10K"},
        {15500, "15K"},
        {99999, "99K"},
        {100000, "100K"},
        {1234567, "1,234K"},
        {9999999, "9,999K"},
        {10000000, "10M"},
        {12345678, "12M"},
        {99999999, "99M"},
        {100000000, "100M"},
        {1234567890, "1,234M"},
        {INT32_MAX, "2,147M"},
        {-5, "-5"},
        {-12345, "-12,345"},
        {-2000000, "-2,000,000"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::Currency::KiloFormat(c.amount), c.text) << c.amount;
}

TEST(SaturatingMath, StopsAtTheInt32Limits) {
    // The exact sum would be INT32_MAX + 4, which does not fit.
    EXPECT_EQ(game::SaturatingAdd(INT32_MAX - 1, 5), INT32_MAX);
    EXPECT_EQ(game::SaturatingAdd(INT32_MIN + 1, -5), INT32_MIN);
    EXPECT_EQ(game::SaturatingAdd(10, -3), 7);
    EXPECT_EQ(game::SaturatingSub(INT32_MIN, 1), INT32_MIN);
}

}  // namespace
