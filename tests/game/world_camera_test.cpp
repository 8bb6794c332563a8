// The camera behaviours of the island view: its framing on every phone shape, the glide after a
// pan, the drag-and-pinch camera controller, the build-time overlay and the camera tuning panel.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/world/CameraDebugging.h"
#include "game/world/CameraHandler.h"
#include "game/world/PanZoomEasingBehavior.h"
#include "game/world/ShowPlantProgress.h"

namespace {

// Puts a running game through made-up mouse, finger and slider input and checks how its cameras
// and the build-time overlay answer. The base fixture starts a returning player and runs two
// frames, so a test opens on a live island view. The helpers hand a device state to the input
// service, and a test then runs frames for the game to act on it. The derived fixtures add a
// camera of their own, apart from the island's rig, and put the drag-and-pinch controller or the
// tuning panel to work on it.
class WorldCameraTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(2);
    }
    engine::InputSystem& input() { return runtime->GetService<engine::InputSystem>(); }
    engine::World& world() { return runtime->world(); }
    engine::GameObject& rig() { return *hub().ScrollCamera(); }
    game::PanZoomEasingBehavior& easing() {
        return *rig().GetComponent<game::PanZoomEasingBehavior>();
    }
    // Builds a fresh state on each call, so a call without a scroll value also ends an earlier
    // turn of the wheel.
    void Mouse(bool held, glm::vec2 at, float scroll = 0.0f) {
        engine::DeviceState d;
        d.mouseHeld = held;
        d.mousePosition = at;
        d.scroll = scroll;
        input().SetDeviceState(d);
    }
    // Numbers the fingers from 0 in list order. Two calls that list the same fingers in the same
    // order therefore read as those fingers moving, which the pinch test relies on.
    void Fingers(std::initializer_list<glm::vec2> at) {
        engine::DeviceState d;
        int id = 0;
        for (glm::vec2 p : at)
            d.fingers.push_back({id++, p});
        input().SetDeviceState(d);
    }
    // A real drag on the island view that pans, released while still moving.
    void Drag() {
        // Dragged down, so the rig moves on along +z; off to the side, clear of the battle
        // buttons that it brings into view.
        glm::vec2 at{150, 1200};
        // The press gets a frame of its own, so the pan has a starting point before the first
        // move.
        Mouse(true, at);
        Frames(1);
        // Twenty steps of 12 pixels, one a frame, take the pointer from y 1200 to 960.
        for (int i = 0; i < 20; ++i) {
            at.y -= 12.0f;
            Mouse(true, at);
            Frames(1);
        }
        // Released where the last step ended, with no resting frame before it, so the latest
        // movement still counts as speed when the pan ends.
        Mouse(false, at);
        Frames(1);
    }
};

// ---- Framing on every phone shape ----

// The ground the main camera shows from the screen's left edge to its right, on the row where
// `at` appears, measured on the horizontal plane through `at`.
float GroundWidthAcross(const glm::vec3& at) {
    const engine::Camera& cam = *engine::Camera::main();
    const float row = cam.WorldToViewportPoint(at).y;
    auto edge = [&](float x) {
        engine::Ray ray = cam.ViewportPointToRay({x, row, 0.0f});
        // Solves origin.y + t * direction.y = at.y for t. From a height of 10 down to 0 with a
        // direction.y of -0.5, t is 20. The ray must not run level, or the division has no answer.
        return ray.GetPoint((at.y - ray.origin.y) / ray.direction.y);
    };
    return glm::distance(edge(0.0f), edge(1.0f));
}

// The window's 9:16 and a 390 x 844 phone at pixel ratio 3 (9:19.5) show the same width of the
// world, whatever the zoom and in the tree view; a wider screen shows more.
TEST_F(WorldCameraTest, ATallerPhoneShowsTheSameWidthOfTheWorldAsNineBySixteen) {
    // Asserted first because GroundWidthAcross dereferences the main camera without a check.
    ASSERT_NE(engine::Camera::main(), nullptr);
    const glm::vec3 island = hub().LevelManager()->GetIslandBlock(0).transform().position();
    game::PlantManager& plants = *hub().PlantManager();
    struct Case {
        const char* what;
        std::function<glm::vec3()> frame;  // frames the view, returns a point on its middle row
    };
    // The cases share one game and run in order, so each starts from the zoom the one before it
    // left behind.
    const Case cases[] = {
        {"island view", [&] { return island; }},
        {"zoomed out to the limit",
         [&] {
             Mouse(false, {540, 960}, -100.0f);
             Frames(1);
             // Sends a zero scroll so that the wheel turn does not go on into the frames measured
             // later.
             Mouse(false, {540, 960});
             return island;
         }},
        {"zoomed in to the limit",
         [&] {
             Mouse(false, {540, 960}, 100.0f);
             Frames(1);
             Mouse(false, {540, 960});
             return island;
         }},
        {"tree view",
         [&] {
             game::Plant& plant = hub().PlantSpawnManager()->SpawnPlant(
                 plants.PlantSODatabase()[0], hub().LevelManager()->GetIslandBlock(0).transform(),
                 {3.0f, 0.0f, 3.0f}, false);
             plants.PlantCameraSelected(*plant.GO(), false);
             Seconds(1.5);  // the blend to the tree view is over
             return plant.GO()->transform().position();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended on the 1440 wide screen, so the size goes back to 9:16 before the
        // view is framed and the reference width taken.
        engine::Screen::SetSize(1080, 1920);
        const glm::vec3 at = c.frame();
        Frames(1);
        const float reference = GroundWidthAcross(at);
        // This is 390 x 844 times 3. The frame that follows lets the game fit the camera to the
        // new shape before the width is measured.
        engine::Screen::SetSize(1170, 2532);
        Frames(1);
        EXPECT_NEAR(GroundWidthAcross(at) / reference, 1.0f, 0.005f);
        engine::Screen::SetSize(1440, 1920);
        Frames(1);
        // At the same height of 1920 the view widens with the screen: 1440 / 1080 is 1.333 times
        // the reference.
        EXPECT_NEAR(GroundWidthAcross(at) / reference, 1440.0f / 1080.0f, 0.005f);
    }
    // The size is set through a static call rather than on this test's own objects, so it is put
    // back at the end.
    engine::Screen::SetSize(1080, 1920);
}

// ---- Glide after a pan ----

TEST_F(WorldCameraTest, APanEndingAt20PerSecondGlidesFiveUnitsOverOneSecond) {
    game::PanZoomEasingBehavior& e = easing();
    e.InitQueue();
    const float t0 = e.DataQueue().back().panTime;
    Seconds(0.1);
    // Takes the time that really passed rather than the 0.1 asked for, since frames may not add up
    // to it exactly. The move of 20 * dt is then 20 per second whatever dt turns out to be.
    const float dt = engine::Time::time() - t0;
    glm::vec3 p = rig().transform().position();
    rig().transform().SetPosition(p + glm::vec3(0, 0, 20.0f * dt));
    // Adds the second sample. A speed needs two of them at different times, so the size is
    // asserted before the glide starts.
    e.UpdateCacheQueue();
    ASSERT_EQ(e.DataQueue().size(), 2u);
    const glm::vec3 from = rig().transform().position();
    // Starts the glide directly, without a release, so the speed comes from the two samples alone.
    // The 1.5 seconds that follow outlast the one-second glide.
    e.StartEndTween();
    Seconds(1.5);
    // Ease-out cubic from 20 to 0: the area under the speed is 20 / 4.
    const glm::vec3 moved = rig().transform().position() - from;
    EXPECT_NEAR(moved.z, 5.0f, 0.2f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_TRUE(e.DataQueue().empty());
}

TEST_F(WorldCameraTest, ANewPanStopsTheGlideAtOnce) {
    Drag();
    ASSERT_FALSE(easing().TweenList().empty());
    Frames(2);
    // Calls the handler itself instead of pressing the mouse, so no new drag moves the rig. The
    // position is read straight afterwards and must stay exactly the same for ten frames.
    easing().HandlePanStart(*rig().GetComponent<engine::PanZoom>());
    const glm::vec3 at = rig().transform().position();
    Frames(10);
    EXPECT_EQ(rig().transform().position(), at);
}

TEST_F(WorldCameraTest, ADisabledEasingStartsNoGlideAndOneOnceEnabledAgain) {
    easing().SetEnabled(false);
    Drag();
    // Read after the release, because the drag itself still moves the rig while the easing is off.
    // Movement from here on could only be a glide.
    glm::vec3 at = rig().transform().position();
    Frames(10);
    EXPECT_EQ(rig().transform().position(), at);

    easing().SetEnabled(true);
    Drag();
    // A count of one also rules out a glide kept from the first drag, or one started twice after
    // enabling again.
    EXPECT_EQ(easing().TweenList().size(), 1u);
    at = rig().transform().position();
    Frames(10);
    EXPECT_NE(rig().transform().position(), at);
}

TEST_F(WorldCameraTest, TwoSamplesAtOneTimeGiveNoGlide) {
    // No frame runs between these calls, so the samples they leave carry the same time. A speed
    // worked out from them would divide by zero seconds, and the pan's end must start no tween.
    easing().InitQueue();
    easing().InitQueue();
    easing().UpdateCacheQueue();  // within the interval: no sample
    easing().HandlePanEnd(*rig().GetComponent<engine::PanZoom>());
    EXPECT_TRUE(easing().TweenList().empty());
}

// ---- Drag-and-pinch controller ----

class CameraHandlerTest : public WorldCameraTest {
  protected:
    // The controller sits on a new camera with a known field of view of 40, the starting value the
    // zoom sums below count from. The last frame lets the new components start.
    void SetUp() override {
        WorldCameraTest::SetUp();
        engine::GameObject& go = world().CreateObject("HandlerCamera");
        camera = &go.AddComponent<engine::Camera>();
        camera->fieldOfView = 40.0f;
        handler = &go.AddComponent<game::CameraHandler>();
        Frames(1);
    }
    float Z() { return camera->transform().localPosition().z; }
    engine::Camera* camera = nullptr;
    game::CameraHandler* handler = nullptr;
};

TEST_F(CameraHandlerTest, ADragMovesAlongZByThirtyPerScreenHeightWithinBounds) {
    struct Case {
        float dy, z;
    };
    // The finger going up the screen moves the camera forward (the offset is reversed).
    const Case cases[] = {{192.0f, 3.0f}, {-192.0f, -3.0f}, {1920.0f, 27.0f}, {-1920.0f, -10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        camera->transform().SetLocalPosition(glm::vec3(0.0f));
        // An upward drag starts at the bottom and a downward one at the top, so that even the 1920
        // pixel drags stay on the screen.
        const glm::vec2 from{540.0f, c.dy > 0 ? 0.0f : 1920.0f};
        Mouse(true, from);
        Frames(1);
        Mouse(true, from + glm::vec2(0.0f, c.dy));
        Frames(1);
        Mouse(false, from + glm::vec2(0.0f, c.dy));
        // The position is read some time after the release, when the controller must also have
        // stopped ignoring moves and be ready for the next case.
        Seconds(0.3);
        EXPECT_NEAR(Z(), c.z, 1e-3f);
        EXPECT_FALSE(handler->IgnoreMoving());
    }
}

TEST_F(CameraHandlerTest, TheWheelAndAPinchZoomWithinBounds) {
    struct Case {
        float scroll, fov;
    };
    // Half a degree per unit of scroll: 10 takes 40 to 35. A scroll of 100 would reach -10 and
    // stops at 30, and -100 would reach 90 and stops at 55.
    for (const Case& c : {Case{10.0f, 35.0f}, Case{100.0f, 30.0f}, Case{-100.0f, 55.0f}}) {
        camera->fieldOfView = 40.0f;
        Mouse(false, {540, 960}, c.scroll);
        Frames(1);
        EXPECT_FLOAT_EQ(camera->fieldOfView, c.fov) << c.scroll;
    }
    // Clears the last wheel turn of -100, which would otherwise mix with the pinch, and goes back
    // to 40 degrees.
    Mouse(false, {540, 960});
    camera->fieldOfView = 40.0f;
    input().SetTouchSupported(true);
    // The first frame with two fingers only sets the gap to compare with, here 100 pixels.
    Fingers({{400, 900}, {500, 900}});
    Frames(1);
    Fingers({{350, 900}, {550, 900}});  // 100 pixels wider
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 35.0f);
    // The gap grows from 200 to 1000 pixels. At the 5 degrees per 100 pixels seen above that is 40
    // degrees, so the lower limit of 30 holds.
    Fingers({{0, 900}, {1000, 900}});
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30.0f);
}

// ---- Build-time overlay ----

TEST_F(WorldCameraTest, TheOverlayFillsOverTheBuildTimeCountsDownAndGoesWhenDone) {
    auto& gui = runtime->GetService<engine::ImmediateGui>();
    auto kind = std::make_shared<game::PlantSO>();
    kind->buildTime = 10.0f;
    engine::GameObject& go = world().CreateObject("Building");
    auto& overlay = go.AddComponent<game::ShowPlantProgress>();
    overlay.background = "progress-back";
    overlay.fillTexture = "progress-fill";
    overlay.plantToPlace.currentPlant = kind;
    const double start = engine::Time::timeAsDouble();  // its clock starts with the next frame
    Frames(1);
    // Returns the first command with this texture, or null when none was drawn, which is how the
    // finished build is recognised.
    auto find = [&](const std::string& texture) -> const engine::GuiCommand* {
        for (const auto& c : gui.commands())
            if (c.texture == texture)
                return &c;
        return nullptr;
    };
    auto label = [&]() -> std::string {
        for (const auto& c : gui.commands())
            if (c.kind == engine::GuiCommandKind::Label)
                return c.text;
        return "";
    };
    struct Case {
        double after;  // seconds since the overlay started
        float fill;
        const char* text;  // nullptr: the build is done and nothing is drawn
    };
    // The times must rise, since the clock only runs forward. At 2.5 of 10 seconds the fill is
    // 0.25 and the 7.5 seconds left round up to 8; at 9.5 the half second left shows as 1.
    for (const Case c : {Case{2.5, 0.25f, "8 s"}, Case{9.5, 0.95f, "1 s"},
                         Case{10.0, 0.0f, nullptr}, Case{12.0, 0.0f, nullptr}}) {
        // Waits only for what is missing up to the case's time, counted from the start, so errors
        // do not add up from case to case. The 1e-6 keeps rounding from asking for slightly too
        // much.
        Seconds(c.after - (engine::Time::timeAsDouble() - start) - 1e-6);
        const engine::GuiCommand* back = find("progress-back");
        const engine::GuiCommand* fill = find("progress-fill");
        if (c.text == nullptr) {
            EXPECT_EQ(back, nullptr) << c.after;
            EXPECT_EQ(fill, nullptr) << c.after;
            EXPECT_EQ(label(), "") << c.after;
            // The checks below read through both pointers, which are null here.
            continue;
        }
        ASSERT_NE(back, nullptr);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(back->rect.width, 90.0f);
        EXPECT_EQ(fill->rect.width, 90.0f);  // the whole image, revealed in part
        // The clip does the revealing: 22.5 of 90 pixels at 2.5 seconds and 85.5 at 9.5.
        EXPECT_NEAR(fill->clip.width, 90.0f * c.fill, 0.05f) << c.after;
        EXPECT_EQ(label(), c.text) << c.after;
        // Four bar heights above the object's screen point, centred on it.
        const glm::vec3 s = hub().MainCamera()->WorldToScreenPoint(glm::vec3(0.0f));
        EXPECT_NEAR(back->rect.x, s.x - 45.0f, 0.01f);
        EXPECT_NEAR(back->rect.y, 1920.0f - s.y - 40.0f, 0.01f);
    }
}

// Sized to its tile: the bars of two neighbouring tiles, and their seconds, keep apart at every
// zoom; the seconds stand over the bar, centred on it, never smaller than a phone can read.
TEST_F(WorldCameraTest, ATileSizedOverlayKeepsClearOfTheNextTilesAtEveryZoom) {
    auto& gui = runtime->GetService<engine::ImmediateGui>();
    auto kind = std::make_shared<game::PlantSO>();
    kind->buildTime = 10.0f;
    constexpr float kTile = 3.0f;
    for (float x : {0.0f, kTile}) {
        engine::GameObject& go = world().CreateObject("Building");
        go.transform().SetPosition({x, 1.0f, 0.0f});
        auto& overlay = go.AddComponent<game::ShowPlantProgress>();
        overlay.background = "progress-back";
        overlay.fillTexture = "progress-fill";
        overlay.labelBackground = "label-back";
        overlay.width = 110.0f;
        overlay.height = 16.0f;
        // With a world width set, the bar follows the tile: 2.25 of 3 units. The 110 x 16 above
        // then gives its proportions, as the height check below shows.
        overlay.worldWidth = 0.75f * kTile;
        overlay.plantToPlace.currentPlant = kind;
    }
    engine::Camera& camera = *hub().MainCamera();
    for (float fov : {30.0f, 50.0f, 60.0f}) {
        SCOPED_TRACE(fov);
        camera.fieldOfView = fov;
        Frames(1);
        std::vector<engine::GuiRect> bars, labels;
        std::vector<int> fonts;
        for (const auto& c : gui.commands()) {
            if (c.texture == "progress-back")
                bars.push_back(c.rect);
            if (c.kind == engine::GuiCommandKind::Label) {
                labels.push_back(c.rect);
                fonts.push_back(c.style.fontSize);
            }
        }
        ASSERT_EQ(bars.size(), 2u);
        ASSERT_EQ(labels.size(), 2u);
        // The tile's width in pixels at this zoom, measured between the two buildings at their own
        // height.
        const float tile = std::abs(camera.WorldToScreenPoint({kTile, 1.0f, 0.0f}).x -
                                    camera.WorldToScreenPoint({0.0f, 1.0f, 0.0f}).x);
        EXPECT_NEAR(bars[0].width, 0.75f * tile, 0.05f * tile);
        EXPECT_NEAR(bars[0].height, bars[0].width * 16.0f / 110.0f, 0.01f);
        // Sorted by position, so the check does not depend on which building is drawn first. The
        // const reference keeps the temporary pair alive.
        const auto& [left, right] =
            bars[0].x < bars[1].x ? std::pair{bars[0], bars[1]} : std::pair{bars[1], bars[0]};
        EXPECT_LT(left.x + left.width, right.x);
        // Pairs label i with bar i, which needs both overlays to issue their bars and labels in
        // the same order.
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_LE(labels[i].y + labels[i].height, bars[i].y + 0.01f);  // over its bar
            EXPECT_NEAR(labels[i].x + 0.5f * labels[i].width, bars[i].x + 0.5f * bars[i].width,
                        0.01f);
            EXPECT_GE(labels[i].width, bars[i].width - 0.01f);
            // The font has a floor, so the seconds stop shrinking with the tile as the view
            // widens. That makes the gap between the labels, checked below, a separate matter from
            // the gap between the bars.
            EXPECT_GE(fonts[i], game::ShowPlantProgress::MinLabelPixels());
        }
        const auto& [leftLabel, rightLabel] = labels[0].x < labels[1].x
                                                  ? std::pair{labels[0], labels[1]}
                                                  : std::pair{labels[1], labels[0]};
        EXPECT_LT(leftLabel.x + leftLabel.width, rightLabel.x);
    }
}

// ---- Camera tuning panel ----

class CameraDebuggingTest : public WorldCameraTest {
  protected:
    engine::Slider& MakeSlider(float min, float max) {
        engine::GameObject& go = world().CreateObject("Slider");
        auto& s = go.AddComponent<engine::Slider>();
        s.SetMinValue(min);
        s.SetMaxValue(max);
        return s;
    }
    game::CameraDebugging& MakePanel(int positionSliders) {
        engine::GameObject& camGo = world().CreateObject("TunedCamera");
        // The x of 80 lies outside the -50 to 50 of the position sliders, while y and z lie
        // inside. A panel that takes hold of the camera therefore shows at once in x.
        camGo.transform().SetPosition({80.0f, 2.0f, 3.0f});
        tuned = &camGo.AddComponent<engine::Camera>();
        engine::GameObject& go = world().CreateObject("CameraDebugging");
        auto& panel = go.AddComponent<game::CameraDebugging>();
        panel.cam = tuned;
        for (int i = 0; i < positionSliders; ++i)
            panel.camera_position.emplace_back(&MakeSlider(-50.0f, 50.0f));
        panel.camera_fov = &MakeSlider(20.0f, 90.0f);
        panel.debug_info = &go.AddComponent<engine::Text>();
        return panel;
    }
    engine::Camera* tuned = nullptr;
};

TEST_F(CameraDebuggingTest, ThreeSlidersTakeTheCameraIntoTheirRange) {
    game::CameraDebugging& panel = MakePanel(3);
    Frames(1);
    // The sliders start from the camera's own position, and their range pulls x from 80 to 50. The
    // values already in range stay.
    EXPECT_EQ(tuned->transform().position(), glm::vec3(50.0f, 2.0f, 3.0f));
    EXPECT_EQ(panel.camera_position[1]->value(), 2.0f);
    panel.camera_position[2]->SetValue(-7.5f);
    // No frame runs after SetValue: the slider's change must reach the camera and the text at
    // once.
    EXPECT_EQ(tuned->transform().position().z, -7.5f);
    panel.camera_fov->SetValue(45.0f);
    EXPECT_EQ(tuned->fieldOfView, 45.0f);
    // The whole text is compared, so a change to the panel's wording or number format has to be
    // made here too.
    EXPECT_EQ(panel.debug_info->text, "Postion:(50,2,-7.5) Rotation:(0,0,0) FOV:45");
}

TEST_F(CameraDebuggingTest, AnyOtherNumberOfPositionSlidersIsIgnored) {
    for (int n : {2, 4}) {
        // Each pass builds a new camera and panel, and `tuned` then points to the newest camera.
        game::CameraDebugging& panel = MakePanel(n);
        Frames(1);
        EXPECT_EQ(tuned->transform().position(), glm::vec3(80.0f, 2.0f, 3.0f)) << n;
        for (auto& s : panel.camera_position) {
            EXPECT_EQ(s->value(), 0.0f) << n;
            // No listener means that moving such a slider later cannot reach the camera either.
            EXPECT_EQ(s->onValueChanged.listenerCount(), 0u) << n;
        }
    }
}

// The window app's F2 shows the authored panel: hidden until then, it tunes the main camera.
TEST_F(WorldCameraTest, TheAuthoredPanelIsHiddenAndTunesTheMainCameraWhenShown) {
    engine::GameObject* go = world().Find("CameraDebugging", true);
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->activeSelf());
    auto* panel = go->GetComponent<game::CameraDebugging>();
    ASSERT_NE(panel, nullptr);
    // Exactly three position sliders matter here, because the panel ignores any other number of
    // them.
    ASSERT_EQ(panel->camera_position.size(), 3u);
    ASSERT_EQ(panel->camera_rotation.size(), 3u);
    ASSERT_TRUE(panel->camera_fov && panel->debug_info);
    // The panel is shown first and given a frame, so that it can hook up its sliders before one is
    // moved.
    go->SetActive(true);
    Frames(1);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    panel->camera_fov->SetValue(panel->camera_fov->minValue());
    EXPECT_EQ(camera->fieldOfView, panel->camera_fov->minValue());
    // Looks just for the label, since the numbers depend on the authored view.
    EXPECT_NE(panel->debug_info->text.find("FOV:"), std::string::npos);
}

}  // namespace
