// Camera projections: known pixels, round trips between world, screen and viewport, rays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "TestRuntime.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::Camera;
using engine::Ray;

// Equal within float error, relative to the vector's largest component.
::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                float relative = 2e-5f) {
    glm::vec3 mag = glm::abs(expected);
    // The largest component sets one tolerance for all three: for (550, 450, 10) it is 550 x 2e-5
    // = 0.011, for the depth as well. The floor of 1 keeps an expected zero vector from demanding
    // an exact match.
    float tolerance = relative * std::max({1.0f, mag.x, mag.y, mag.z});
    // A NaN component compares false and so ends in the failure below.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Every test gets a new runtime, and with it a world without cameras from the test before.
class Cameras : public ::testing::Test {
  protected:
    engine::Runtime rt{engine::testing::QuietOptions()};

    // The size is set through a static call and one test below changes it, so each test starts by
    // putting it back to 800 x 600.
    void SetUp() override { engine::Screen::SetSize(800, 600); }

    // Adds a new object on each call and removes none, so the cameras of earlier table rows stay
    // in the world. That does no harm where a test talks to the returned camera directly, but it
    // matters to anything that searches the world, as Camera::main() does.
    Camera& Make(const glm::vec3& position, const glm::vec3& eulerDegrees) {
        engine::GameObject& o = rt.world().CreateObject("camera");
        o.transform().SetPosition(position);
        o.transform().SetLocalEulerAngles(eulerDegrees);
        return o.AddComponent<Camera>();
    }
};

TEST_F(Cameras, KnownPointsLandOnKnownPixels) {
    struct Case {
        const char* what;
        bool orthographic;
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 world;
        glm::vec3 screen;
    };
    // 800 x 600 pixels; a 90-degree view is as high as it is deep, 4/3 as wide. The
    // orthographic view is 10 units high and 13.33 wide.
    const Case cases[] = {
        {"centre", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {400, 300, 10}},
        {"half way up", false, {0, 0, 0}, {0, 0, 0}, {0, 5, 10}, {400, 450, 10}},
        {"left edge", false, {0, 0, 0}, {0, 0, 0}, {-40.0f / 3, 0, 10}, {0, 300, 10}},
        {"bottom right corner", false, {0, 0, 0}, {0, 0, 0}, {4, -3, 3}, {800, 0, 3}},
        // Looking straight down from 10 up: screen up is world +z, screen right world +x.
        {"looking down", false, {0, 10, 0}, {90, 0, 0}, {5, 0, 5}, {550, 450, 10}},
        // A half turn about y looks back along -z, with screen right along world -x.
        {"turned round", false, {0, 0, 0}, {0, 180, 0}, {2, 0, -4}, {250, 300, 4}},
        {"behind, moved", false, {3, 1, -2}, {0, 0, 0}, {3, 1, 8}, {400, 300, 10}},
        {"orthographic", true, {0, 0, 0}, {0, 0, 0}, {2.5f, -2.5f, 7}, {550, 150, 7}},
        {"orthographic far", true, {0, 0, 0}, {0, 0, 0}, {2.5f, -2.5f, 700}, {550, 150, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& cam = Make(c.position, c.euler);
        // Set for the orthographic rows too, where it has no effect. Those rows rely on the
        // default orthographicSize, which has to be 5 for the expected pixels to hold.
        cam.fieldOfView = 90;
        cam.orthographic = c.orthographic;
        EXPECT_TRUE(Near(cam.WorldToScreenPoint(c.world), c.screen));
        EXPECT_TRUE(Near(cam.ScreenToWorldPoint(c.screen), c.world));
        // Dividing by the full screen size is right only because these cameras keep the default
        // full-screen rect. Depth passes through unscaled.
        glm::vec3 viewport{c.screen.x / 800, c.screen.y / 600, c.screen.z};
        EXPECT_TRUE(Near(cam.WorldToViewportPoint(c.world), viewport));
    }
}

TEST_F(Cameras, ConversionsRoundTripUnderEveryView) {
    struct View {
        const char* what;
        bool orthographic;
        glm::vec4 rect;
    };
    const View views[] = {
        {"perspective", false, {0, 0, 1, 1}},
        {"orthographic", true, {0, 0, 1, 1}},
        {"perspective, right half", false, {0.5f, 0, 0.5f, 1}},
        {"orthographic, inset", true, {0.1f, 0.2f, 0.6f, 0.5f}},
    };
    // The points lie in front of the camera used below, so the perspective divide has a positive
    // w.
    const glm::vec3 worlds[] = {{0, 0, 0}, {3, -2, 40}, {-15, 7.5f, 22}, {0.25f, 0.5f, 5}};
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        // Turns about three axes at once, so a wrong sign or a wrong rotation order cannot cancel
        // out.
        Camera& cam = Make({1, 22, -18}, {50, 20, 5});
        cam.orthographic = v.orthographic;
        cam.fieldOfView = 40;
        cam.orthographicSize = 8;
        cam.rect = v.rect;
        for (const glm::vec3& world : worlds) {
            glm::vec3 screen = cam.WorldToScreenPoint(world);
            // Going back to world space undoes both the projection and the camera's transform, so
            // it is given a wider tolerance than the pixel checks.
            EXPECT_TRUE(Near(cam.ScreenToWorldPoint(screen), world, 1e-4f));
            // Viewport coordinates run from 0 to 1 across the camera's own rect, not the screen:
            // with the right-half rect, viewport x = 0 is pixel 400.
            glm::vec3 viewport = cam.ScreenToViewportPoint(screen);
            EXPECT_TRUE(Near(viewport, cam.WorldToViewportPoint(world)));
            EXPECT_TRUE(Near(cam.ViewportToScreenPoint(viewport), screen));
            EXPECT_TRUE(Near(cam.ViewportToWorldPoint(viewport), world, 1e-4f));
            // z is the distance along the camera's forward.
            glm::vec3 forward = cam.transform().forward();
            EXPECT_NEAR(screen.z, glm::dot(world - cam.transform().position(), forward), 1e-3f);

            // The matrices agree with the conversions: clip space divided by w is the
            // viewport mapped to -1..1.
            glm::vec4 clip =
                cam.projectionMatrix() * cam.worldToCameraMatrix() * glm::vec4(world, 1.0f);
            // For the orthographic views w is 1 and the division changes nothing; for perspective
            // it does the foreshortening.
            glm::vec3 ndc = glm::vec3(clip) / clip.w;
            // The third component is set to 0 on both sides, because clip depth is not the
            // distance that the viewport point carries in z.
            EXPECT_TRUE(
                Near({ndc.x, ndc.y, 0}, {viewport.x * 2 - 1, viewport.y * 2 - 1, 0}, 1e-4f));
        }
        // The pixel rect follows the camera's rect.
        EXPECT_TRUE(
            Near(cam.ViewportToScreenPoint({0, 0, 1}), {800 * v.rect.x, 600 * v.rect.y, 1}));
        // Rounds because 800 times a float such as 0.6f need not be a whole number. The inset rect
        // is 480 x 300 pixels, so its aspect is 1.6 and not the screen's 4:3.
        EXPECT_EQ(cam.pixelWidth(), static_cast<int>(std::lround(800 * v.rect.z)));
        EXPECT_NEAR(cam.aspect(), (800 * v.rect.z) / (600 * v.rect.w), 1e-5f);
    }
}

// The z passed in with the pixel is 0, so the start depth of 0.5 has to come from nearClipPlane.
TEST_F(Cameras, ScreenRaysStartOnTheNearPlane) {
    Camera& cam = Make({2, 10, -6}, {35, -15, 0});
    cam.nearClipPlane = 0.5f;
    glm::vec3 eye = cam.transform().position();
    glm::vec3 forward = cam.transform().forward();

    Ray centre = cam.ScreenPointToRay({400, 300, 0});
    EXPECT_TRUE(Near(centre.origin, eye + forward * 0.5f));
    EXPECT_TRUE(Near(centre.direction, forward));

    // Off centre, the ray runs from the eye through every depth of the pixel.
    Ray corner = cam.ScreenPointToRay({100, 550, 0});
    EXPECT_NEAR(glm::length(corner.direction), 1.0f, 1e-6f);
    // Depth is measured along the camera's forward, so off centre the start is at depth 0.5 but
    // more than 0.5 from the eye.
    EXPECT_TRUE(Near(corner.origin, cam.ScreenToWorldPoint({100, 550, 0.5f})));
    glm::vec3 deep = cam.ScreenToWorldPoint({100, 550, 30});
    EXPECT_TRUE(Near(glm::normalize(deep - eye), corner.direction));

    // Orthographic rays are parallel, along forward.
    cam.orthographic = true;
    Ray side = cam.ScreenPointToRay({100, 550, 0});
    EXPECT_TRUE(Near(side.direction, forward));
    EXPECT_TRUE(Near(side.origin, cam.ScreenToWorldPoint({100, 550, 0.5f})));
    // Start depth 0.5 plus 29.5 along the ray is depth 30. This sum works only because the ray
    // runs along forward; a slanted perspective ray covers less depth than its length.
    EXPECT_TRUE(Near(side.GetPoint(29.5f), cam.ScreenToWorldPoint({100, 550, 30})));
}

// Ties projection to physics: a point is projected to a pixel, and the ray through that pixel has
// to come back to the same point. No frame runs in between, so the raycast must see the box where
// it was just placed.
TEST_F(Cameras, APointerRayFindsTheBoxDrawnUnderIt) {
    Camera& cam = Make({0, 22, -18}, {50, 0, 0});
    cam.fieldOfView = 40;
    engine::GameObject& box = rt.world().CreateObject("plant");
    box.transform().SetPosition({6, 0, 3});
    box.AddComponent<engine::BoxCollider>().size = {3, 1, 3};

    glm::vec3 pixel = cam.WorldToScreenPoint({6, 0.5f, 3});  // top face centre
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(cam.ScreenPointToRay(pixel), hit));
    // Compares addresses, so it must be this very object and not one that is equal to it.
    EXPECT_EQ(&hit.collider->gameObject(), &box);
    EXPECT_TRUE(Near(hit.point, {6, 0.5f, 3}, 1e-4f));
    // The box is about 30 units deep, where 300 pixels span 30 x tan 20°, about 10.9 units. The
    // box reaches only 1.5 from its centre, so this ray misses.
    EXPECT_FALSE(engine::Physics::Raycast(cam.ScreenPointToRay(pixel + glm::vec3(300, 0, 0)), hit));
}

// With a reference aspect the view keeps its width on a narrower screen and its height on a
// wider one; the drawn matrices and the conversions agree on it.
TEST_F(Cameras, AReferenceAspectKeepsTheViewsWidthOnNarrowerScreens) {
    struct Case {
        const char* what;
        int width, height;
        float referenceAspect;
        bool keepsWidth;  // else the height
    };
    // The reference is 9 / 16 = 0.5625. The phone is 1170 / 2532 = 0.462, which is narrower, and
    // the tablet 0.75, which is wider. A reference of 0 turns the rule off, so the height stays
    // fixed. At the reference itself both rules give the same view.
    const Case cases[] = {
        {"at the reference", 1080, 1920, 9.0f / 16, true},
        {"narrower: a tall phone", 1170, 2532, 9.0f / 16, true},
        {"narrower still", 600, 1920, 9.0f / 16, true},
        {"wider: a tablet", 1440, 1920, 9.0f / 16, false},
        {"no reference, narrower", 1170, 2532, 0.0f, false},
    };
    constexpr float kDepth = 10.0f;
    for (bool orthographic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (orthographic ? ", orthographic" : ""));
            // Changes the screen before the camera is made, and the last size stays set until
            // another fixture's SetUp.
            engine::Screen::SetSize(c.width, c.height);
            Camera& cam = Make({0, 0, 0}, {0, 0, 0});
            cam.fieldOfView = 50;
            cam.orthographicSize = 6;
            cam.orthographic = orthographic;
            cam.referenceAspect = c.referenceAspect;
            // The authored view's half height at kDepth, and its half width at the reference.
            const float height = orthographic ? 6.0f : kDepth * std::tan(glm::radians(25.0f));
            // For the orthographic view this is 6 x 9 / 16 = 3.375. On the 1170 x 2532 phone the
            // half height then grows to 3.375 / 0.462, about 7.3.
            const float width = height * 9.0f / 16;
            // The camera sits at the origin unturned, so the view's top right corner gives the
            // half width and half height directly as x and y.
            const glm::vec3 corner = cam.ViewportToWorldPoint({1, 1, kDepth});
            const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
            if (c.keepsWidth) {
                EXPECT_NEAR(corner.x, width, 1e-4f);
                EXPECT_NEAR(corner.y, width / aspect, 1e-4f);
            } else {
                EXPECT_NEAR(corner.y, height, 1e-4f);
                EXPECT_NEAR(corner.x, height * aspect, 1e-4f);
            }
            EXPECT_TRUE(Near(cam.WorldToViewportPoint(corner), {1, 1, kDepth}));
            glm::vec4 clip =
                cam.projectionMatrix() * cam.worldToCameraMatrix() * glm::vec4(corner, 1.0f);
            EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-4f);
            EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-4f);
            // In perspective this is the tangent of half the view angle. The phone row turns the
            // authored 50 degrees into about 59.
            const float half = corner.y / (orthographic ? 1.0f : kDepth);
            if (orthographic)
                EXPECT_NEAR(cam.effectiveOrthographicSize(), half, 1e-4f);
            else
                EXPECT_NEAR(cam.effectiveFieldOfView(), glm::degrees(2 * std::atan(half)), 1e-3f);
            // The authored lens is left as it was.
            EXPECT_EQ(cam.fieldOfView, 50);
            // The widened values must stay separate from the authored ones. Were they written
            // back, the next calculation would widen an already widened view.
            EXPECT_EQ(cam.orthographicSize, 6);
        }
    }
}

TEST_F(Cameras, MainIsTheFirstEnabledCameraTaggedMain) {
    Camera& untagged = Make({}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& tagged = Make({}, {});
    tagged.gameObject().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    untagged.gameObject().set_tag("MainCamera");
    // The older camera now has the tag as well, but it is disabled before the question is asked,
    // so the search has to pass over it.
    untagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &tagged);
}

}  // namespace
