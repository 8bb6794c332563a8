// The frame clock, the headless host and the seeded random source.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace {

using engine::HeadlessHost;
using engine::RandomSource;
using engine::Runtime;
using engine::Time;

// One row of the clock test. The host gets a fixed frame rate, the scale is set before the first
// frame, and then the given number of frames runs.
struct ClockCase {
    int framesPerSecond;
    float timeScale;
    int frames;
};

class ClockRates : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRates, GameTimeIsScaledAndRealTimeIsNot) {
    const ClockCase& c = GetParam();
    Runtime rt(engine::testing::QuietOptions());
    HeadlessHost host(rt, c.framesPerSecond);
    // Set before any frame has run, so the whole run has one scale and the expected game time is a
    // plain product.
    Time::SetTimeScale(c.timeScale);
    host.RunFrames(c.frames);

    // With 30 frames per second, scale 2 and 45 frames, real time is 45 / 30 = 1.5 s and game time
    // is 3 s.
    const double step = 1.0 / c.framesPerSecond;
    EXPECT_EQ(Time::frameCount(), c.frames);
    EXPECT_NEAR(Time::realtimeAsDouble(), c.frames * step, 1e-9);
    EXPECT_NEAR(Time::timeAsDouble(), c.frames * step * c.timeScale, 1e-9);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(step));
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(step * c.timeScale));
    EXPECT_FLOAT_EQ(Time::timeScale(), c.timeScale);
}

// The row with scale 0 runs 30 frames: the frame count and real time (0.5 s) must still advance
// while game time stays at 0.
INSTANTIATE_TEST_SUITE_P(Rates, ClockRates,
                         ::testing::Values(ClockCase{60, 1.0f, 120}, ClockCase{30, 2.0f, 45},
                                           ClockCase{50, 0.25f, 200}, ClockCase{60, 0.0f, 30}));

TEST(Clock, ScaleChangesApplyFromTheNextFrame) {
    Runtime rt(engine::testing::QuietOptions());
    HeadlessHost host(rt, 10);
    host.RunFrames(10);  // 1 s at scale 1
    Time::SetTimeScale(3.0f);
    host.RunFrames(10);         // 3 s
    Time::SetTimeScale(-1.0f);  // negative scales clamp to 0
    EXPECT_EQ(Time::timeScale(), 0.0f);
    host.RunFrames(10);
    // At 0.1 s per frame the three runs add 1, 3 and 0 s of game time, while real time gains 1 s
    // in each.
    EXPECT_NEAR(Time::timeAsDouble(), 4.0, 1e-9);
    EXPECT_NEAR(Time::realtimeAsDouble(), 3.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST(Clock, ReadsZeroWithoutARuntime) {
    // The fallback values below can be read only while no runtime is alive, so a runtime left over
    // from another test stops this one here.
    ASSERT_EQ(Runtime::TryCurrent(), nullptr);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    EXPECT_EQ(Time::frameCount(), 0);
    // Without a runtime the scale falls back to 1, unlike the other two readings, which fall back
    // to 0.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

struct RunForCase {
    int framesPerSecond;
    double seconds;
    long long frames;
};

class HostRunFor : public ::testing::TestWithParam<RunForCase> {};

TEST_P(HostRunFor, RunsWholeFramesForTheGivenRealTime) {
    const RunForCase& c = GetParam();
    Runtime rt(engine::testing::QuietOptions());
    HeadlessHost host(rt, c.framesPerSecond);
    // RunFor returns the number of frames it ran, which on a new runtime must equal the frame
    // count.
    EXPECT_EQ(host.RunFor(c.seconds), c.frames);
    EXPECT_EQ(Time::frameCount(), c.frames);
}

// The duration 7.0 / 60.0 is not exact in binary, so a host that simply cut off the fraction could
// lose a frame. The one-hour row checks that no frame is lost or gained over 216000 frames.
INSTANTIATE_TEST_SUITE_P(Durations, HostRunFor,
                         ::testing::Values(RunForCase{60, 1.0, 60}, RunForCase{30, 0.5, 15},
                                           RunForCase{60, 7.0 / 60.0, 7}, RunForCase{50, 0.0, 0},
                                           RunForCase{60, 3600.0, 216000}));

TEST(Host, RepeatedRunsAddUpAndAQuitStopsThem) {
    Runtime rt(engine::testing::QuietOptions());
    HeadlessHost host(rt);  // 60 frames per second by default
    EXPECT_DOUBLE_EQ(host.frameTime(), 1.0 / 60.0);
    // Each 0.1 s is 6 frames at 60 per second, so 100 calls must give 600 frames with no rounding
    // loss between calls.
    for (int i = 0; i < 100; ++i)
        host.RunFor(0.1);
    EXPECT_EQ(Time::frameCount(), 600);
    EXPECT_NEAR(Time::realtimeAsDouble(), 10.0, 1e-9);

    // Once a quit is requested, RunFor returns at once with 0 frames, and the exit code can be
    // read afterwards.
    rt.RequestQuit(3);
    EXPECT_EQ(host.RunFor(1.0), 0);
    EXPECT_EQ(rt.exitCode(), 3);
    rt.RequestQuit(0);  // a later plain quit keeps the failure status
    EXPECT_EQ(rt.exitCode(), 3);
}

// ---- Random ----

std::vector<double> Draws(RandomSource& r) {
    // Mixes the integer, float and unit draws so that one comparison covers all three. A double
    // holds every int and float exactly, so the lists can be compared with ==.
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(r.Range(-1000, 1000));
        out.push_back(r.Range(0.0f, 10.0f));
        out.push_back(r.Value());
    }
    return out;
}

TEST(RandomSource, SameSeedGivesTheSameSequence) {
    RandomSource a(42), b(42), c(43);
    std::vector<double> first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(c));
    // By now 150 values have been drawn from this source, so seeding must restart the sequence and
    // not just continue it.
    a.Seed(42);
    EXPECT_EQ(Draws(a), first);
}

TEST(RandomSource, TheRuntimeSourceTakesTheSeedOfItsOptions) {
    engine::RuntimeOptions options = engine::testing::QuietOptions();
    options.seed = 7;
    Runtime rt(options);
    // An independent source with the same seed runs in step with the runtime's own. Any other draw
    // from the runtime source before or during the loop would shift the two apart.
    RandomSource same(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(engine::Random::Range(0, 1 << 30), same.Range(0, 1 << 30));
    float v = engine::Random::value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
}

struct IntRange {
    int min;
    int maxExclusive;
};

class RandomIntRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInsideTheHalfOpenRange) {
    const IntRange& c = GetParam();
    RandomSource r(1234);
    // Widened before subtracting, because INT_MAX - INT_MIN is 4294967295 and overflows an int.
    const long long span = static_cast<long long>(c.maxExclusive) - c.min;
    std::set<int> seen;
    bool low = false, high = false;  // both halves of the range are reached
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(c.min, c.maxExclusive);
        ASSERT_GE(v, c.min);
        ASSERT_LT(v, c.maxExclusive);
        seen.insert(v);
        (static_cast<long long>(v) - c.min < span / 2 ? low : high) = true;
    }
    // A small range must yield each of its values: with 10 values, missing one in 2000 draws is
    // practically impossible, and the fixed seed makes the result repeatable. A wide range can't
    // be covered, so reaching both halves is enough.
    if (span <= 100)
        EXPECT_EQ(static_cast<long long>(seen.size()), span);
    else
        EXPECT_TRUE(low && high);
}

// These rows sit at the ends of int, and the last three have spans that do not fit in an int.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(IntRange{0, 1}, IntRange{-5, 5}, IntRange{-1, 0},
                                           IntRange{INT_MAX - 1, INT_MAX},
                                           IntRange{INT_MIN, INT_MIN + 2},
                                           IntRange{INT_MIN, INT_MAX}, IntRange{-1, INT_MAX},
                                           IntRange{INT_MIN, 0}));

TEST(RandomSource, EmptyRangesGiveTheirMinimum) {
    RandomSource r(5);
    EXPECT_EQ(r.Range(3, 3), 3);
    // A reversed range counts as empty too and gives its first argument, even where the difference
    // of the bounds overflows.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomSource, FloatRangesAreInclusive) {
    RandomSource r(9);
    for (int i = 0; i < 2000; ++i) {
        float v = r.Range(-2.0f, 3.0f);
        // Both ends are allowed, but the test does not demand that either is drawn.
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
}

}  // namespace
