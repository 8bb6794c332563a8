/*
 * Feeds hand-made device states to the input system and checks what the static Input queries
 * answer after the next frame. Button edges, touch phases and deltas come from comparing one frame
 * with the one before, so the steps of a test build on each other and cannot be reordered. The
 * timing tests replace the system's clock with a variable they move by hand, which separates the
 * time a change happened from the time of the frame that sees it. States are either set, for the
 * next frame to take, or queued, to be taken one edge a frame.
 */
#include <gtest/gtest.h>

#include <optional>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace {

using engine::DeviceState;
using engine::Input;
using engine::TouchPhase;

class InputTest : public ::testing::Test {
  protected:
    InputTest() : rt(engine::testing::QuietOptions()), host(rt, 60) {}
    void Frame(const DeviceState& s) {
        rt.GetService<engine::InputSystem>().SetDeviceState(s);
        host.Frame();
    }
    static DeviceState Fingers(std::vector<DeviceState::Finger> f) {
        DeviceState s;
        s.fingers = std::move(f);
        return s;
    }
    engine::Runtime rt;
    engine::HeadlessHost host;
};

TEST_F(InputTest, TouchPhasesFollowTheFingersFrameByFrame) {
    rt.GetService<engine::InputSystem>().SetTouchSupported(true);
    struct Step {
        DeviceState state;
        std::vector<TouchPhase> phases;
        bool down, held, up;
    };
    // With several fingers the mouse button stands for all of them: down when the first one lands,
    // held while one remains, up when the last one lifts. So finger 7 lifting in the fourth step
    // gives no release, as 9 is still there. A lifted finger is listed for one more frame as
    // Ended, after those still touching.
    const Step steps[] = {
        {Fingers({{7, {10, 10}}}), {TouchPhase::Began}, true, true, false},
        {Fingers({{7, {10, 10}}}), {TouchPhase::Stationary}, false, true, false},
        {Fingers({{7, {30, 10}}, {9, {100, 100}}}),
         {TouchPhase::Moved, TouchPhase::Began},
         false,
         true,
         false},
        {Fingers({{9, {100, 100}}}),
         {TouchPhase::Stationary, TouchPhase::Ended},
         false,
         true,
         false},
        {Fingers({}), {TouchPhase::Ended}, false, false, true},
        {Fingers({}), {}, false, false, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        Frame(steps[i].state);
        // Stops the test on a wrong count, so the loop below never asks for a touch that is not
        // there.
        ASSERT_EQ(Input::touchCount(), static_cast<int>(steps[i].phases.size())) << "step " << i;
        for (size_t t = 0; t < steps[i].phases.size(); ++t)
            EXPECT_EQ(Input::GetTouch(static_cast<int>(t)).phase, steps[i].phases[t])
                << "step " << i << " touch " << t;
        EXPECT_EQ(Input::GetMouseButtonDown(0), steps[i].down) << "step " << i;
        EXPECT_EQ(Input::GetMouseButton(0), steps[i].held) << "step " << i;
        EXPECT_EQ(Input::GetMouseButtonUp(0), steps[i].up) << "step " << i;
    }
}

TEST_F(InputTest, FirstTouchIsThePointerAndMovesCarryTheirDelta) {
    rt.GetService<engine::InputSystem>().SetTouchSupported(true);
    Frame(Fingers({{1, {50, 60}}, {2, {5, 5}}}));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(50, 60));
    Frame(Fingers({{1, {70, 65}}, {2, {5, 5}}}));
    // From (50, 60) to (70, 65) is (20, 5). The second finger rests elsewhere throughout and must
    // not pull the pointer away.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 5));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(70, 65));
}

TEST_F(InputTest, MouseEdgesWheelAndOtherButtons) {
    DeviceState s;
    s.mousePosition = {300, 400};
    s.mouseHeld = true;
    s.scroll = 0.5f;
    Frame(s);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    host.Frame();  // no new report: the wheel moved once; still held, no new edge
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    s.mouseHeld = false;
    Frame(s);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(300, 400));
}

// A press's length comes from the device's own times, whatever the frames in between took:
// frames here are a second apart, as on a phone that hitches.
TEST_F(InputTest, APressLastsFromItsOwnTimeToItsReleasesWhateverTheFrames) {
    auto& input = rt.GetService<engine::InputSystem>();
    double clock = 100.0;
    input.SetClock([&] { return clock; });
    struct Step {
        const char* what;
        double frameAt;
        std::optional<bool> held;  // empty: no new report
        double changedAt;          // below 0: not known
        double duration;
    };
    // Lengths run from the press's own time: 101 - 100.2 = 0.8, and 102.05 - 100.2 = 1.85 although
    // the release is seen only at 103. In the last case the release's 999 is cut to the clock's
    // 106, and the press before it counts from its frame at 105, which gives 1.
    const Step steps[] = {
        {"pressed at 100.2, seen at 101", 101.0, true, 100.2, 0.8},
        {"still held: to now", 102.0, std::nullopt, 0.0, 1.8},
        {"let go at 102.05, seen at 103", 103.0, false, 102.05, 1.85},
        {"after the release it keeps its length", 104.0, std::nullopt, 0.0, 1.85},
        {"a press without a time starts with its frame", 105.0, true, -1.0, 0.0},
        {"a release said to come after now is now", 106.0, false, 999.0, 1.0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        clock = step.frameAt;
        // Without a report the last state stays in force, so a held button goes on being held and
        // its length grows with the clock.
        if (step.held) {
            DeviceState s;
            s.mouseHeld = *step.held;
            s.time = step.changedAt;
            input.SetDeviceState(s);
        }
        host.Frame();
        EXPECT_NEAR(Input::PressDuration(), step.duration, 1e-9);
    }
}

// Changes queued between two frames are taken one edge a frame: a tap quicker than a frame is
// still a press and a release, each with its time; moves merge into the change before them.
TEST_F(InputTest, QueuedChangesGiveEveryEdgeItsOwnFrame) {
    auto& input = rt.GetService<engine::InputSystem>();
    double clock = 10.0;
    input.SetClock([&] { return clock; });
    auto change = [&](bool held, glm::vec2 at, double time) {
        // Starts from the system's present state and replaces only the button, the place and the
        // time.
        DeviceState s = input.deviceState();
        s.mouseHeld = held;
        s.mousePosition = at;
        s.time = time;
        input.QueueDeviceState(s);
    };
    change(true, {10, 10}, 10.10);
    change(true, {12, 10}, 10.12);  // a move: joins the press
    change(false, {12, 10}, 10.15);
    change(true, {40, 40}, 10.20);
    change(false, {40, 40}, 10.22);
    // Later than all the queued times, so a length taken from the frames instead of the changes
    // would come out wrong below.
    clock = 11.0;
    host.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(12, 10));
    // The merged move brought its place, (12, 10), but the press keeps its own time of 10.10, not
    // the move's 10.12.
    EXPECT_NEAR(Input::stateTime(), 10.10, 1e-9);
    clock = 12.0;
    host.Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // 10.15 - 10.10, although the two frames are a whole second apart.
    EXPECT_NEAR(Input::PressDuration(), 0.05, 1e-9);
    // The clock stands still from here on, yet the second tap still gets a frame for each edge and
    // its length of 10.22 - 10.20.
    host.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(glm::vec2(Input::mousePosition()), glm::vec2(40, 40));
    host.Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_NEAR(Input::PressDuration(), 0.02, 1e-9);
    host.Frame();  // nothing left: the last state stays
    EXPECT_FALSE(Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, ScreenSizeIsTheHostsAndNeverZero) {
    engine::Screen::SetSize(540, 960);
    EXPECT_EQ(engine::Screen::width(), 540);
    // Zero and negative sizes both become 1, each side on its own, so a division by the width or
    // height never meets a zero.
    engine::Screen::SetSize(0, -4);
    EXPECT_EQ(engine::Screen::width(), 1);
    EXPECT_EQ(engine::Screen::height(), 1);
}

}  // namespace
