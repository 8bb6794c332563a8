// The clock behind holding a button: when repeats fall due, and what stopping and letting go do.
// It is given the press's length by the input, so a frame's length never counts.

#include <gtest/gtest.h>

#include <vector>

#include "game/upgrading/HoldRepeat.h"

namespace {

// Frames 0.1 s apart with the control held from the first of them: the repeats each brings.
std::vector<int> Held(game::HoldRepeat& hold, int frames, double from = 0.0) {
    std::vector<int> due;
    for (int i = 0; i < frames; ++i)
        due.push_back(hold.Advance(true, from + 0.1 * i));
    return due;
}

TEST(HoldRepeat, NoneBeforeTheDelayThenOneEveryPeriod) {
    game::HoldRepeat hold(0.35f, 0.2f);
    EXPECT_EQ(Held(hold, 10), (std::vector<int>{0, 0, 0, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(HoldRepeat, ALongFrameBringsEveryRepeatItSpans) {
    game::HoldRepeat hold(0.4f, 0.2f);
    EXPECT_EQ(hold.Advance(true, 0.0), 0);
    EXPECT_EQ(hold.Advance(true, 1.05), 4);  // at 0.4, 0.6, 0.8 and 1.0 s
    EXPECT_EQ(hold.Advance(true, 0.5), 0);   // time never runs back
}

// A press first seen on the control long after it began (a slow frame, or a finger slid onto
// the control) is timed from there: the time before it brings no repeats at once.
TEST(HoldRepeat, TimedFromTheFirstFrameSeenHeld) {
    game::HoldRepeat hold(0.4f, 0.2f);
    EXPECT_EQ(hold.Advance(true, 1.0), 0);
    EXPECT_EQ(hold.Advance(true, 1.3), 0);
    EXPECT_EQ(hold.Advance(true, 1.45), 1);
}

TEST(HoldRepeat, StoppingHoldsForTheRestOfThePressOnly) {
    game::HoldRepeat hold(0.15f, 0.2f);
    EXPECT_EQ(Held(hold, 3), (std::vector<int>{0, 0, 1}));
    hold.Stop();
    EXPECT_EQ(Held(hold, 6, 0.3), (std::vector<int>(6, 0)));
    EXPECT_TRUE(hold.Holding());
    EXPECT_EQ(hold.Advance(false, 0.9), 0);  // let go: the next press starts afresh
    EXPECT_FALSE(hold.Holding());
    EXPECT_EQ(Held(hold, 3), (std::vector<int>{0, 0, 1}));
}

}  // namespace
