/*
 * Checks what the calendar clock reads when its time comes from Set, from the system clock or from
 * nowhere, and how Advance shifts that reading. Each test builds its own runtime, so no clock
 * setting carries over to the next. Now returns an optional, empty while no valid time is known.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"

namespace {

TEST(WallClock, UnknownUntilTheHostSaysWhereTimeComesFrom) {
    engine::Runtime runtime(engine::testing::QuietOptions());
    auto& clock = runtime.GetService<engine::WallClock>();
    EXPECT_FALSE(clock.Now());
    clock.Advance(3600.0);
    EXPECT_FALSE(clock.Now()) << "time away means nothing without a clock";
}

TEST(WallClock, ASetClockAdvancesWithRealTimeAndWhatAdvanceAdds) {
    engine::Runtime runtime(engine::testing::QuietOptions());
    engine::HeadlessHost host(runtime, 50);
    host.RunFrames(10);  // the clock counts from when it is set, not from the start
    auto& clock = runtime.GetService<engine::WallClock>();
    clock.Set(10000.0);
    // Exact, as no frame has run since Set; counting the ten earlier frames would give 10000.2.
    EXPECT_DOUBLE_EQ(*clock.Now(), 10000.0);
    runtime.clock().timeScale = 0.5f;  // game time runs slow; calendar time does not
    host.RunFrames(50);
    // Fifty frames at 50 a second add one second; at half speed, game time would give 10000.5.
    EXPECT_NEAR(*clock.Now(), 10001.0, 1e-9);
    clock.Advance(-7200.0);
    EXPECT_NEAR(*clock.Now(), 10001.0 - 7200.0, 1e-9);
    clock.Set(5.0);
    EXPECT_DOUBLE_EQ(*clock.Now(), 5.0) << "setting forgets what was advanced";
}

TEST(WallClock, ATimeBefore1970IsUnknown) {
    engine::Runtime runtime(engine::testing::QuietOptions());
    auto& clock = runtime.GetService<engine::WallClock>();
    clock.Set(-1.0);
    EXPECT_FALSE(clock.Now());
    clock.Set(10.0);
    clock.Advance(-20.0);
    EXPECT_FALSE(clock.Now()) << "set back past 1970";
    // The negative sum was hidden, not dropped: 10 - 20 + 30 = 20.
    clock.Advance(30.0);
    EXPECT_DOUBLE_EQ(*clock.Now(), 20.0);
    // What a reading means, whichever clock gave it; past 2038 is a time like any other.
    struct Case {
        double seconds;
        std::optional<double> known;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Zero is the lowest known time, and fractions survive; NaN and both infinities are unknown.
    for (const Case& c :
         {Case{0.0, 0.0}, Case{2147483648.5, 2147483648.5}, Case{1e11, 1e11},
          Case{-0.001, std::nullopt}, Case{-2147483648.0, std::nullopt},
          Case{std::nan(""), std::nullopt}, Case{inf, std::nullopt}, Case{-inf, std::nullopt}})
        EXPECT_EQ(engine::WallClock::Known(c.seconds), c.known) << c.seconds;
}

TEST(WallClock, TheSystemClockReadsTheCalendar) {
    engine::Runtime runtime(engine::testing::QuietOptions());
    auto& clock = runtime.GetService<engine::WallClock>();
    clock.UseSystemClock();
    const double system =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(engine::WallClock::SystemSeconds(), system, 5.0);
    // Stops the test here if empty, since dereferencing an empty optional is undefined.
    ASSERT_TRUE(clock.Now());
    EXPECT_NEAR(*clock.Now(), system, 5.0);
    clock.Advance(60.0);
    // The tolerance covers the delay between readings, yet is far below 60, so a lost Advance
    // would fail.
    EXPECT_NEAR(*clock.Now(), system + 60.0, 5.0);
}

}  // namespace
