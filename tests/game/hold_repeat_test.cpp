// The clock behind holding a button: when repeats fall due, and what stopping and letting go do.

#include <gtest/gtest.h>

#include <vector>

#include "game/upgrading/HoldRepeat.h"

namespace {

// Frames of 0.1 s with the control held: the repeats each frame brings.
std::vector<int> Held(game::HoldRepeat& hold, int frames) {
    std::vector<int> due;
    for (int i = 0; i < frames; ++i)
        due.push_back(hold.Advance(true, 0.1f));
    return due;
}

TEST(HoldRepeat, NoneBeforeTheDelayThenOneEveryPeriod) {
    game::HoldRepeat hold(0.35f, 0.2f);
    EXPECT_EQ(Held(hold, 9), (std::vector<int>{0, 0, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(HoldRepeat, ALongFrameBringsEveryRepeatItSpans) {
    game::HoldRepeat hold(0.4f, 0.2f);
    EXPECT_EQ(hold.Advance(true, 1.05f), 4);  // at 0.4, 0.6, 0.8 and 1.0 s
    EXPECT_EQ(hold.Advance(true, -1.0f), 0);  // time never runs back
}

TEST(HoldRepeat, StoppingHoldsForTheRestOfThePressOnly) {
    game::HoldRepeat hold(0.15f, 0.2f);
    EXPECT_EQ(Held(hold, 2), (std::vector<int>{0, 1}));
    hold.Stop();
    EXPECT_EQ(Held(hold, 6), (std::vector<int>(6, 0)));
    EXPECT_TRUE(hold.Holding());
    EXPECT_EQ(hold.Advance(false, 0.1f), 0);  // let go: the next press starts afresh
    EXPECT_FALSE(hold.Holding());
    EXPECT_EQ(Held(hold, 2), (std::vector<int>{0, 1}));
}

}  // namespace
