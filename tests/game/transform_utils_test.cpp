/*
 * Exercises the timed movement routines and angle wrapping of TransformUtils on a headless engine.
 * The fixture's runner component starts the routines while a separate object is the one moved, and
 * callbacks append labels to a shared event list that the tests compare. StartRoutine runs a
 * routine's first step at once, so some checks need no frame; later steps happen only as the host
 * advances frames. The angle test uses no fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "game/util/TransformUtils.h"
#include "tests/engine/TestRuntime.h"

using game::TransformUtils;

namespace {

struct Runner : engine::Component {};

class TransformUtilsTest : public ::testing::Test {
  protected:
    // Must stay the first member: the host and both references are built from it, and reverse
    // destruction lets it outlive the host.
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 60};
    Runner& runner = rt.world().CreateObject("runner").AddComponent<Runner>();
    engine::Transform& obj = rt.world().CreateObject("obj").transform();

    std::vector<std::string> events;
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

TEST_F(TransformUtilsTest, OneSecondAtSixtyFramesSnapsAfterTheLastShortStep) {
    host.Frame();  // so the first step already sees a frame's time step
    const glm::vec3 target{6.0f, 0.0f, 0.0f};
    runner.StartRoutine(
        TransformUtils::LerpPosition(obj, target, 1.0f, Note("start"), Note("end")));
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_EQ(obj.localPosition(), glm::vec3(0.0f));  // t = 0

    // Starts at 1 because StartRoutine has already run the step at t = 0.
    int steps = 1;
    float lastInterpolated = 0.0f;
    while (events.size() < 2 && steps < 200) {
        // Read before the frame, so when the loop ends this holds the position just before the
        // snap to the target.
        lastInterpolated = obj.localPosition().x;
        host.Frame();
        ++steps;
    }
    // Sixty steps of 1/60 s add up to about one second; float rounding decides whether one more
    // short step is needed.
    EXPECT_GE(steps, 61);
    EXPECT_LE(steps, 62);
    // After 59 frames x is 6 * 59/60 = 5.9, so the last interpolated value lies between that and
    // 6.
    EXPECT_GT(lastInterpolated, 5.8f);
    EXPECT_LT(lastInterpolated, target.x);
    EXPECT_EQ(obj.localPosition(), target);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
}

TEST_F(TransformUtilsTest, ExplicitStartIsUsedInsteadOfTheCurrentPosition) {
    host.Frame();
    obj.SetLocalPosition({100.0f, 0.0f, 0.0f});
    runner.StartRoutine(TransformUtils::LerpPosition(obj, glm::vec3(0.0f),
                                                     glm::vec3(0.0f, 0.0f, 10.0f), 1.0f, {}, {}));
    EXPECT_EQ(obj.localPosition(), glm::vec3(0.0f));
    // Half of the one second at 60 frames per second, so z is halfway from 0 to 10.
    host.RunFrames(30);
    EXPECT_NEAR(obj.localPosition().z, 5.0f, 1e-3f);
    EXPECT_EQ(obj.localPosition().x, 0.0f);
}

TEST_F(TransformUtilsTest, NoDurationFinishesInTheFirstStep) {
    engine::Transform& target = rt.world().CreateObject("target").transform();
    target.SetPosition({1.0f, 2.0f, 3.0f});
    target.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    using Make =
        std::function<engine::Routine(float, std::function<void()>, std::function<void()>)>;
    const glm::vec3 goal{1.0f, 2.0f, 3.0f};
    // One signature for all three overloads lets a single loop check them; obj has no parent, so
    // its local position can be compared with the world goal.
    const Make makers[] = {
        [&](float d, auto s, auto f) { return TransformUtils::LerpPosition(obj, goal, d, s, f); },
        [&](float d, auto s, auto f) {
            return TransformUtils::LerpPosition(obj, glm::vec3(9.0f), goal, d, s, f);
        },
        [&](float d, auto s, auto f) {
            return TransformUtils::LerpTransform(obj, target, d, s, f);
        },
    };
    for (float duration : {0.0f, -1.0f}) {
        for (const Make& make : makers) {
            obj.SetLocalPosition(glm::vec3(0.0f));
            events.clear();
            // No frame runs afterwards, so both callbacks and the final placement must happen
            // inside this call.
            runner.StartRoutine(make(duration, Note("start"), Note("end")));
            EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
            EXPECT_EQ(obj.localPosition(), goal);
        }
    }
}

TEST_F(TransformUtilsTest, TimeScaleZeroNeverFinishes) {
    engine::Time::SetTimeScale(0.0f);
    runner.StartRoutine(TransformUtils::LerpPosition(obj, glm::vec3(5.0f), 0.5f, {}, Note("end")));
    // Two seconds' worth of frames, four times the duration, yet scaled time stands still.
    host.RunFrames(120);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(obj.localPosition(), glm::vec3(0.0f));
}

TEST_F(TransformUtilsTest, LerpTransformWorksInWorldSpaceAndFollowsTheTarget) {
    host.Frame();
    engine::Transform& parent = rt.world().CreateObject("parent").transform();
    parent.SetLocalPosition({10.0f, 0.0f, 0.0f});
    obj.SetParent(&parent, false);  // world position (10, 0, 0), local zero
    engine::Transform& target = rt.world().CreateObject("target").transform();
    target.SetPosition({10.0f, 4.0f, 0.0f});
    target.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));

    runner.StartRoutine(TransformUtils::LerpTransform(obj, target, 1.0f, {}, Note("end")));
    host.RunFrames(30);
    EXPECT_NEAR(obj.position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(glm::degrees(glm::angle(obj.rotation())), 45.0f, 0.1f);

    // Moved halfway through: ending at y = 8 rather than 4 shows that the target is read again
    // during the run.
    target.SetPosition({10.0f, 8.0f, 0.0f});
    host.RunFrames(40);
    ASSERT_EQ(events, std::vector<std::string>{"end"});
    EXPECT_NEAR(obj.position().y, 8.0f, 1e-5f);
    EXPECT_NEAR(obj.localPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(obj.rotation(), target.rotation()), 1.0f, 1e-5f);
}

TEST_F(TransformUtilsTest, EndsQuietlyWhenTheMovedObjectIsDestroyed) {
    runner.StartRoutine(TransformUtils::LerpPosition(obj, glm::vec3(5.0f), 1.0f, {}, Note("end")));
    // The runner survives, so the routine has to end because its moved object is gone, not because
    // its owner is.
    rt.world().Destroy(obj.gameObject());
    host.RunFrames(90);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(rt.world().routines().count(), 0u);
}

TEST(TransformUtilsAngles, NormalizeIntoZeroTo360) {
    struct Case {
        float in, out;
    };
    // 725 loses two turns to give 5. For -1e-6, adding 360 rounds to exactly 360 in float, which
    // must still come out as 0.
    const Case cases[] = {{-30.0f, 330.0f}, {725.0f, 5.0f},   {360.0f, 0.0f},  {-360.0f, 0.0f},
                          {0.0f, 0.0f},     {359.5f, 359.5f}, {-720.0f, 0.0f}, {-1e-6f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        float r = TransformUtils::NormalizeAngle(c.in);
        EXPECT_FLOAT_EQ(r, c.out);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 360.0f);
    }
    EXPECT_EQ(TransformUtils::NormalizeRotation({-30.0f, 725.0f, 360.0f}),
              glm::vec3(330.0f, 5.0f, 0.0f));
}

}  // namespace
