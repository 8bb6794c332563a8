/*
 * Runs the headless host for 50 frames at 50 per second and expects one second of game time.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"

TEST(RuntimeSmoke, RunsFramesAndAdvancesClock) {
    engine::Runtime rt(engine::testing::QuietOptions());
    engine::HeadlessHost host(rt, 50);
    host.RunFrames(50);
    EXPECT_EQ(rt.clock().frameCount, 50);
    EXPECT_NEAR(rt.clock().time, 1.0, 1e-9);
}
