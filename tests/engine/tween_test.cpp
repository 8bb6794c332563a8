// Easing curves and value tweens advanced by real frames.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Time.h"
#include "engine/tween/Tween.h"

namespace {

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Read only by the test of curve ends below, so a new curve has to be added here to be covered by
// it.
constexpr Ease kAllEases[] = {Ease::Linear,         Ease::EaseInQuad,  Ease::EaseOutQuad,
                              Ease::EaseInOutQuad,  Ease::EaseInCubic, Ease::EaseOutCubic,
                              Ease::EaseInOutCubic, Ease::EaseOutBack, Ease::EaseOutElastic,
                              Ease::EaseOutBounce};

TEST(EaseTest, EveryCurveStartsAtZeroAndLandsOnOneExactly) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(static_cast<int>(e));
        // Compared exactly, without a tolerance, because an error at the ends would show as a
        // tween that starts or stops slightly off its value.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        // Input outside 0 to 1 is clamped first. Without that, squaring -0.5 in the quadratic
        // ease-in would give 0.25 instead of 0.
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(EaseTest, CurveValuesInBetween) {
    // The in-out rows probe both halves: the quadratic gives 2 * 0.25 * 0.25 = 0.125 at a quarter
    // and 1 - 0.125 = 0.875 at three quarters. The bounce row is the moment of its first touch,
    // where the value is already 1.
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    for (const Case& c :
         {Case{Ease::Linear, 0.3f, 0.3f}, Case{Ease::EaseInQuad, 0.5f, 0.25f},
          Case{Ease::EaseOutQuad, 0.5f, 0.75f}, Case{Ease::EaseInOutQuad, 0.25f, 0.125f},
          Case{Ease::EaseInOutQuad, 0.75f, 0.875f}, Case{Ease::EaseInCubic, 0.5f, 0.125f},
          Case{Ease::EaseOutCubic, 0.5f, 0.875f}, Case{Ease::EaseInOutCubic, 0.25f, 0.0625f},
          Case{Ease::EaseInOutCubic, 0.5f, 0.5f}, Case{Ease::EaseOutBounce, 1.0f / 2.75f, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-6);
    }
    // Back and elastic overshoot before settling.
    for (Ease e : {Ease::EaseOutBack, Ease::EaseOutElastic}) {
        // Samples run from 0.01 to 0.99 and leave out the ends. A peak above 1.05 shows a real
        // overshoot and not rounding error.
        float highest = 0.0f;
        for (int i = 1; i < 100; ++i)
            highest = std::max(highest, Evaluate(e, i / 100.0f));
        EXPECT_GT(highest, 1.05f);
    }
}

// Four frames per second: 0.25 s steps add up exactly.
struct TweenTest : ::testing::Test {
    // Must stay above the host, which is built from it and has to be destroyed before it.
    Runtime rt{engine::testing::QuietOptions()};
    HeadlessHost host{rt, 4};
    std::vector<float> values;
    std::vector<std::string> journal;

    // The returned callback writes into this fixture's list through the captured pointer, so it
    // must not be called once the fixture is gone.
    std::function<void(float)> Record() {
        return [this](float v) { values.push_back(v); };
    }
    void Frames(int n) { host.RunFrames(n); }
};

TEST_F(TweenTest, ReachesTheExactEndValueCompletesOnceThenStops) {
    int completed = 0;
    const int id =
        Tween::Value(7.1f, 0.3f, 1.0f, Ease::EaseOutCubic, Record(), [&] { ++completed; });
    EXPECT_GT(id, 0);
    EXPECT_TRUE(Tween::IsRunning(id));
    // One second takes four updates at 0.25 s each. The two further frames show that neither
    // callback runs again after the end.
    Frames(6);
    ASSERT_EQ(values.size(), 4u);
    // The second update is at t = 0.5, where the curve gives 1 - 0.5 * 0.5 * 0.5 = 0.875, so the
    // value is 7.1 - 5.95 = 1.15.
    EXPECT_NEAR(values[1], 7.1f - 6.8f * 0.875f, 1e-5);  // half-way along ease-out cubic
    // Exactly `to`, which 7.1 + (0.3 − 7.1) × 1 in floats is not.
    EXPECT_EQ(values.back(), 0.3f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::IsRunning(id));
}

TEST_F(TweenTest, ZeroDurationEndsAtTheNextUpdate) {
    bool completed = false;
    Tween::Value(1.0f, 3.0f, 0.0f, Ease::Linear, Record(), [&] { completed = true; });
    // Starting a tween calls nothing by itself, even when its duration is zero; the first callback
    // comes from a frame.
    EXPECT_THAT(values, IsEmpty());
    Frames(2);
    // The start value 1 is not reported, and the second frame adds no repeat.
    EXPECT_THAT(values, ElementsAre(3.0f));
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, CancelStopsUpdatesAndIdsAreDistinct) {
    const int a =
        Tween::Value(0.0f, 1.0f, 1.0f, Ease::Linear, Record(), [&] { journal.push_back("a"); });
    // An empty update function is accepted, and the tween still runs and ends like the others.
    const int b = Tween::Value(0.0f, 1.0f, 1.0f, Ease::Linear, {});
    EXPECT_NE(a, b);
    Frames(1);
    Tween::Cancel(a);
    Tween::Cancel(a);  // twice: ignored
    // No tween here has this id, so the call must do nothing rather than fail.
    Tween::Cancel(12345);
    // With the frame before the cancel this makes five, one more than the second tween needs,
    // while the cancelled one must add nothing to its single value.
    Frames(4);
    EXPECT_THAT(values, ElementsAre(0.25f));
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_FALSE(Tween::IsRunning(a));
    EXPECT_FALSE(Tween::IsRunning(b));  // ran to its end
    // Ids keep growing after a tween is cancelled or finished, so an old id can't come to mean a
    // newer tween.
    EXPECT_GT(Tween::Value(0.0f, 1.0f, 1.0f, Ease::Linear, {}), b);
}

TEST_F(TweenTest, CallbacksMayCancelAndStartTweensDuringTheUpdate) {
    // In its first update the killer cancels itself and the victim (not yet updated in this
    // pass) and starts a child, which waits for the next frame.
    int killer = 0;
    int victim = 0;
    // Both ids are captured by reference because neither is known yet. This works since the
    // callback first runs in a frame, after both variables have been assigned.
    killer = Tween::Value(0.0f, 1.0f, 1.0f, Ease::Linear, [&](float) {
        journal.push_back("killer");
        Tween::Cancel(killer);
        Tween::Cancel(victim);
        // A tween added while the running ones are being updated must not disturb that pass. With
        // zero duration it needs just one update of its own.
        Tween::Value(0.0f, 1.0f, 0.0f, Ease::Linear, [&](float) { journal.push_back("child"); });
    });
    victim =
        Tween::Value(0.0f, 1.0f, 1.0f, Ease::Linear, [&](float) { journal.push_back("victim"); });
    Frames(1);
    // One entry proves two things: the victim's cancel took effect within the pass, and the child
    // was not updated in the frame that created it.
    EXPECT_THAT(journal, ElementsAre("killer"));
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("killer", "child"));
    // Cancelled and finished tweens must both leave the service, or the count would not return to
    // 0.
    EXPECT_EQ(rt.GetService<Tweens>().runningCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroHoldsATween) {
    Time::SetTimeScale(0.0f);
    const int id = Tween::Value(0.0f, 8.0f, 1.0f, Ease::Linear, Record());
    Frames(3);
    // A held tween is still updated each frame, but with no time added, so it reports its start
    // value again.
    EXPECT_THAT(values, ElementsAre(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Tween::IsRunning(id));
    Time::SetTimeScale(1.0f);
    Frames(1);
    // The held frames count for nothing: the first real step is 0.25 of 1 s, and 0.25 * 8 = 2.
    EXPECT_EQ(values.back(), 2.0f);
}

}  // namespace
