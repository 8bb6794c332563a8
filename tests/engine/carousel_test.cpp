// The snapping carousel: pages side by side, wrap-around next and previous, snaps that come to
// rest once, and drags that swipe or spring back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/carousel/HorizontalSnapScroll.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace {

using engine::HorizontalSnapScroll;
using engine::RectTransform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Three pages in a circle, named page0 to page2, with `pages` holding them in index order. Each
// finished snap appends its page to `snapped` and nothing is ever overwritten, so a snap that
// reported twice would show as an extra entry. Tests that run several cases share one carousel, so
// they jump back to a known page and clear the list before each case.
class Carousel : public ::testing::Test {
  protected:
    // A 600 x 400 carousel at the canvas centre: on the 1080 x 1920 screen its viewport spans
    // x 240 .. 840 and y 760 .. 1160.
    static constexpr float kWidth = 600.0f;
    static constexpr float kLeft = 240.0f;

    // Declared before `host` and `input`, since members are initialised in the order of their
    // declaration and both are made from the runtime.
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 60};
    engine::InputSystem& input = rt.GetService<engine::InputSystem>();
    HorizontalSnapScroll* scroll = nullptr;
    std::vector<engine::GameObject*> pages;
    std::vector<int> snapped;

    void SetUp() override {
        engine::Canvas& canvas = engine::ui::MakeCanvas("canvas");
        rt.world().CreateObject("events").AddComponent<engine::EventSystem>();
        scroll = &engine::ui::MakeSnapScroll("scroll", *canvas.rectTransform());
        scroll->gameObject().GetComponent<RectTransform>()->SetSizeDelta({kWidth, 400});
        for (int i = 0; i < 3; ++i) {
            // Made without a parent: AddChild is what puts the page under the carousel's content,
            // and the first test checks that it did.
            RectTransform& page = engine::ui::MakeElement("page" + std::to_string(i), nullptr);
            page.gameObject().AddComponent<engine::Image>();
            scroll->AddChild(page.gameObject());
            pages.push_back(&page.gameObject());
        }
        scroll->onSnapFinished.AddListener([this](int page) { snapped.push_back(page); });
    }

    float PageLeft(int i) const { return pages[i]->GetComponent<RectTransform>()->ScreenRect().x; }

    // Frames until the snap under way has come to rest, then a few more.
    void Settle() {
        // The cap of 120 frames turns a snap that never ends into a failure below instead of a
        // hang.
        for (int i = 0; i < 120 && scroll->isSnapping(); ++i)
            host.Frame();
        // A failed ASSERT returns from this helper only, so the calling test still goes on to its
        // own checks.
        ASSERT_FALSE(scroll->isSnapping());
        // The extra frames give a late second report, or a page that creeps on after its rest, the
        // time to show up.
        host.RunFrames(5);
    }

    // One call is one frame. The height stays at 960, the middle of the viewport's 760 .. 1160, so
    // only x decides whether the pointer is over the carousel.
    void Mouse(float x, bool held) {
        engine::DeviceState d;
        d.mousePosition = {x, 960};
        d.mouseHeld = held;
        input.SetDeviceState(d);
        host.Frame();
    }
    // Presses at `from`, moves to `to` by `step` pixels a frame, holds still for `hold` frames
    // and lets go.
    void Drag(float from, float to, float step, int hold) {
        Mouse(from, true);
        for (float x = from; x != to;) {
            // Clamped to `to`, so the last step lands on it exactly and the float comparison in
            // the loop can end: 540 to 480 by 40 visits 500, then 480. The step must be above
            // zero.
            x = to > x ? std::min(x + step, to) : std::max(x - step, to);
            Mouse(x, true);
        }
        for (int i = 0; i < hold; ++i)
            Mouse(to, true);
        // Let go at the place of the last move, so the release frame itself adds no distance.
        Mouse(to, false);
    }

    // At rest on `page`: it fills the viewport exactly, its neighbours on either side.
    void ExpectAtRestOn(int page) {
        const int n = static_cast<int>(pages.size());
        EXPECT_EQ(scroll->CurrentPage(), page);
        // Compared exactly, as are the edges below: a snap has to end on the whole page number,
        // not merely close to it, and after a wrap the position must be back within the circle.
        EXPECT_EQ(scroll->scrollPosition(), static_cast<float>(page));
        EXPECT_EQ(PageLeft(page), kLeft);
        EXPECT_EQ(PageLeft((page + 1) % n), kLeft + kWidth);
        // Adding n first keeps the remainder from going negative: for page 0 of 3 it gives page 2,
        // whose left edge is then at 240 - 600 = -360.
        EXPECT_EQ(PageLeft((page + n - 1) % n), kLeft - kWidth);
    }
};

TEST_F(Carousel, AppendedPagesSitSideBySideOneViewportWideAroundTheCurrentOne) {
    EXPECT_EQ(scroll->ChildCount(), 3);
    EXPECT_THAT(scroll->ChildObjects(), ElementsAreArray(pages));
    EXPECT_EQ(pages[0]->transform().parent(), &scroll->content->transform());
    for (engine::GameObject* page : pages)
        EXPECT_EQ(page->GetComponent<RectTransform>()->ScreenRect().width, kWidth);
    EXPECT_EQ(scroll->CurrentPage(), 0);
    ExpectAtRestOn(0);

    RectTransform& extra = engine::ui::MakeElement("page3", nullptr);
    scroll->AddChild(extra.gameObject());
    // Recorded before the last check, which takes the page count from `pages`: the left neighbour
    // of page 0 is now page 3, no longer page 2.
    pages.push_back(&extra.gameObject());
    EXPECT_EQ(scroll->ChildCount(), 4);
    ExpectAtRestOn(0);
}

TEST_F(Carousel, NextAndPreviousAnimateAroundTheCircleAndReportOnceAtRest) {
    struct Case {
        const char* what;
        int start;
        std::vector<int> steps;  // +1 next, -1 previous
        int page;
    };
    const Case cases[] = {
        {"next", 0, {+1}, 1},
        {"next from the last", 2, {+1}, 0},
        {"previous", 2, {-1}, 1},
        {"previous from the first", 0, {-1}, 2},
        {"next twice before resting", 1, {+1, +1}, 0},
        {"next then previous", 0, {+1, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->GoToScreen(c.start, false);
        snapped.clear();
        for (int step : c.steps) {
            // The frame after each step lets the next one arrive in the middle of a snap. From
            // page 1, two steps on pass page 2 and end at 0, and the interrupted snap to 2 must
            // not be reported.
            step > 0 ? scroll->NextScreen() : scroll->PreviousScreen();
            host.Frame();
        }
        EXPECT_EQ(scroll->CurrentPage(), c.page);  // at once, while still moving
        EXPECT_TRUE(scroll->isSnapping());
        // The page number changes at once but the page itself is still on its way, which tells a
        // slide from a jump. This holds for next then previous too, where page 0 has left its
        // place and is not yet back.
        EXPECT_NE(PageLeft(c.page), kLeft);
        Settle();
        EXPECT_THAT(snapped, ElementsAre(c.page));
        ExpectAtRestOn(c.page);
    }
}

TEST_F(Carousel, GoToScreenJumpsOrSlidesToTheWrappedPage) {
    struct Case {
        int page;
        bool animate;
        int shown;
    };
    // Numbers outside 0 .. 2 wrap in both directions: 5 is 5 - 3 = 2, and -1 is -1 + 3 = 2.
    const Case cases[] = {{2, false, 2}, {1, true, 1}, {5, false, 2}, {-1, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + (c.animate ? " animated" : " at once"));
        scroll->GoToScreen(0, false);
        snapped.clear();
        scroll->GoToScreen(c.page, c.animate);
        EXPECT_EQ(scroll->CurrentPage(), c.shown);
        EXPECT_EQ(scroll->isSnapping(), c.animate);
        // After a jump there is no snap to wait for, so this only runs the five extra frames, in
        // which a jump must still report nothing.
        Settle();
        EXPECT_THAT(snapped, c.animate ? std::vector<int>{c.shown} : std::vector<int>{});
        ExpectAtRestOn(c.shown);
    }
}

TEST_F(Carousel, ADragMovesThePagesWithThePointer) {
    Mouse(700, true);
    Mouse(680, true);  // the drag begins here
    Mouse(620, true);
    EXPECT_TRUE(scroll->isDragging());
    // The distance counts from 680, where the drag began, and not from the press at 700: 680 - 620
    // = 60, so page 0 stands at 180 and page 1 at 780.
    EXPECT_FLOAT_EQ(PageLeft(0), kLeft - 60);
    EXPECT_FLOAT_EQ(PageLeft(1), kLeft + kWidth - 60);
    EXPECT_EQ(scroll->CurrentPage(), 0);
}

TEST_F(Carousel, OnReleaseADragSnapsToTheNearestPageOrOnToTheNeighbour) {
    struct Case {
        const char* what;
        float from, to, step;
        int hold;
        int page;
    };
    // A quarter page is 150 pixels. Slow drags of 80 go back and slow ones of 180 turn the page,
    // while a swipe of only 60 turns it by its speed of 40 pixels a frame. Twelve still frames
    // take that speed away again. The last case covers 960 pixels, or 1.6 pages, with speed out of
    // play, so the nearest page is the second; its pointer leaves the viewport on the way and the
    // drag goes on.
    const Case cases[] = {
        {"short and slow: back", 540, 460, 5, 0, 0},
        {"short and slow to the right: back", 540, 620, 5, 0, 0},
        {"past a quarter page to the left: next", 540, 360, 5, 0, 1},
        {"past a quarter page to the right: previous", 440, 620, 5, 0, 2},
        {"a fast swipe to the left: next", 540, 480, 40, 0, 1},
        {"a fast swipe to the right: previous", 540, 600, 40, 0, 2},
        {"a fast swipe held still before letting go: back", 540, 480, 40, 12, 0},
        {"a page and a half and more: two pages on", 820, -140, 20, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->GoToScreen(0, false);
        snapped.clear();
        Drag(c.from, c.to, c.step, c.hold);
        EXPECT_FALSE(scroll->isDragging());
        EXPECT_EQ(scroll->CurrentPage(), c.page);
        Settle();
        EXPECT_THAT(snapped, ElementsAre(c.page));
        ExpectAtRestOn(c.page);
    }
}

// A fast swipe let go of just after its last move still turns the page when its release waits
// a second for the next frame (a phone that hitches): its speed and staleness are read on the
// input's own clock, not across the long frame.
TEST_F(Carousel, AFastSwipeStillTurnsThePageWhenItsReleaseWaitsForALongFrame) {
    double clock = 0.0;
    input.SetClock([&] { return clock; });
    scroll->GoToScreen(0, false);
    engine::DeviceState d;
    d.mousePosition = {540, 960};
    d.mouseHeld = true;
    input.SetDeviceState(d);
    host.Frame();
    for (float x : {500.0f, 480.0f}) {
        clock += 1.0 / 60.0;
        d.mousePosition.x = x;
        input.SetDeviceState(d);
        host.Frame();
    }
    d.mouseHeld = false;
    // The release carries its own time, 0.02 after the last move, while the frame that takes it in
    // runs a whole second after that move.
    d.time = clock + 0.02;
    input.SetDeviceState(d);
    clock += 1.0;
    rt.RunFrame(1.0);
    // The swipe covers 60 pixels, far less than a quarter page, so only its speed can turn the
    // page. Spread over the long frame, that speed would be next to nothing and page 0 would come
    // back.
    EXPECT_EQ(scroll->CurrentPage(), 1);
}

TEST_F(Carousel, ADisabledCarouselOrOneWithoutHorizontalScrollStaysPut) {
    struct Case {
        const char* what;
        std::function<void()> lock;
        std::function<void()> act;
    };
    const auto next = [this] { scroll->NextScreen(); };
    const auto previous = [this] { scroll->PreviousScreen(); };
    // Both gestures would turn the page on a free carousel, the drag by its 240 pixels and the
    // swipe by its speed, so staying put can only come from the lock.
    const auto drag = [this] { Drag(540, 300, 10, 0); };
    const auto swipe = [this] { Drag(540, 600, 40, 0); };
    const auto disable = [this] { scroll->SetEnabled(false); };
    const auto noScroll = [this] { scroll->horizontalScroll = false; };
    const Case cases[] = {
        {"disabled: next", disable, next},
        {"disabled: previous", disable, previous},
        {"disabled: drag", disable, drag},
        {"disabled: swipe", disable, swipe},
        {"no horizontal scroll: drag", noScroll, drag},
        {"no horizontal scroll: swipe", noScroll, swipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the lock of the case before, which would otherwise carry over into this one.
        scroll->SetEnabled(true);
        scroll->horizontalScroll = true;
        scroll->GoToScreen(1, false);
        snapped.clear();
        c.lock();
        c.act();
        EXPECT_FALSE(scroll->isSnapping());
        host.RunFrames(30);
        EXPECT_THAT(snapped, IsEmpty());
        ExpectAtRestOn(1);
    }
    // Next and previous still work with horizontal scroll off.
    scroll->SetEnabled(true);
    // The last case left the carousel at rest on page 1 with an empty `snapped`, so one step on
    // reports page 2 alone.
    scroll->NextScreen();
    Settle();
    EXPECT_THAT(snapped, ElementsAre(2));
}

}  // namespace
