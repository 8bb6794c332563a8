#pragma once
// A carousel of pages that scrolls sideways and comes to rest on one page at a time.
//
// It sits on a scroll-view element: a viewport (the element that clips the pages, usually with
// a RectMask2D) holds a content element, and the content holds the pages, one per item, each
// exactly one viewport wide, side by side in the order they were added. The carousel lays out
// the content and the pages itself: the content fills the viewport and slides by whole viewport
// widths; page i sits i widths to the right of the first.
//
// It wraps around: after the last page comes the first again, before the first the last. While
// moving, pages are shifted by whole rounds of the strip so that the pages on either side of the
// viewport are the neighbours in that order; at rest the content shows the current page exactly.
//
// Dragging the content sideways (the event system's drag notices, heard on this object for any
// graphic below it) moves it with the pointer. On release it snaps to the nearest page; when that
// is still the page the drag started on, it moves on to the neighbour in the drag's direction if
// the drag went farther than pageThreshold, or if the pointer was moving at swipeSpeed or faster
// when it let go. Snaps animate over snapDuration seconds of game time with an ease-out cubic
// curve; the snap-finished event fires once each animated snap comes to rest, with the page.
//
// Disabling the component stops drags and next / previous (a drag under way settles at once on
// the nearest page; a snap under way finishes); with horizontalScroll off, drags do not move the
// content. GoToScreen works either way.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class HorizontalSnapScroll : public Component,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler {
  public:
    // The element whose rectangle is one page. Empty: the child named "Viewport", else this
    // object's own rect transform.
    Ref<RectTransform> viewport;
    // Holds the pages. Empty: the viewport's child named "Content", made when missing.
    Ref<RectTransform> content;

    // False: drags do not move the content.
    bool horizontalScroll = true;
    float snapDuration = 0.25f;  // seconds of game time
    // How far a drag must go (viewport widths) to move on to the neighbour on release.
    float pageThreshold = 0.25f;
    // Pointer speed (viewport widths per real second) at release that moves on to the neighbour.
    float swipeSpeed = 1.0f;

    // Fired once when an animated snap comes to rest, with the page it rests on.
    UIEvent<int> onSnapFinished;

    // Appends a page: it moves under the content (its rect transform made when missing) and is
    // stretched to one viewport.
    void AddChild(GameObject& page);
    // The pages in order (destroyed ones are dropped).
    std::vector<GameObject*> ChildObjects() const;
    int ChildCount() const;

    // The page shown, or being snapped to, in 0 .. count - 1 (0 without pages). During a drag,
    // the page nearest to the viewport's centre.
    int CurrentPage() const;
    // Animated snaps to the next and previous pages, wrapping around; a snap under way is
    // replaced (only the last one fires). Ignored while disabled, while dragging, and with fewer
    // than two pages.
    void NextScreen();
    void PreviousScreen();
    // Shows `page` (wrapped into range), sliding straight there through the pages between when
    // animated, at once otherwise.
    void GoToScreen(int page, bool animate = true);

    bool isSnapping() const { return tween_ != 0; }
    bool isDragging() const { return dragging_; }
    // The scroll position in pages: 0 shows the first page, 1 the second; fractional while
    // moving, and beyond the range while wrapping around.
    float scrollPosition() const { return position_; }
    // The viewport's width: one page.
    float pageWidth() const;

    void OnCreate() override;
    void OnLateFrame() override { Layout(); }
    void OnDisable() override;
    void OnDestroy() override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;

  private:
    // Finds or makes the viewport and the content, and stretches the content over the viewport.
    void EnsureLayout();
    // Places the content and the pages for the scroll position.
    void Layout();
    void Snap(int index);
    void Place(int index);
    void CancelSnap();
    int Wrap(int index) const;
    // The pointer's x in the viewport's space; false when it cannot be placed there.
    bool PointerX(const PointerEventData& eventData, float& x) const;
    void Follow(const PointerEventData& eventData);

    std::vector<Ref<GameObject>> pages_;
    Ref<RectTransform> stretched_;  // the content last stretched over the viewport
    float position_ = 0.0f;
    int index_ = 0;  // the page at rest or snapped to, before wrapping
    int tween_ = 0;
    bool dragging_ = false;
    int dragStartPage_ = 0;
    float dragStartPosition_ = 0.0f;
    float dragStartX_ = 0.0f;
    float lastX_ = 0.0f;
    float lastMoveTime_ = 0.0f;
    float velocity_ = 0.0f;  // scroll position per real second
};

namespace ui {

// A scroll-view element under `parent` (default size, centred) with a carousel: an invisible
// image that takes the drags, a "Viewport" child filling it with a RectMask2D, and a "Content"
// child there.
HorizontalSnapScroll& MakeSnapScroll(std::string name, RectTransform& parent);

}  // namespace ui

}  // namespace engine
