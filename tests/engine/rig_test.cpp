// Camera rig: the live virtual camera by priority, and the brain's blend onto its shot.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "TestRuntime.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/runtime/Time.h"

namespace {

using namespace engine;

// Fixture with a main camera object carrying both the Camera under test and the CameraBrain that
// moves it. Tests add shots, step frames through host, then compare the camera with what a shot's
// State() reports.
class Rig : public ::testing::Test {
  protected:
    // Has to stay above host: members are built in declaration order, and host takes rt in its
    // constructor.
    Runtime rt{engine::testing::QuietOptions()};
    HeadlessHost host{rt, 4};  // 0.25 s frames: a 2 s blend takes exactly 8 of them
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;

    void SetUp() override {
        GameObject& o = rt.world().CreateObject("main camera");
        o.set_tag("MainCamera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
    }

    // Puts a virtual camera on its own object with a fixed pose. The orthographic size is derived
    // from the field of view (50 gives 5), so two shots with different fields of view also differ
    // in that lens value and ExpectOn can tell them apart.
    VirtualCamera& Shot(const char* name, int priority, glm::vec3 position, glm::vec3 euler,
                        float fieldOfView) {
        GameObject& o = rt.world().CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetLocalEulerAngles(euler);
        auto& v = o.AddComponent<VirtualCamera>();
        v.SetPriority(priority);
        v.lens.fieldOfView = fieldOfView;
        v.lens.orthographicSize = fieldOfView / 10;
        return v;
    }

    // The camera sits exactly on the shot.
    void ExpectOn(const VirtualCamera& v) {
        CameraShot s = v.State();
        // Exact equality on purpose: a finished blend must land on the shot's own values, not on
        // an interpolation that comes close.
        EXPECT_EQ(camera->transform().position(), s.position);
        // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1;
        // taking abs accepts both, and equal rotations give a difference of 0.
        EXPECT_LT(1.0f - std::abs(glm::dot(camera->transform().rotation(), s.rotation)), 1e-6f);
        EXPECT_EQ(camera->fieldOfView, s.lens.fieldOfView);
        EXPECT_EQ(camera->orthographicSize, s.lens.orthographicSize);
    }
};

// Runs the same blend in both directions, the second starting from where the first ended, so the
// steps must stay in this order.
TEST_F(Rig, HigherPriorityWinsWithABlendThatEndsExactlyOnTheShot) {
    VirtualCamera& island = Shot("island", 10, {0, 20, -20}, {40, 0, 0}, 50);
    VirtualCamera& tree = Shot("tree", 9, {8, 4, 2}, {10, 90, 0}, 30);
    host.Frame();
    EXPECT_EQ(brain->activeVirtualCamera(), &island);
    EXPECT_FALSE(brain->isBlending());  // the first live camera is cut to
    ExpectOn(island);

    struct Step {
        int treePriority;
        VirtualCamera* to;
        VirtualCamera* from;
    };
    // Raising the tree view above the island takes the camera there; lowering it brings the
    // camera back.
    for (const Step& step : {Step{11, &tree, &island}, Step{9, &island, &tree}}) {
        SCOPED_TRACE(step.treePriority);
        tree.SetPriority(step.treePriority);
        // Both shots stand still, so their end points can be read once before the blend begins.
        const glm::vec3 a = step.from->State().position, b = step.to->State().position;
        // defaultBlend is left at its initial value here, so the test depends on it being 2 s: 8
        // frames of 0.25 s. Frame 7 is still blending at 1.75 s, and frame 8 is the first to
        // report the blend as done.
        for (int frame = 1; frame <= 8; ++frame) {
            host.Frame();
            EXPECT_EQ(brain->activeVirtualCamera(), step.to);
            EXPECT_EQ(brain->isBlending(), frame < 8) << frame;
            if (frame == 4) {
                // Half way in time is half way in distance: the curve eases in and out alike.
                glm::vec3 p = camera->transform().position();
                EXPECT_LT(glm::distance(p, (a + b) * 0.5f), 1e-4f);
                // The lens blends along with the position: 40 is midway between 50 and 30,
                // whichever way the blend runs.
                EXPECT_NEAR(camera->fieldOfView, 40.0f, 1e-4f);
            }
            if (frame == 1) {
                // Eased in: the first quarter-second covers well under an eighth of the way.
                float covered = glm::distance(camera->transform().position(), a);
                EXPECT_GT(covered, 0.0f);
                // A straight-line blend would have covered exactly one eighth after one of eight
                // frames, so the strict comparison is what proves the easing.
                EXPECT_LT(covered, glm::distance(a, b) / 8);
            }
        }
        ExpectOn(*step.to);
    }
}

TEST_F(Rig, ZeroBlendCutsAndGameTimeDrivesTheBlend) {
    VirtualCamera& a = Shot("a", 10, {0, 0, 0}, {0, 0, 0}, 60);
    VirtualCamera& b = Shot("b", 0, {10, 0, 0}, {0, 45, 0}, 20);
    host.Frame();

    // With no blend time, the frame that sees the new priority must already end on the shot.
    brain->defaultBlend = 0;
    b.SetPriority(20);
    host.Frame();
    EXPECT_FALSE(brain->isBlending());
    ExpectOn(b);

    brain->defaultBlend = 2;
    // Dropping b below a's 10 starts a 2 s blend back to a; the next frame uses up its first 0.25
    // s.
    b.SetPriority(0);
    host.Frame();
    glm::vec3 held = camera->transform().position();
    Time::SetTimeScale(0);
    host.RunFrames(5);
    EXPECT_EQ(camera->transform().position(), held);
    // Tells a blend that is held from one that was dropped: it must still be pending after five
    // frames without game time.
    EXPECT_TRUE(brain->isBlending());
    Time::SetTimeScale(1);
    // One frame before the pause and seven after it make the 8 frames of 2 s; the five paused ones
    // do not count.
    host.RunFrames(7);
    EXPECT_FALSE(brain->isBlending());
    ExpectOn(a);
}

// The rows share one pair of cameras and are not reset between cases, so each row starts from the
// priorities and enabling order the previous one left. Moving or inserting a row changes what the
// later ones test.
TEST_F(Rig, TheLiveCameraByPriorityActivityAndRecency) {
    VirtualCamera& a = Shot("a", 10, {0, 0, 0}, {0, 0, 0}, 60);
    VirtualCamera& b = Shot("b", 10, {1, 0, 0}, {0, 0, 0}, 60);
    // Cuts instead of blending, so a single frame per row is enough for ExpectOn to hold.
    brain->defaultBlend = 0;
    struct Case {
        const char* what;
        // Plain function pointers, which works because the lambdas in the table capture nothing.
        void (*change)(VirtualCamera& a, VirtualCamera& b);
        VirtualCamera* (*live)(VirtualCamera& a, VirtualCamera& b);
    };
    auto A = [](VirtualCamera& a, VirtualCamera&) { return &a; };
    auto B = [](VirtualCamera&, VirtualCamera& b) { return &b; };
    const Case cases[] = {
        {"a tie goes to the later enabled", [](VirtualCamera&, VirtualCamera&) {}, B},
        {"re-enabling makes it the latest",
         [](VirtualCamera& a, VirtualCamera&) {
             a.SetEnabled(false);
             a.SetEnabled(true);
         },
         A},
        {"raising back to a tie counts as the latest",
         [](VirtualCamera&, VirtualCamera& b) {
             b.SetPriority(5);
             b.SetPriority(10);
         },
         B},
        {"higher priority wins", [](VirtualCamera& a, VirtualCamera&) { a.SetPriority(12); }, A},
        {"lowering to a tie does not count as the latest",
         [](VirtualCamera& a, VirtualCamera& b) {
             // Makes b the latest before a drops from 12 to 10. If lowering counted as recency
             // too, a would win this tie.
             b.SetEnabled(false);
             b.SetEnabled(true);
             a.SetPriority(10);
         },
         B},
        {"an inactive object's camera is never live",
         [](VirtualCamera&, VirtualCamera& b) { b.gameObject().SetActive(false); }, A},
        {"a disabled one neither",
         [](VirtualCamera&, VirtualCamera& b) {
             // Activates the object again so that only the disabled component keeps b out.
             b.gameObject().SetActive(true);
             b.SetEnabled(false);
         },
         A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(a, b);
        host.Frame();
        VirtualCamera* live = c.live(a, b);
        EXPECT_EQ(brain->activeVirtualCamera(), live);
        ExpectOn(*live);
    }

    // With none left the camera stays where it was.
    a.SetEnabled(false);
    // The last row left b disabled, so no candidate remains. The live camera before that was a,
    // hence the held position is a's.
    host.Frame();
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_EQ(camera->transform().position(), a.State().position);
}

TEST_F(Rig, ABlendStartsFromWhereTheCameraIs) {
    Shot("island", 10, {0, 20, -20}, {40, 0, 0}, 50);
    VirtualCamera& tree = Shot("tree", 0, {8, 4, 2}, {10, 90, 0}, 30);
    host.Frame();
    // Other code puts the camera on the tree view at once, then raises it: nothing moves.
    camera->transform().SetPosition(tree.State().position);
    // A blend that started from the old island shot instead of the camera's present pose would
    // pull the camera away on the first frame.
    camera->transform().SetRotation(tree.State().rotation);
    tree.SetPriority(20);
    for (int frame = 0; frame < 8; ++frame) {
        host.Frame();
        // Only the position is compared during the blend, because the field of view was not
        // changed by hand and still has to travel to the tree's.
        EXPECT_LT(glm::distance(camera->transform().position(), tree.State().position), 1e-5f);
    }
    ExpectOn(tree);
}

TEST_F(Rig, FollowAndLookAtMakeTheShot) {
    GameObject& target = rt.world().CreateObject("target");
    target.transform().SetPosition({3, 0, 4});
    // The object's own position is far from the target, so a shot that ignored the follow offset
    // would show at once.
    VirtualCamera& v = Shot("v", 10, {100, 100, 100}, {0, 0, 0}, 60);
    v.SetFollow(&target.transform(), {0, 5, -5});
    v.SetLookAt(&target.transform());
    host.Frame();
    // Target plus offset: (3, 0, 4) + (0, 5, -5) = (3, 5, -1). From there the target lies along
    // (0, -5, 5), which gives the direction expected below.
    EXPECT_EQ(camera->transform().position(), glm::vec3(3, 5, -1));
    glm::vec3 forward = camera->transform().forward();
    EXPECT_LT(glm::distance(forward, glm::normalize(glm::vec3(0, -1, 1))), 1e-5f);
    EXPECT_NEAR(camera->transform().right().y, 0.0f, 1e-6f);  // level: no roll

    target.transform().SetPosition({-3, 0, 0});
    host.Frame();
    // The new position is reached in one frame: following adds the offset without smoothing.
    EXPECT_EQ(camera->transform().position(), glm::vec3(-3, 5, -5));

    rt.world().Destroy(target);
    host.Frame();
    // Destruction takes effect at the end of a frame, so the second frame is the first one that
    // begins without the target.
    host.Frame();
    EXPECT_EQ(v.follow(), nullptr);
    ExpectOn(v);  // back to its own pose
}

}  // namespace
