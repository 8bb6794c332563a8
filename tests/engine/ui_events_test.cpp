// The event system driven by scripted pointer input: presses, releases, clicks, drags, the
// pointer-over-interface test and pointer-down on 3D colliders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestRuntime.h"
#include "engine/camera/Camera.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UI.h"

namespace {

using engine::Component;
using engine::PointerEventData;
using engine::RectTransform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;

// Writes "<name>.<event>" for the events it hears.
class Probe : public Component,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IPointerClickHandler {
  public:
    // The journal is held by reference and must outlive the component. Several probes can write to
    // one list, which then shows the order of events between objects.
    Probe(Lines& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void OnPointerDown(const PointerEventData& e) override {
        journal_.push_back(name_ + ".down");
        // Copies the event data so that a test can read it after the call has returned.
        seen = e;
    }
    void OnPointerUp(const PointerEventData&) override { journal_.push_back(name_ + ".up"); }
    void OnPointerClick(const PointerEventData&) override { journal_.push_back(name_ + ".click"); }
    PointerEventData seen;

  private:
    Lines& journal_;
    std::string name_;
};

// Handles the press alone, so an object with it can be pressed but writes no line for a release or
// click.
class DownProbe : public Component, public engine::IPointerDownHandler {
  public:
    DownProbe(Lines& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void OnPointerDown(const PointerEventData&) override { journal_.push_back(name_ + ".down"); }

  private:
    Lines& journal_;
    std::string name_;
};

// Listens for drags but not for presses or clicks, so it can sit on a list above a button without
// taking the button's clicks.
class DragProbe : public Component,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
  public:
    explicit DragProbe(Lines& journal) : journal_(journal) {}
    void OnBeginDrag(const PointerEventData&) override { journal_.push_back("begin"); }
    void OnDrag(const PointerEventData&) override { journal_.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { journal_.push_back("end"); }

  private:
    Lines& journal_;
};

// One frame of mouse input. A press or release is the change of the held flag between two steps.
struct Step {
    glm::vec2 at;
    bool held;
};

class Events : public ::testing::Test {
  protected:
    // Declared before the runtime and so destroyed after it, because the probes in the runtime's
    // world keep references to it.
    Lines journal;
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 60};
    // A service of the runtime, so it must be declared after it.
    engine::InputSystem& input = rt.GetService<engine::InputSystem>();
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;

    // Tests that loop over cases call this again after clearing the world, so that both pointers
    // name objects of the new scene.
    void SetUp() override {
        canvas = &engine::ui::MakeCanvas("canvas");
        events = &rt.world().CreateObject("events").AddComponent<engine::EventSystem>();
    }

    // An image of `size` at canvas position `at` (1080 x 1920 screen: canvas units are pixels,
    // the canvas centre is at 540, 960).
    RectTransform& Box(const std::string& name, glm::vec2 at, glm::vec2 size,
                       RectTransform* parent = nullptr) {
        // This local name hides the fixture's runtime for the rest of the function.
        RectTransform& rt = engine::ui::MakeElement(name, parent ? *parent : Root());
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        // The image gives the element a surface that pointer rays can hit; a bare element has
        // none.
        rt.gameObject().AddComponent<engine::Image>();
        return rt;
    }
    RectTransform& Root() { return *canvas->rectTransform(); }

    void Mouse(glm::vec2 at, bool held) {
        // Starts from a default state each time, so nothing carries over from an earlier call
        // except what the input system itself remembers.
        engine::DeviceState d;
        d.mousePosition = at;
        d.mouseHeld = held;
        // Must come before the frame, which is where the event system sees the new position and
        // button state.
        input.SetDeviceState(d);
        host.Frame();
    }
    void Run(const std::vector<Step>& path) {
        // Each step gets its own frame; two steps merged into one would lose the press or release
        // between them.
        for (const Step& s : path)
            Mouse(s.at, s.held);
    }
};

TEST_F(Events, ButtonClicksWhenReleasedOverItWhileInteractable) {
    // Button a is 200 wide around x = 340, so it spans 240 to 440. The edge point at 420 is on the
    // button but outside its label, which spans 290 to 390.
    const glm::vec2 a{340, 960}, aEdge{420, 960}, b{740, 960}, empty{540, 1500};
    struct Case {
        const char* what;
        // Applied after the scene is built and before any input, so a case can switch off one
        // button or the whole group.
        std::function<void(RectTransform& panel, engine::Button& a)> change;
        std::vector<Step> path;
        int clicksA, clicksB;
    };
    const auto none = [](RectTransform&, engine::Button&) {};
    // A click depends on where the pointer is pressed and where it is released, not on the way
    // between, so leaving and coming back still counts. In the group case both buttons are tried,
    // since the group must block each button below it.
    const Case cases[] = {
        {"pressed and released on it", none, {{a, true}, {a, false}}, 1, 0},
        {"pressed on its label, released on its edge", none, {{a, true}, {aEdge, false}}, 1, 0},
        {"held across frames", none, {{a, true}, {a, true}, {a, true}, {a, false}}, 1, 0},
        {"released over another button", none, {{a, true}, {b, false}}, 0, 0},
        {"pressed elsewhere", none, {{empty, true}, {a, false}}, 0, 0},
        {"left and came back", none, {{a, true}, {b, true}, {a, false}}, 1, 0},
        {"not interactable",
         [](RectTransform&, engine::Button& btn) { btn.interactable = false; },
         {{a, true}, {a, false}},
         0,
         0},
        {"group not interactable",
         [](RectTransform& panel, engine::Button&) {
             panel.gameObject().AddComponent<engine::CanvasGroup>().interactable = false;
         },
         {{a, true}, {a, false}, {b, true}, {b, false}},
         0,
         0},
        {"two clicks", none, {{a, true}, {a, false}, {empty, false}, {a, true}, {a, false}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a cleared world, and SetUp must follow at once because the canvas
        // and event system are needed to build the rest.
        rt.world().Clear(false);
        SetUp();
        RectTransform& panel = engine::ui::MakeElement("panel", Root());
        // Anchors from corner to corner with a size delta of zero stretch the panel over the whole
        // canvas. It has no image, so the empty point stays free of hits.
        panel.SetAnchors({0, 0}, {1, 1});
        panel.SetSizeDelta({0, 0});
        RectTransform& ra = Box("a", {-200, 0}, {200, 100}, &panel);
        // The label lies over the middle of button a, where the press lands, so the press has to
        // pass from the text up to the button.
        RectTransform& label = engine::ui::MakeElement("label", ra);
        label.SetSizeDelta({100, 50});
        label.gameObject().AddComponent<engine::Text>();
        auto& btnA = ra.gameObject().AddComponent<engine::Button>();
        auto& btnB =
            Box("b", {200, 0}, {200, 100}, &panel).gameObject().AddComponent<engine::Button>();
        int clicksA = 0, clicksB = 0;
        // The listeners refer to counters of this loop pass, so all input for the case has to run
        // before the pass ends.
        btnA.onClick.AddListener([&] { ++clicksA; });
        btnB.onClick.AddListener([&] { ++clicksB; });
        c.change(panel, btnA);
        Run(c.path);
        EXPECT_EQ(clicksA, c.clicksA);
        EXPECT_EQ(clicksB, c.clicksB);
    }
}

TEST_F(Events, PressGoesToTheNearestHandlerAndReleaseToThePressedObject) {
    // The tip box sits at 960 - 560 = 400, clear of the popup, which covers y 760 to 1160. The
    // empty point lies outside both.
    const glm::vec2 line{540, 960}, tip{540, 400}, empty{100, 1800};
    struct Case {
        std::vector<Step> path;
        Lines heard;
    };
    // The release belongs to the object that was pressed, wherever the pointer is by then, but a
    // click also needs the release to be over that object. In the last row the popup hears
    // nothing, because the press was not its own.
    const Case cases[] = {
        {{{line, true}, {line, false}}, {"popup.down", "popup.up", "popup.click"}},
        {{{line, true}, {empty, false}}, {"popup.down", "popup.up"}},
        {{{empty, true}, {line, false}}, {}},
        {{{tip, true}, {line, false}}, {"tip.down"}},
    };
    for (const Case& c : cases) {
        rt.world().Clear(false);
        SetUp();
        RectTransform& popup = Box("popup", {0, 0}, {600, 400});
        popup.gameObject().AddComponent<Probe>(journal, "popup");
        // The text has no handler of its own, so a press on it is heard by the popup, the nearest
        // ancestor with one.
        engine::ui::MakeElement("line", popup).gameObject().AddComponent<engine::Text>();
        Box("tip", {0, -560}, {100, 100}).gameObject().AddComponent<DownProbe>(journal, "tip");
        // Drops what the earlier case wrote, so the comparison sees just this path.
        journal.clear();
        Run(c.path);
        EXPECT_THAT(journal, ElementsAreArray(c.heard));
    }
}

TEST_F(Events, TouchesPressWithTheirFinger) {
    input.SetTouchSupported(true);
    RectTransform& box = Box("box", {0, 0}, {200, 200});
    Probe& probe = box.gameObject().AddComponent<Probe>(journal, "box");
    engine::DeviceState d;
    d.mousePosition = {540, 960};  // ignored on a touch screen
    // One finger with id 7 at a point inside the box, which covers x 440 to 640 and y 860 to 1060.
    // It differs from the mouse position so that the test can tell which one was used.
    d.fingers = {{7, {560, 950}}};
    input.SetDeviceState(d);
    host.Frame();
    // A finger is lifted by leaving it out of the next state. No release position is given, yet
    // the box must still get its release and click.
    d.fingers.clear();
    input.SetDeviceState(d);
    host.Frame();

    EXPECT_THAT(journal, ElementsAre("box.down", "box.up", "box.click"));
    EXPECT_EQ(probe.seen.pointerId, 7);
    EXPECT_EQ(probe.seen.pressPosition, glm::vec2(560, 950));
    // The probe copied its data during the press, so the pressed object must already be filled in
    // when the handler is called.
    EXPECT_EQ(probe.seen.pointerPress.get(), &box.gameObject());
}

TEST_F(Events, PointerOverInterfaceElementsThatTakeHits) {
    RectTransform& image = Box("image", {0, 0}, {200, 200});
    RectTransform& label = engine::ui::MakeElement("label", Root());
    label.SetAnchoredPosition({0, 500});
    // The text is drawn at 960 + 500 = 1460 but is skipped by pointer rays, so a pointer there
    // must count as over nothing.
    label.gameObject().AddComponent<engine::Text>().raycastTarget = false;
    struct Case {
        const char* what;
        bool touch;
        std::vector<engine::DeviceState::Finger> fingers;
        glm::vec2 mouse;
        bool over;
    };
    // In the last row the mouse position is over the image, but on a touch screen with no finger
    // down there is no pointer, so the answer is false.
    const Case cases[] = {
        {"mouse over an image", false, {}, {540, 960}, true},
        {"mouse over a text that takes no hits", false, {}, {540, 1460}, false},
        {"mouse over nothing", false, {}, {540, 200}, false},
        {"finger over an image", true, {{0, {540, 960}}}, {0, 0}, true},
        {"no finger on a touch screen", true, {}, {540, 960}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.SetTouchSupported(c.touch);
        engine::DeviceState d;
        d.fingers = c.fingers;
        d.mousePosition = c.mouse;
        input.SetDeviceState(d);
        host.RunFrames(2);  // a finger lifted in the last case ends in the first
        EXPECT_EQ(events->IsPointerOverGameObject(), c.over);
        auto hits = events->RaycastPointer();
        // Both queries must agree. The assertion also stops the test before the front of an empty
        // list is read.
        ASSERT_EQ(hits.empty(), !c.over);
        if (c.over) {
            EXPECT_EQ(hits.front().gameObject.get(), &image.gameObject());
        }
    }
}

TEST_F(Events, CanvasesWithAHigherSortingOrderAreOnTop) {
    engine::Canvas& low = *canvas;
    // Three canvases in creation order: the fixture's own, this one with sorting order 5, and a
    // third left at the default order.
    engine::Canvas& high = engine::ui::MakeCanvas("high", 5);
    engine::Canvas& later = engine::ui::MakeCanvas("later");
    // Each element fills its canvas, so a single point hits all three and the result depends on
    // order alone.
    auto full = [](engine::Canvas& c, const std::string& name) {
        RectTransform& e = engine::ui::MakeElement(name, *c.rectTransform());
        e.SetAnchors({0, 0}, {1, 1});
        e.SetSizeDelta({0, 0});
        e.gameObject().AddComponent<engine::Image>();
    };
    full(high, "onHigh");
    // Filled before the latest canvas but expected at the bottom: between equal sorting orders,
    // the canvas made later is on top.
    full(low, "onLow");
    full(later, "onLater");
    PointerEventData at;
    at.position = {540, 960};
    std::vector<engine::RaycastResult> hits;
    // Fills the list from the topmost hit downwards.
    events->RaycastAll(at, hits);
    std::vector<std::string> names;
    for (const auto& r : hits)
        names.push_back(r.gameObject->name());
    EXPECT_THAT(names, ElementsAre("onHigh", "onLater", "onLow"));
}

TEST_F(Events, PointerDownReachesThe3DObjectUnderThePointerWhenNoInterfaceIs) {
    // The eye keeps its default place at the origin and looks along +z, so the screen centre
    // points at the balloon, while the other point passes to its left.
    const glm::vec2 centre{540, 960}, beside{100, 960};
    struct Case {
        const char* what;
        std::function<void()> change;
        glm::vec2 at;
        Lines heard;
    };
    // The interface is asked first: an element that takes hits blocks the object behind it even
    // though it has no handler, while one that takes none lets the press through. The last row
    // moves the collider to a layer that pointer rays skip.
    const Case cases[] = {
        {"nothing in front", [] {}, centre, {"balloon.down"}},
        {"an image in front",
         [&] {
             Box("panel", {0, 0}, {300, 300});
         },
         centre,
         {}},
        {"a text in front that takes no hits",
         [&] {
             engine::ui::MakeElement("note", Root())
                 .gameObject()
                 .AddComponent<engine::Text>()
                 .raycastTarget = false;
         },
         centre,
         {"balloon.down"}},
        {"pointer beside it", [] {}, beside, {}},
        {"an ignored layer", [&] { rt.world().Find("body")->set_layer(2); }, centre, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.world().Clear(false);
        SetUp();
        engine::GameObject& eye = rt.world().CreateObject("eye");
        eye.set_tag("MainCamera");
        eye.AddComponent<engine::Camera>();
        engine::GameObject& balloon = rt.world().CreateObject("balloon");
        balloon.transform().SetLocalPosition({0, 0, 10});
        // The handler is on the parent and the collider on a child, so the press has to climb from
        // the object that was hit, as it does in the interface.
        balloon.AddComponent<DownProbe>(journal, "balloon");
        // The child sits at its parent's place with sides of 2, so the box reaches from 9 to 11
        // units in front of the camera.
        rt.world()
            .CreateObject("body", &balloon.transform())
            .AddComponent<engine::BoxCollider>()
            .size = {2, 2, 2};
        // Runs once the scene is complete, since one case looks up the body by name and uses the
        // result directly.
        c.change();
        journal.clear();
        Run({{c.at, true}, {c.at, false}});
        EXPECT_THAT(journal, ElementsAreArray(c.heard));
    }
}

TEST_F(Events, ADragTakesThePressFromAButtonBelowIt) {
    const glm::vec2 item{540, 960};
    struct Case {
        // Distance in pixels that the held pointer moves to the right before it is released.
        float move;
        Lines heard;
        int clicks;
    };
    // A move of 5 stays below the drag threshold and ends as a click; 30 goes past it and becomes
    // a drag. At 570 the pointer is still over the item, which ends at 640, so the click is lost
    // to the drag and not to leaving the button.
    const Case cases[] = {
        {5, {}, 1},
        {30, {"begin", "drag", "end"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        rt.world().Clear(false);
        SetUp();
        RectTransform& list = Box("list", {0, 0}, {800, 400});
        list.gameObject().AddComponent<DragProbe>(journal);
        // The item has no drag handler, so the drag goes up to the list that contains it.
        auto& button =
            Box("item", {0, 0}, {200, 200}, &list).gameObject().AddComponent<engine::Button>();
        int clicks = 0;
        button.onClick.AddListener([&] { ++clicks; });
        journal.clear();
        const glm::vec2 moved = item + glm::vec2(c.move, 0);
        // The pointer is held for two frames at the same place, yet one drag line is expected,
        // because a still pointer reports no further drag.
        Run({{item, true}, {moved, true}, {moved, true}, {moved, false}});
        EXPECT_THAT(journal, ElementsAreArray(c.heard));
        EXPECT_EQ(clicks, c.clicks);
        // Whether it ended in a click or lost its press to the drag, the button must not stay in
        // its pressed look.
        EXPECT_FALSE(button.pressed());
    }
}

TEST_F(Events, TheCurrentEventSystemIsTheOneEnabledLast) {
    EXPECT_EQ(engine::EventSystem::current(), events);
    auto& second = rt.world().CreateObject("second").AddComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::current(), &second);
    // Switching off the object takes its event system out, and the one enabled before it becomes
    // current again.
    second.gameObject().SetActive(false);
    EXPECT_EQ(engine::EventSystem::current(), events);
    // Here the component is disabled and not its object, with the same effect. The second system
    // is still inactive, so none is left.
    events->SetEnabled(false);
    EXPECT_EQ(engine::EventSystem::current(), nullptr);
}

}  // namespace

namespace {

// A slider's track follows the pointer: a press sets the value under it, a drag carries it,
// and past either end it stays at the limit.
TEST_F(Events, SliderDragSetsTheValueUnderThePointer) {
    RectTransform& track = Box("track", {0.0f, 0.0f}, {400.0f, 40.0f});  // x 340..740
    auto& slider = track.gameObject().AddComponent<engine::Slider>();
    // The range is set before any input, so the pointer position is mapped onto -10 to 10.
    slider.SetMinValue(-10.0f);
    slider.SetMaxValue(10.0f);
    track.gameObject().AddComponent<engine::SliderDrag>();
    Mouse({440.0f, 960.0f}, true);  // a quarter along
    // The track is 400 wide from x = 340, so 440 is (440 - 340) / 400 = 0.25 along, and -10 + 0.25
    // * 20 = -5.
    EXPECT_FLOAT_EQ(slider.value(), -5.0f);
    // The pointer stays held throughout, and the last step at 900 is 160 past the right end. The
    // track must keep following it from outside and stop at the maximum.
    for (float x : {500.0f, 600.0f, 700.0f, 900.0f})
        Mouse({x, 960.0f}, true);
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    // Still the same drag, now 240 past the left end: the value goes straight to the minimum
    // without a new press.
    Mouse({100.0f, 965.0f}, true);
    EXPECT_FLOAT_EQ(slider.value(), -10.0f);
    Mouse({100.0f, 965.0f}, false);
}

}  // namespace
