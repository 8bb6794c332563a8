/*
 * Checks how reported device states turn into touches, button edges and axis values from frame to
 * frame. The fixture hands a DeviceState to the runtime's InputSystem, runs one host frame and
 * then reads the result through the static Input functions. Tests that use fingers turn touch
 * support on first. The screen size test sets its values directly and needs no frame.
 */
#include <gtest/gtest.h>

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
    // The state has to be in place before the frame runs, since the frame compares it with the
    // previous one to find phases and edges.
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
    // In the third step finger 7 moves from x 10 to 30 while finger 9 lands. In the fourth, finger
    // 7 is gone: it is still listed once as Ended, after the finger that remains. Button 0 stays
    // held as long as a finger is down, so its up edge comes when finger 9 lifts in the fifth
    // step.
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
        // An ASSERT, because the loop below reads touches by index and needs the count to match.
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
    // The delta is the move since the last frame: 70 - 50 = 20 and 65 - 60 = 5.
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
    // An axis with nothing reported for it reads as zero.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
    host.Frame();  // no new report: the wheel moved once; still held, no new edge
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    s.mouseHeld = false;
    Frame(s);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // With no touches, the pointer is the mouse.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(300, 400));
}

TEST_F(InputTest, ScreenSizeIsTheHostsAndNeverZero) {
    engine::Screen::SetSize(540, 960);
    EXPECT_EQ(engine::Screen::width(), 540);
    engine::Screen::SetSize(0, -4);
    // Zero and negative sizes are both raised to 1, so dividing by the width or height cannot
    // divide by zero.
    EXPECT_EQ(engine::Screen::width(), 1);
    EXPECT_EQ(engine::Screen::height(), 1);
}

}  // namespace
