// Interface layout, canvas scaling, canvas positions, the graphic raycaster's hit rules and
// the slider's notices.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "TestRuntime.h"
#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace {

using engine::Canvas;
using engine::RectTransform;
using engine::ui::Rect;
using ::testing::ElementsAreArray;

::testing::AssertionResult Near(const Rect& a, const Rect& e) {
    // The tolerance is absolute and strict, so one thousandth of a pixel or canvas unit absorbs
    // float rounding but not a real layout error.
    constexpr float kEps = 1e-3f;
    if (std::abs(a.x - e.x) < kEps && std::abs(a.y - e.y) < kEps &&
        std::abs(a.width - e.width) < kEps && std::abs(a.height - e.height) < kEps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") is not ("
           << e.x << ", " << e.y << ", " << e.width << ", " << e.height << ")";
}

::testing::AssertionResult Near(const glm::vec2& a, const glm::vec2& e) {
    // Both components must be within the tolerance; the distance between the points is not what is
    // measured.
    if (glm::all(glm::lessThan(glm::abs(a - e), glm::vec2(1e-3f))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") is not (" << e.x << ", " << e.y << ")";
}

// Each test gets a runtime of its own, so the screen size and the objects of one test never reach
// the next. Tests that skip SetScreen count on the runtime starting at 1080 x 1920, where the
// canvas scale is 1 and canvas units equal pixels.
class Ui : public ::testing::Test {
  protected:
    engine::Runtime rt{engine::testing::QuietOptions()};
    void SetScreen(int w, int h) { rt.GetService<engine::InputSystem>().SetScreenSize(w, h); }

    // Builds a child of parent from its five layout values. Where the two anchors coincide on an
    // axis, sizeDelta is the size on that axis; where they differ, it is added to the span between
    // them, so a negative value insets the element.
    RectTransform& Element(const std::string& name, RectTransform& parent, glm::vec2 anchorMin,
                           glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta,
                           glm::vec2 position) {
        // This local hides the fixture's runtime of the same name for the rest of the function.
        RectTransform& rt = engine::ui::MakeElement(name, parent);
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(sizeDelta);
        rt.SetAnchoredPosition(position);
        return rt;
    }
};

TEST_F(Ui, CanvasScalesToFitAndCoversTheScreen) {
    struct Case {
        int w, h;
        float scale;
        glm::vec2 size;
    };
    // The scale is the smaller of w / 1080 and h / 1920, and the canvas size is the screen divided
    // by it. For 1080 x 1080 that is min(1, 0.5625) = 0.5625, giving 1920 x 1920 units; for 2160 x
    // 1920 it is min(2, 1) = 1, so the canvas only grows wider.
    const Case cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},
        {540, 960, 0.5f, {1080, 1920}},
        {1080, 1080, 0.5625f, {1920, 1920}},
        {2160, 1920, 1.0f, {2160, 1920}},
    };
    Canvas& canvas = engine::ui::MakeCanvas("canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The canvas already exists and no frame runs before the checks, so it has to answer for
        // the new size at once.
        SetScreen(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale);
        EXPECT_TRUE(Near(canvas.size(), c.size));
        EXPECT_TRUE(Near(canvas.rectTransform()->rect().size(), c.size));
        // ScreenRect is in pixels while rect is in canvas units, so this one matches the screen
        // whatever the scale.
        EXPECT_TRUE(Near(canvas.rectTransform()->ScreenRect(),
                         {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}));
    }
}

// Laid out on the reference screen, then shown on others: elements follow their anchors.
TEST_F(Ui, ElementsFollowTheirAnchorsOnEveryScreen) {
    Canvas& canvas = engine::ui::MakeCanvas("canvas");
    RectTransform& root = *canvas.rectTransform();
    // The pivot lands at (540, 960) + (100, -50) = (640, 910) on the reference screen; taking off
    // half the size puts the lower-left corner at (540, 860).
    RectTransform& centred =
        Element("centred", root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {100, -50});
    // Anchor and pivot are both the top-left corner, and y grows upwards: the top edge is at 1920
    // - 20 = 1900, so the rectangle starts at 1800.
    RectTransform& corner = Element("corner", root, {0, 1}, {0, 1}, {0, 1}, {200, 100}, {10, -20});
    // Stretched both ways, so -40 takes 40 units off each axis, and the centred pivot shares that
    // out as 20 on each side.
    RectTransform& inset = Element("inset", root, {0, 0}, {1, 1}, {.5f, .5f}, {-40, -40}, {0, 0});
    // Stretched across the width only: it is always as wide as the canvas, while its height stays
    // 300 units.
    RectTransform& band = Element("band", root, {0, 0}, {1, 0}, {.5f, 0}, {0, 300}, {0, 0});

    const std::map<std::string, RectTransform*> byName{
        {"centred", &centred}, {"corner", &corner}, {"inset", &inset}, {"band", &band}};
    struct Case {
        int w, h;
        const char* element;
        Rect screenRect;
    };
    // Expected values are the canvas layout times the scale. For centred at 1080 x 1080 the canvas
    // is 1920 x 1920, so the corner is (960 + 100 - 100, 960 - 50 - 50) = (960, 860), and times
    // 0.5625 that is (540, 483.75).
    const Case cases[] = {
        {1080, 1920, "centred", {540, 860, 200, 100}},
        {1080, 1920, "corner", {10, 1800, 200, 100}},
        {1080, 1920, "inset", {20, 20, 1040, 1880}},
        {1080, 1920, "band", {0, 0, 1080, 300}},
        {540, 960, "centred", {270, 430, 100, 50}},
        {540, 960, "corner", {5, 900, 100, 50}},
        {540, 960, "inset", {10, 10, 520, 940}},
        {540, 960, "band", {0, 0, 540, 150}},
        {1080, 1080, "centred", {540, 483.75f, 112.5f, 56.25f}},
        {1080, 1080, "corner", {5.625f, 1012.5f, 112.5f, 56.25f}},
        {1080, 1080, "inset", {11.25f, 11.25f, 1057.5f, 1057.5f}},
        {1080, 1080, "band", {0, 0, 1080, 168.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.element);
        SetScreen(c.w, c.h);
        EXPECT_TRUE(Near(byName.at(c.element)->ScreenRect(), c.screenRect));
        // A new screen size must change only the computed rectangle, not the stored position, or
        // elements would drift with each resize.
        EXPECT_TRUE(Near(corner.anchoredPosition(), {10, -20}));
    }
}

TEST_F(Ui, ChildrenFollowTheirParentsSizePivotAndScale) {
    Canvas& canvas = engine::ui::MakeCanvas("canvas");
    // Lower-left corner at the canvas centre (540, 960).
    RectTransform& parent = Element("parent", *canvas.rectTransform(), {.5f, .5f}, {.5f, .5f},
                                    {0, 0}, {400, 200}, {0, 0});
    // Anchored from the middle of the parent's bottom edge to its top-right corner, so with no
    // sizeDelta it covers exactly the parent's right half.
    RectTransform& half = Element("half", parent, {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    // Pinned by its own top-right corner to that of half: (940, 1160) less 50 on each axis gives
    // (890, 1110).
    RectTransform& badge = Element("badge", half, {1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0});

    EXPECT_TRUE(Near(parent.ScreenRect(), {540, 960, 400, 200}));
    EXPECT_TRUE(Near(half.ScreenRect(), {740, 960, 200, 200}));
    EXPECT_TRUE(Near(badge.ScreenRect(), {890, 1110, 50, 50}));

    // Only the grandparent changes here, yet badge must move too: half now ends at (1140, 1060),
    // which puts badge at (1090, 1010).
    parent.SetSizeDelta({600, 100});
    EXPECT_TRUE(Near(half.ScreenRect(), {840, 960, 300, 100}));
    EXPECT_TRUE(Near(badge.ScreenRect(), {1090, 1010, 50, 50}));
    EXPECT_TRUE(Near(badge.anchoredPosition(), {0, 0}));

    // Scaling works about the parent's pivot, here its lower-left corner, so (540, 960) stays put.
    // The offset of half grows from 300 to 600, hence x = 1140, and badge doubles to 100 pixels.
    parent.transform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(Near(half.ScreenRect(), {1140, 960, 600, 200}));
    EXPECT_TRUE(Near(badge.rect().size(), {50, 50}));  // local units
    EXPECT_TRUE(Near(badge.ScreenRect(), {1640, 1060, 100, 100}));

    parent.SetPivot({.5f, .5f});  // the rectangle moves around its anchored position
    parent.transform().SetLocalScale({1, 1, 1});
    // The pivot is still at (540, 960), now the middle of a 600 x 100 rectangle, so the corner is
    // (540 - 300, 960 - 50).
    EXPECT_TRUE(Near(parent.ScreenRect(), {240, 910, 600, 100}));
}

TEST_F(Ui, WorldPositionsUnderACanvasArePixels) {
    SetScreen(540, 960);
    Canvas& canvas = engine::ui::MakeCanvas("canvas");
    RectTransform& e = Element("e", *canvas.rectTransform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f},
                               {100, 100}, {200, 0});
    // The world position is that of the pivot, in pixels: (540 + 200, 960) canvas units at scale
    // 0.5.
    EXPECT_TRUE(Near(glm::vec2(e.transform().position()), {370, 480}));
    e.transform().SetPosition({-270, 480, 0});  // a slide off the left edge
    // Writing the world position updates the anchored one: (-270, 480) pixels are (-540, 960)
    // units, and less the anchor at (540, 960) that leaves (-1080, 0).
    EXPECT_TRUE(Near(e.anchoredPosition(), {-1080, 0}));
    // The canvas's local origin is its centre, not its corner: 480 pixels above the centre at
    // scale 0.5 are 960 units.
    EXPECT_TRUE(Near(glm::vec2(canvas.transform().InverseTransformPoint({270, 960, 0})), {0, 960}));
}

TEST_F(Ui, ScreenPointsInRotatedAndScaledRectangles) {
    SetScreen(540, 960);
    Canvas& canvas = engine::ui::MakeCanvas("canvas");
    RectTransform& e = Element("e", *canvas.rectTransform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f},
                               {200, 100}, {0, 0});
    glm::vec2 local;
    // Local points are measured from the pivot in canvas units: (295, 490) is (25, 10) pixels from
    // the centre (270, 480), so (50, 20).
    ASSERT_TRUE(engine::ui::ScreenPointToLocalPointInRectangle(e, {295, 490}, local));
    EXPECT_TRUE(Near(local, {50, 20}));

    // A 100 x 100 square turned by 45 degrees: a diamond reaching 70.7 from its centre.
    e.SetSizeDelta({100, 100});
    // The turn is about the pivot, which is the centre, so the diamond stays centred on the same
    // screen point.
    e.transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    const glm::vec2 centre{270, 480};
    struct Case {
        glm::vec2 offset;  // canvas units
        bool inside;
    };
    // The offset (60, 0) is inside only because of the turn, and (45, 45) outside only because of
    // it: it lies 63.6 from the centre along an edge's normal, past the 50 the square reaches. The
    // last two straddle the lower tip.
    const Case cases[] = {
        {{0, 0}, true}, {{60, 0}, true}, {{45, 45}, false}, {{0, -69}, true}, {{0, -72}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(engine::ui::RectangleContainsScreenPoint(e, centre + c.offset * 0.5f), c.inside)
            << c.offset.x << ", " << c.offset.y;

    // A zero scale flattens the rectangle to a line, so no local point can be worked out; both
    // functions must answer false, even at the centre, rather than divide by zero.
    e.transform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(engine::ui::ScreenPointToLocalPointInRectangle(e, centre, local));
    EXPECT_FALSE(engine::ui::RectangleContainsScreenPoint(e, centre));
}

TEST_F(Ui, CanvasPositionsAreMeasuredFromTheCanvasCentre) {
    SetScreen(540, 960);
    Canvas& canvas = engine::ui::MakeCanvas("canvas");
    using engine::ui::ScreenToCanvasPosition;
    using engine::ui::ViewportToCanvasPosition;
    EXPECT_TRUE(Near(glm::vec2(ViewportToCanvasPosition(canvas, {1, 1, 0})), {540, 960}));
    // Each axis is (viewport - 0.5) times the canvas size: -0.3 * 1080 = -324 and 0.25 * 1920 =
    // 480.
    EXPECT_TRUE(Near(glm::vec2(ViewportToCanvasPosition(canvas, {.2f, .75f, 0})), {-324, 480}));
    EXPECT_TRUE(Near(glm::vec2(ScreenToCanvasPosition(canvas, {0, 0, 0})), {-540, -960}));
    // Pixels from the screen centre divided by the scale: (405 - 270) / 0.5 = 270. The next check
    // goes the other way with the same numbers.
    EXPECT_TRUE(Near(glm::vec2(ScreenToCanvasPosition(canvas, {405, 480, 0})), {270, 0}));
    EXPECT_TRUE(Near(engine::ui::CanvasToScreenPoint(canvas, {270, 0}), {405, 480}));

    // This must come before the camera is made: the conversion goes through the main camera and
    // throws when there is none.
    EXPECT_THROW(engine::ui::WorldToCanvasPosition(canvas, {0, 0, 10}), engine::EngineError);
    engine::GameObject& eye = rt.world().CreateObject("eye");
    eye.set_tag("MainCamera");
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.orthographic = true;
    // The size is half the height of the view, so the view spans 10 world units; 2.5 up is a
    // quarter of it, and a quarter of 1920 is 480.
    camera.orthographicSize = 5;
    EXPECT_TRUE(Near(glm::vec2(engine::ui::WorldToCanvasPosition(canvas, {0, 0, 10})), {0, 0}));
    EXPECT_TRUE(
        Near(glm::vec2(engine::ui::WorldToCanvasPosition(canvas, {0, 2.5f, 10})), {0, 480}));
}

// What lies under a point: a full-screen back, a panel holding a button with a label, and a
// small square drawn after the panel, all centred on the screen.
class Raycasts : public Ui {
  protected:
    // These point at the scene that SetUp built last. Clearing the world makes them stale until
    // SetUp runs again.
    Canvas* canvas = nullptr;
    RectTransform *back = nullptr, *panel = nullptr, *button = nullptr, *label = nullptr,
                  *top = nullptr;

    // Runs before the test and again for each case. Creation order matters: a parent is drawn
    // before its children and siblings in the order they were made, so top ends up over the panel
    // and all it holds.
    void SetUp() override {
        canvas = &engine::ui::MakeCanvas("canvas");
        RectTransform& root = *canvas->rectTransform();
        back = &Element("back", root, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        panel = &Element("panel", root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {600, 600}, {0, 0});
        button = &Element("button", *panel, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0});
        // Stretched over the whole button, so any point on the button is on the label as well.
        label = &Element("label", *button, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        top = &Element("top", root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0});
        // The label is left out because it gets a Text as its graphic instead of an Image.
        for (RectTransform* e : {back, panel, button, top})
            e->gameObject().AddComponent<engine::Image>();
        label->gameObject().AddComponent<engine::Text>().text = "Buy";
    }

    // Keeps the raycaster's order, so a comparison with an expected list checks the stacking as
    // well as which elements were hit.
    std::vector<std::string> Hits(glm::vec2 point) {
        std::vector<std::string> names;
        for (const auto& r :
             canvas->gameObject().GetComponent<engine::GraphicRaycaster>()->Raycast(point))
            names.push_back(r.gameObject->name());
        return names;
    }
};

TEST_F(Raycasts, TopmostFirstAndOnlyElementsThatTakeHits) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        // The changes capture by reference and read the element pointers only when called, so they
        // act on the scene rebuilt for their case.
        std::function<void()> change;
        glm::vec2 point;
        Names hits;
    };
    // All five elements overlap at this point.
    const glm::vec2 centre{540, 960};
    const Case cases[] = {
        {"as built", [] {}, centre, {"top", "label", "button", "panel", "back"}},
        {"hidden",
         [&] { top->gameObject().SetActive(false); },
         centre,
         {"label", "button", "panel", "back"}},
        {"parent inactive", [&] { panel->gameObject().SetActive(false); }, centre, {"top", "back"}},
        {"graphic disabled",
         [&] { button->gameObject().GetComponent<engine::Image>()->SetEnabled(false); },
         centre,
         {"top", "label", "panel", "back"}},
        {"not a raycast target",
         [&] { label->gameObject().GetComponent<engine::Text>()->raycastTarget = false; },
         centre,
         {"top", "button", "panel", "back"}},
        {"group lets hits through",
         [&] { panel->gameObject().AddComponent<engine::CanvasGroup>().blocksRaycasts = false; },
         centre,
         {"top", "back"}},
        {"disabled group",
         [&] {
             // A disabled group has no effect, so its blocksRaycasts is ignored and the result is
             // the same as without a group.
             auto& g = panel->gameObject().AddComponent<engine::CanvasGroup>();
             g.blocksRaycasts = false;
             g.SetEnabled(false);
         },
         centre,
         {"top", "label", "button", "panel", "back"}},
        {"transparent",
         [&] {
             // Alpha plays no part in hits, neither a graphic's own nor a group's; an invisible
             // element still takes them.
             top->gameObject().GetComponent<engine::Image>()->color.a = 0;
             panel->gameObject().AddComponent<engine::CanvasGroup>().alpha = 0;
         },
         centre,
         {"top", "label", "button", "panel", "back"}},
        {"outside the small ones", [] {}, centre + glm::vec2(120, 0), {"panel", "back"}},
        {"outside the canvas", [] {}, {-1, 960}, {}},
        {"outside a mask",
         [&] {
             // The button now spans 250 to 450 right of the centre, but the panel ends at 300. A
             // point at 350 is on the button yet beyond the mask, so neither the button nor its
             // label is hit.
             button->SetAnchoredPosition({350, 0});
             panel->gameObject().AddComponent<engine::RectMask2D>();
         },
         centre + glm::vec2(350, 0),
         {"back"}},
        {"inside a mask",
         [&] {
             // At 250 the point is within the panel's 300, so the mask lets the button and label
             // through even though part of the button sticks out.
             button->SetAnchoredPosition({250, 0});
             panel->gameObject().AddComponent<engine::RectMask2D>();
         },
         centre + glm::vec2(250, 0),
         {"label", "button", "panel", "back"}},
        {"canvas disabled", [&] { canvas->SetEnabled(false); }, centre, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh scene, as changes such as a disabled canvas would
        // otherwise carry over. The order is fixed: clear, build, change, then cast.
        rt.world().Clear(false);
        SetUp();
        c.change();
        EXPECT_THAT(Hits(c.point), ElementsAreArray(c.hits));
    }
}

TEST_F(Ui, SliderNotifiesOnlyOnChange) {
    engine::Slider& s =
        engine::ui::MakeElement("slider", nullptr).gameObject().AddComponent<engine::Slider>();
    RectTransform& fill = engine::ui::MakeElement("fill", &s.transform());
    s.fillRect = &fill;
    std::vector<float> heard;
    s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The listener is already attached, but anything it hears here is dropped by the clear at the
    // start of the first step.
    s.SetMaxValue(10);

    struct Step {
        std::function<void()> act;
        float value;
        std::vector<float> heard;
    };
    // Steps run in order on one slider, each starting from the value the last one left. Values are
    // clamped to the range (12 becomes 10, -3 becomes 0), and a changed setting notifies only if
    // it moves the value: whole numbers turn 7.4 into 7, a maximum of 2 pulls 3 down, but raising
    // it to 8 leaves 2 alone.
    const Step steps[] = {
        {[&] { s.SetValue(5); }, 5, {5}},
        {[&] { s.SetValue(5); }, 5, {}},
        {[&] { s.SetValue(12); }, 10, {10}},
        {[&] { s.SetValue(-3); }, 0, {0}},
        {[&] { s.SetValueWithoutNotify(7.4f); }, 7.4f, {}},
        {[&] { s.SetWholeNumbers(true); }, 7, {7}},
        {[&] { s.SetValue(2.6f); }, 3, {3}},
        {[&] { s.SetMaxValue(2); }, 2, {2}},
        {[&] { s.SetMaxValue(8); }, 2, {}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Leaves only this step's notices in the list, so an empty expectation proves silence.
        heard.clear();
        steps[i].act();
        EXPECT_FLOAT_EQ(s.value(), steps[i].value);
        EXPECT_THAT(heard, ElementsAreArray(steps[i].heard));
    }
    // The last step leaves 2 in a range of 0 to 8, so the fill's right edge is anchored at 2 / 8 =
    // 0.25, at full height.
    EXPECT_TRUE(Near(fill.anchorMax(), {0.25f, 1}));
}

}  // namespace
