// Pan and zoom: drags that keep the ground under the pointer, the pan threshold and its events,
// pinch and wheel zoom within limits, the pinch magnitude, switching off, focus distances.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "TestRuntime.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/rig/VirtualCamera.h"

namespace {

using namespace engine;
using Points = std::vector<glm::vec2>;

// The camera hangs on a rig that starts at (0, 10, -10), and each input helper sets one device
// state and then runs one host frame, so a list of helper calls reads as a list of frames. The two
// counters run on through a whole test unless it resets them.
class PanZoomTest : public ::testing::Test {
  protected:
    Runtime rt{engine::testing::QuietOptions()};
    HeadlessHost host{rt};
    GameObject* rig = nullptr;
    Camera* camera = nullptr;
    PanZoom* pz = nullptr;
    int started = 0, ended = 0;

    void SetUp() override {
        Screen::SetSize(800, 600);
        rig = &rt.world().CreateObject("rig");
        rig->transform().SetPosition({0, 10, -10});
        GameObject& cam = rt.world().CreateObject("camera", &rig->transform());
        cam.transform().SetLocalEulerAngles({50, 0, 0});  // looking down at the ground ahead
        camera = &cam.AddComponent<Camera>();
        // Added to the rig, not to the camera: panning moves the rig, and the camera follows as
        // its child with its angle unchanged.
        pz = &rig->AddComponent<PanZoom>();
        pz->SubscribePanStarted([this](PanZoom& sender) {
            EXPECT_EQ(&sender, pz);
            ++started;
        });
        pz->SubscribePanEnded([this](PanZoom&) { ++ended; });
    }

    InputSystem& in() { return rt.GetService<InputSystem>(); }

    // One frame with these fingers down (ids 0, 1, ...); none lifts them all.
    void Fingers(const Points& points) {
        in().SetTouchSupported(true);
        DeviceState s;
        for (size_t i = 0; i < points.size(); ++i)
            s.fingers.push_back({static_cast<int>(i), points[i]});
        in().SetDeviceState(s);
        host.Frame();
    }
    void Mouse(bool held, glm::vec2 position, float scroll = 0) {
        in().SetTouchSupported(false);
        DeviceState s;
        s.mouseHeld = held;
        s.mousePosition = position;
        s.scroll = scroll;
        in().SetDeviceState(s);
        host.Frame();
    }
    void Pointer(bool touch, bool held, glm::vec2 position) {
        if (touch)
            Fingers(held ? Points{position} : Points{});
        else
            Mouse(held, position);
    }

    // Finds where the pointer's ray meets the plane y = groundHeight. Height is linear along the
    // ray, so the distance is (groundHeight - origin.y) / direction.y: from height 10 with
    // direction.y = -0.5, ground at 0 is 20 away and ground at 2.5 is 15 away.
    std::optional<glm::vec3> Ground(glm::vec2 screen) const {
        Ray r = camera->ScreenPointToRay({screen, 0});
        // A level or rising ray never comes down to the ground, and direction.y = 0 would divide
        // by zero below.
        if (r.direction.y >= 0)
            return std::nullopt;
        return r.GetPoint((pz->groundHeight - r.origin.y) / r.direction.y);
    }
};

// Works out the ground point under the press, then asks after every move that the ray through the
// new pointer position meets that same world point. The check starts with the first move, so that
// move must already pass the pan threshold; the shortest first move, from (400, 100) to (420,
// 140), is 44.7 pixels.
TEST_F(PanZoomTest, DraggingKeepsTheGroundPointUnderThePointer) {
    struct Case {
        const char* what;
        bool touch;
        bool orthographic;
        float groundHeight;
        Points path;  // pressed at the first point, released after the last
    };
    const Case cases[] = {
        {"finger, straight", true, false, 0, {{400, 300}, {400, 250}, {400, 150}, {380, 100}}},
        {"mouse, diagonal", false, false, 0, {{100, 500}, {150, 450}, {300, 400}, {700, 100}}},
        {"finger, orthographic", true, true, 0, {{600, 200}, {500, 260}, {200, 560}}},
        {"mouse, raised ground", false, false, 2.5f, {{400, 100}, {420, 140}, {500, 580}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig->transform().SetPosition({0, 10, -10});
        camera->orthographic = c.orthographic;
        pz->groundHeight = c.groundHeight;
        Pointer(c.touch, true, c.path[0]);
        std::optional<glm::vec3> grabbed = Ground(c.path[0]);
        ASSERT_TRUE(grabbed);
        for (size_t i = 1; i < c.path.size(); ++i) {
            Pointer(c.touch, true, c.path[i]);
            std::optional<glm::vec3> under = Ground(c.path[i]);
            ASSERT_TRUE(under);
            EXPECT_LT(glm::distance(*under, *grabbed), 1e-3f) << i;
        }
        EXPECT_EQ(rig->transform().position().y, 10.0f);  // over the ground, never up or down
        Pointer(c.touch, false, c.path.back());
    }
}

// The second component of each limit bounds the rig's z, so the rig is held to x in [-2, 3] and z
// in [-13, -7]. Each axis is held by itself: a drag to the corner (0, 0) runs into both limits and
// ends at (3, 10, -7), while a sideways drag leaves z at -10.
TEST_F(PanZoomTest, TheBoundaryHoldsTheRigWhileDragging) {
    pz->boundaryMin = {-2, -13};
    pz->boundaryMax = {3, -7};
    struct Case {
        glm::vec2 to;
        glm::vec3 rig;
    };
    // Dragging the ground right moves the rig left; pulling it up the screen brings the rig
    // back, pushing it down takes the rig ahead.
    for (const Case& c : {Case{{0, 300}, {3, 10, -10}}, Case{{800, 300}, {-2, 10, -10}},
                          Case{{400, 600}, {0, 10, -13}}, Case{{0, 0}, {3, 10, -7}}}) {
        rig->transform().SetPosition({0, 10, -10});
        Fingers({{400, 300}});
        Fingers({c.to});
        EXPECT_LT(glm::distance(rig->transform().position(), c.rig), 1e-4f)
            << c.to.x << ", " << c.to.y;
        Fingers({});
    }
    // Other code may put the rig anywhere; it stays there until a drag moves it.
    rig->transform().SetPosition({0, 10, 8});
    host.RunFrames(3);
    Fingers({{400, 300}});
    // These 5 pixels must stay below the default threshold, and the 30 pixels of the next move
    // must pass it.
    Fingers({{405, 300}});
    EXPECT_EQ(rig->transform().position(), glm::vec3(0, 10, 8));
    Fingers({{400, 270}});
    // The rig stood at z = 8, beyond the limit of -7, so the first movement of a pan brings it
    // back to the limit. The value is the limit itself, hence the exact comparison.
    EXPECT_EQ(rig->transform().position().z, -7.0f);
}

// The distance must exceed the precision: (12, 16) is 20 pixels long and does not pan at precision
// 20, while (5, 1) is about 5.1 pixels long and pans at 5.
TEST_F(PanZoomTest, PanningBeginsPastThePrecisionAndSendsEachEventOnce) {
    struct Case {
        float precision;
        glm::vec2 move;
        bool pans;
    };
    const Case cases[] = {
        {20, {12, 16}, false},  // exactly 20 pixels away
        {20, {0, -20.5f}, true},
        {20, {5, 0}, false},
        {5, {5, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.precision << ": " << c.move.x << ", " << c.move.y);
        started = ended = 0;
        pz->precision = c.precision;
        rig->transform().SetPosition({0, 10, -10});
        const glm::vec2 press{400, 300};
        Fingers({press});
        // Half the way is at most 10.25 pixels at precision 20 and 2.55 at precision 5, so no case
        // pans yet. The second half is just as short, so a pan there shows that distance counts
        // from the press and not from the last frame.
        Fingers({press + c.move * 0.5f});
        EXPECT_FALSE(pz->IsPanning());
        Fingers({press + c.move});
        Fingers({press + c.move});
        EXPECT_EQ(pz->IsPanning(), c.pans);
        EXPECT_EQ(started, c.pans ? 1 : 0);
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(rig->transform().position() != glm::vec3(0, 10, -10), c.pans);
        Fingers({});
        EXPECT_FALSE(pz->IsPanning());
        EXPECT_EQ(started, c.pans ? 1 : 0);
        EXPECT_EQ(ended, c.pans ? 1 : 0);
        host.RunFrames(2);
        EXPECT_EQ(ended, c.pans ? 1 : 0);
    }
}

// One handler is removed from outside between the rounds, the other removes itself while its event
// is being sent. The fixture's own handlers stay subscribed and must still be called in both
// rounds.
TEST_F(PanZoomTest, UnsubscribedHandlersAreNotCalled) {
    int calls = 0;
    int id = pz->SubscribePanStarted([&](PanZoom&) { ++calls; });
    // Declared before subscribing and captured by reference, so the handler can read the id, which
    // is assigned only after the lambda is made.
    int selfRemoving = 0;
    selfRemoving = pz->SubscribePanEnded([&, this](PanZoom&) {
        ++calls;
        pz->UnsubscribePanEnded(selfRemoving);
    });
    for (int round = 0; round < 2; ++round) {
        Mouse(true, {100, 100});
        Mouse(true, {100, 200});
        Mouse(false, {100, 200});
        if (round == 0)
            pz->UnsubscribePanStarted(id);
    }
    EXPECT_EQ(calls, 2);  // one start, one end, each in the first round only
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ended, 2);
}

// The view scales by the old spread over the new one and is then held to the limits: from 200 to
// 160 pixels gives 40 * 200 / 160 = 50, while 200 to 800 gives 10, held at 20. The orthographic
// size follows the same rule, so 8 * 200 / 1000 = 1.6 is held at 2.
TEST_F(PanZoomTest, PinchZoomsWithinTheLimits) {
    struct Case {
        const char* what;
        bool orthographic;
        bool onVirtualCamera;
        float spreadTo;  // the fingers start 200 pixels apart
        float value;     // the field of view, or the orthographic size, after
    };
    // From 40 degrees (orthographic: size 8), limits [20, 60] and [2, 20].
    const Case cases[] = {
        {"spread: zoom in", false, false, 400, 20},
        {"past the narrowest", false, false, 800, 20},
        {"closer: zoom out", false, false, 160, 50},
        {"past the widest", false, false, 50, 60},
        {"orthographic", true, false, 400, 4},
        {"orthographic past the least", true, false, 1000, 2},
        {"on the rig's virtual camera", false, true, 320, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->orthographic = c.orthographic;
        camera->fieldOfView = 40;
        camera->orthographicSize = 8;
        VirtualCamera* v = nullptr;
        if (c.onVirtualCamera) {
            v = &rig->AddComponent<VirtualCamera>();
            v->lens.fieldOfView = 40;
        }
        Fingers({{300, 300}, {500, 300}});
        // The fingers do not move evenly about the start: for a spread of 400 they stand at 300
        // and 700, so their midpoint has gone from 400 to 500. That must not count as a pan.
        Fingers({{400 - c.spreadTo / 4, 300}, {400 + c.spreadTo * 3 / 4, 300}});
        // The same spread again must change nothing; zooming twice by 200 / 160 would give 62.5,
        // held at 60, in place of 50.
        Fingers({{400 - c.spreadTo / 4, 300}, {400 + c.spreadTo * 3 / 4, 300}});
        float value = c.orthographic ? camera->orthographicSize : camera->fieldOfView;
        if (v != nullptr) {
            value = v->lens.fieldOfView;
            EXPECT_EQ(camera->fieldOfView, 40);
            rt.world().Destroy(*v);
        }
        EXPECT_NEAR(value, c.value, 1e-4f);
        EXPECT_FALSE(pz->IsPanning());
        Fingers({});
    }
    EXPECT_EQ(rig->transform().position(), glm::vec3(0, 10, -10));
    EXPECT_EQ(started, 0);
}

TEST_F(PanZoomTest, TheWheelZoomsWithinTheLimits) {
    pz->scrollZoomSensitivity = 1;
    camera->fieldOfView = 40;
    Mouse(false, {0, 0}, std::log(2.0f));  // up: the view narrows
    EXPECT_NEAR(camera->fieldOfView, 20, 1e-4f);
    Mouse(false, {0, 0}, 1);
    EXPECT_EQ(camera->fieldOfView, 20);
    Mouse(false, {0, 0}, -std::log(1.5f));  // down: it widens
    EXPECT_NEAR(camera->fieldOfView, 30, 1e-4f);
    Mouse(false, {0, 0}, -5);
    EXPECT_EQ(camera->fieldOfView, 60);
    camera->orthographic = true;
    camera->orthographicSize = 10;
    Mouse(false, {0, 0}, 10);
    EXPECT_EQ(camera->orthographicSize, 2);
    host.Frame();  // the wheel stood still
    EXPECT_EQ(camera->orthographicSize, 2);
}

// Only two touches count: (100, 100) and (400, 500) are 500 pixels apart, giving 0.5, and a third
// finger at (10, 10) does not alter the 1 of the full diagonal. Fewer than two touches, or two on
// one spot, give 0.
TEST_F(PanZoomTest, PinchMagnitudeIsTheFirstTwoTouchesOverTheDiagonal) {
    struct Case {
        Points fingers;
        float magnitude;
    };
    // The 800 x 600 screen's diagonal is 1000 pixels.
    for (const Case& c : {Case{{}, 0}, Case{{{100, 100}}, 0}, Case{{{100, 100}, {400, 500}}, 0.5f},
                          Case{{{0, 0}, {800, 600}, {10, 10}}, 1}, Case{{{5, 5}, {5, 5}}, 0}}) {
        Fingers(c.fingers);
        EXPECT_NEAR(pz->PinchMagnitude(), c.magnitude, 1e-6f) << c.fingers.size();
    }
    pz->SetEnabled(false);
    EXPECT_EQ(pz->PinchMagnitude(), 0);
}

TEST_F(PanZoomTest, ADisabledComponentIgnoresInputAndEndsItsPanQuietly) {
    camera->fieldOfView = 40;
    // Off from the start: drags, pinches and the wheel do nothing.
    pz->SetEnabled(false);
    Fingers({{400, 300}});
    Fingers({{400, 100}});
    Fingers({{400, 100}, {600, 100}});
    Fingers({{300, 100}, {700, 100}});
    Fingers({});
    Mouse(true, {100, 100});
    Mouse(true, {100, 400}, 2);
    Mouse(false, {100, 400});
    EXPECT_EQ(rig->transform().position(), glm::vec3(0, 10, -10));
    EXPECT_EQ(camera->fieldOfView, 40);

    // Switched off in the middle of a pan: it ends with no event and the rig stops.
    pz->SetEnabled(true);
    Fingers({{400, 300}});
    Fingers({{400, 200}});
    ASSERT_TRUE(pz->IsPanning());
    glm::vec3 stopped = rig->transform().position();
    pz->SetEnabled(false);
    EXPECT_FALSE(pz->IsPanning());
    Fingers({{400, 100}});
    // On again with the finger still down: that press is not taken up.
    pz->SetEnabled(true);
    Fingers({{400, 50}});
    // The lift finishes the ignored press, which is why the next one counts as fresh.
    Fingers({});
    EXPECT_EQ(rig->transform().position(), stopped);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);

    // A fresh press works as ever.
    Fingers({{400, 300}});
    Fingers({{400, 200}});
    Fingers({});
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ended, 1);
}

// The result is the offset from the target to the given point, projected on the camera's forward
// direction: looking along +z, (4, 7, 6) against a target at (0, 0, 10) gives 6 - 10 = -4. Without
// a target it is NaN, since 0 is a valid distance.
TEST_F(PanZoomTest, SignedForwardDistanceToTheFocusTarget) {
    EXPECT_TRUE(std::isnan(pz->SignedForwardDistanceToFocusTarget({0, 0, 0})));
    GameObject& target = rt.world().CreateObject("target");
    target.transform().SetPosition({0, 0, 10});
    pz->SetFocusTarget(&target.transform());
    // Set to show that it plays no part in the result: the cases run through 0 and none is held at
    // 3.
    pz->minimumDistanceToFocusTarget = 3;
    camera->transform().SetLocalEulerAngles({0, 0, 0});  // looking along +z
    struct Case {
        glm::vec3 from;
        float distance;
    };
    // Negative while the target lies ahead; sideways offsets do not count.
    for (const Case& c :
         {Case{{0, 0, 0}, -10}, Case{{4, 7, 6}, -4}, Case{{0, 0, 10}, 0}, Case{{-2, 0, 15}, 5}}) {
        EXPECT_NEAR(pz->SignedForwardDistanceToFocusTarget(c.from), c.distance, 1e-5f) << c.from.z;
    }
    camera->transform().SetLocalEulerAngles({0, 90, 0});  // looking along +x
    EXPECT_NEAR(pz->SignedForwardDistanceToFocusTarget({-6, 0, 10}), -6, 1e-5f);
    EXPECT_EQ(pz->FocusTarget(), &target.transform());
    EXPECT_EQ(pz->ClampFieldOfView(10), 20);
    EXPECT_EQ(pz->ClampFieldOfView(45), 45);
    EXPECT_EQ(pz->ClampOrthographicSize(30), 20);
    EXPECT_EQ(pz->ReferenceCamera(), camera);
}

}  // namespace
