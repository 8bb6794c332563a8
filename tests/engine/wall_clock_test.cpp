/*
 * Checks that the wall clock has no time until it is given a source, either a set value or the
 * system clock. Each test takes the clock from a runtime of its own. With a set value, frames run
 * by the headless host move it on, and Advance shifts the reading under both sources.
 */
#include <gtest/gtest.h>

#include <chrono>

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
    clock.Set(1000.0);
    EXPECT_DOUBLE_EQ(*clock.Now(), 1000.0);
    runtime.clock().timeScale = 0.5f;  // game time runs slow; calendar time does not
    // Fifty frames at 50 a second are one real second, so 1000 becomes 1001; following game time
    // would give 1000.5.
    host.RunFrames(50);
    EXPECT_NEAR(*clock.Now(), 1001.0, 1e-9);
    clock.Advance(-7200.0);
    EXPECT_NEAR(*clock.Now(), 1001.0 - 7200.0, 1e-9);
    clock.Set(5.0);
    EXPECT_DOUBLE_EQ(*clock.Now(), 5.0) << "setting forgets what was advanced";
}

TEST(WallClock, TheSystemClockReadsTheCalendar) {
    engine::Runtime runtime(engine::testing::QuietOptions());
    auto& clock = runtime.GetService<engine::WallClock>();
    clock.UseSystemClock();
    const double system =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(clock.Now());
    // The two readings are taken at different moments, hence the wide tolerance.
    EXPECT_NEAR(*clock.Now(), system, 5.0);
    clock.Advance(60.0);
    EXPECT_NEAR(*clock.Now(), system + 60.0, 5.0);
}

}  // namespace
