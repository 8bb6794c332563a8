/*
 * Scrolls a strip of pages in an endless circle and settles on whole pages. The scroll position is
 * counted in pages and may run outside the page range during a drag or snap; Layout moves the
 * content and puts each page in its nearest round. A drag moves the position directly, its release
 * picks a target for Snap, and the tween's end calls Place, which folds index and position back
 * into range and then tells the listeners. A drag and a snap never run together: starting a drag
 * cancels the tween, and paging by one is refused during a drag.
 */
#include "engine/carousel/HorizontalSnapScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A release this long after the pointer last moved is no swipe, however fast it went before.
constexpr float kSwipeStaleSeconds = 0.1f;

// A swipe's speed on the input's clock, so a slow frame neither slows nor stales it: the
// release at its own time, a move at its frame's.
float InputTime() {
    const double time = Input::GetMouseButtonUp(0) ? Input::stateTime() : Input::now();
    return static_cast<float>(time);
}

RectTransform& RectOn(GameObject& object) {
    if (RectTransform* rt = object.GetComponent<RectTransform>())
        return *rt;
    return object.AddComponent<RectTransform>();
}

// Full anchors with a zero size delta give the parent's size. The anchored position is left alone;
// for content and pages Layout sets it.
void Stretch(RectTransform& rt) {
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({0.0f, 0.0f});
}

}  // namespace

// Being const, it only looks things up and stores nothing: the set viewport, else a child named
// "Viewport", else this object's own rect. Without a rect the width is 0, which Follow rejects.
float HorizontalSnapScroll::pageWidth() const {
    const RectTransform* v = viewport.get();
    if (v == nullptr) {
        const Transform* named = transform().Find("Viewport");
        v = named ? named->gameObject().GetComponent<RectTransform>() : nullptr;
    }
    if (v == nullptr)
        v = gameObject().GetComponent<RectTransform>();
    return v ? v->rect().width : 0.0f;
}

// Fills in only what is missing, so it can run at the head of the other methods at little cost.
void HorizontalSnapScroll::EnsureLayout() {
    if (!viewport) {
        Transform* named = transform().Find("Viewport");
        viewport = &RectOn(named ? named->gameObject() : gameObject());
    }
    if (!content) {
        Transform* named = viewport->transform().Find("Content");
        content = named ? &RectOn(named->gameObject()) : &ui::MakeElement("Content", *viewport);
    }
    // Layout runs on every tween step; remembering the content already stretched limits this to a
    // newly assigned one.
    if (!(stretched_ == content)) {
        Stretch(*content);
        stretched_ = content;
    }
}

void HorizontalSnapScroll::OnCreate() {
    EnsureLayout();
    // Pages authored under the content join in their order.
    const Transform& holder = content->transform();
    // Collected before any is added, so that reparenting in AddChild cannot disturb the walk over
    // the children.
    std::vector<GameObject*> authored;
    for (size_t i = 0; i < holder.childCount(); ++i)
        authored.push_back(&holder.GetChild(i).gameObject());
    for (GameObject* page : authored)
        if (std::none_of(pages_.begin(), pages_.end(),
                         [&](const Ref<GameObject>& p) { return p.get() == page; }))
            AddChild(*page);
    Layout();
}

// Adding a page twice keeps its one place in the order.
void HorizontalSnapScroll::AddChild(GameObject& page) {
    EnsureLayout();
    page.transform().SetParent(&content->transform(), false);
    Stretch(RectOn(page));
    if (std::none_of(pages_.begin(), pages_.end(),
                     [&](const Ref<GameObject>& p) { return p.get() == &page; }))
        pages_.emplace_back(&page);
    Layout();
}

std::vector<GameObject*> HorizontalSnapScroll::ChildObjects() const {
    std::vector<GameObject*> out;
    for (const auto& p : pages_)
        if (GameObject* page = p.get())
            out.push_back(page);
    return out;
}

// Destroyed pages stay in the list until the next Layout, so only live ones count.
int HorizontalSnapScroll::ChildCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p.alive(); }));
}

// C++ `%` keeps the sign, hence the second step: with 5 pages, -1 gives -1, then 4. Without pages
// the result is 0.
int HorizontalSnapScroll::Wrap(int index) const {
    const int n = ChildCount();
    return n > 0 ? ((index % n) + n) % n : 0;
}

// While dragging this is the page nearest the position; during a snap it is already the target.
int HorizontalSnapScroll::CurrentPage() const {
    return Wrap(dragging_ ? static_cast<int>(std::lround(position_)) : index_);
}

// The target is left unwrapped so that motion goes on forwards: from page 4 of 5 it runs to 5,
// where page 0 is shown, and Place then makes it 0.
void HorizontalSnapScroll::NextScreen() {
    if (enabled() && !dragging_ && ChildCount() >= 2)
        Snap(index_ + 1);
}

void HorizontalSnapScroll::PreviousScreen() {
    if (enabled() && !dragging_ && ChildCount() >= 2)
        Snap(index_ - 1);
}

// Ends a drag in progress. The animated way wraps the page first, so going from 4 to 0 runs back
// through the pages between. The instant way does not invoke onSnapFinished.
void HorizontalSnapScroll::GoToScreen(int page, bool animate) {
    dragging_ = false;
    if (animate)
        Snap(Wrap(page));
    else {
        CancelSnap();
        Place(page);
    }
}

void HorizontalSnapScroll::Layout() {
    EnsureLayout();
    // Dropped before positions are worked out, so the remaining pages close up without a gap.
    std::erase_if(pages_, [](const Ref<GameObject>& p) { return !p.alive(); });
    const float width = pageWidth();
    content->SetAnchoredPosition({-position_ * width, 0.0f});
    // Each page goes to the round of the strip nearest to the scroll position, so that the
    // neighbours on both sides of the viewport are the ones that follow in a circle.
    const float n = static_cast<float>(pages_.size());
    for (size_t i = 0; i < pages_.size(); ++i) {
        const float p = static_cast<float>(i);
        // With 5 pages and position 4.6, page 0 gets 0 + 5 * round(0.92) = 5, just right of page
        // 4. With no pages the loop does not run, so n is never a zero divisor.
        const float slot = p + n * std::round((position_ - p) / n);
        RectOn(*pages_[i]).SetAnchoredPosition({slot * width, 0.0f});
    }
}

// Folding the position shifts content and pages by the same whole rounds, so the picture does not
// jump: at 5 of 5, page 0 moves from slot 5 to slot 0.
void HorizontalSnapScroll::Place(int index) {
    index_ = Wrap(index);
    position_ = static_cast<float>(index_);
    Layout();
}

// `index` may lie one round outside the range; it is wrapped only when the tween ends.
void HorizontalSnapScroll::Snap(int index) {
    CancelSnap();
    index_ = index;
    // The callbacks hold a Ref instead of `this`, so they do nothing once the component is gone.
    Ref<HorizontalSnapScroll> self(this);
    tween_ = Runtime::Current().GetService<Tweens>().Value(
        position_, static_cast<float>(index), snapDuration, Ease::EaseOutCubic,
        [self](float v) {
            if (HorizontalSnapScroll* s = self.get()) {
                s->position_ = v;
                s->Layout();
            }
        },
        [self] {
            if (HorizontalSnapScroll* s = self.get()) {
                // Cleared before the listeners run: a listener may start another snap, whose tween
                // id must not be overwritten.
                s->tween_ = 0;
                s->Place(s->index_);
                s->onSnapFinished.Invoke(s->index_);
            }
        });
}

// An id of 0 means no tween. The runtime and the service are looked up without being required, as
// this also runs from OnDestroy.
void HorizontalSnapScroll::CancelSnap() {
    if (tween_ == 0)
        return;
    if (Runtime* rt = Runtime::TryCurrent())
        if (Tweens* tweens = rt->FindService<Tweens>())
            tweens->Cancel(tween_);
    tween_ = 0;
}

// A drag cut short settles at once on the nearest page, without a tween or onSnapFinished.
void HorizontalSnapScroll::OnDisable() {
    if (dragging_) {
        dragging_ = false;
        Place(static_cast<int>(std::lround(position_)));
    }
}

void HorizontalSnapScroll::OnDestroy() {
    CancelSnap();
}

// Gives x in the viewport's local units, the same as pageWidth, so their quotient is in pages. On
// failure `x` is left unchanged.
bool HorizontalSnapScroll::PointerX(const PointerEventData& eventData, float& x) const {
    const RectTransform* v = viewport.get();
    glm::vec2 local;
    if (v == nullptr || !ui::ScreenPointToLocalPointInRectangle(*v, eventData.position, local))
        return false;
    x = local.x;
    return true;
}

void HorizontalSnapScroll::OnBeginDrag(const PointerEventData& eventData) {
    EnsureLayout();
    float x = 0.0f;
    if (!horizontalScroll || !PointerX(eventData, x))
        return;
    // Cancelling leaves the position where the tween had brought it, so the drag takes hold of the
    // strip in mid-motion.
    CancelSnap();
    dragging_ = true;
    dragStartPosition_ = position_;
    dragStartPage_ = static_cast<int>(std::lround(position_));
    dragStartX_ = lastX_ = x;
    lastMoveTime_ = InputTime();
    velocity_ = 0.0f;
}

// A pointer that has not moved returns early without renewing lastMoveTime_, which is how
// OnEndDrag can tell that it was held still.
void HorizontalSnapScroll::Follow(const PointerEventData& eventData) {
    float x = 0.0f;
    const float width = pageWidth();
    if (!horizontalScroll || !(width > 0.0f) || !PointerX(eventData, x) || x == lastX_)
        return;
    // Dragging the pointer to the left brings on the pages to the right.
    const float now = InputTime();
    // Speed is in pages per second: 30 units left in 0.02 s on a 300-unit page gives 5. A move
    // with no time passed keeps the earlier speed and avoids dividing by zero.
    if (now > lastMoveTime_)
        velocity_ = -(x - lastX_) / width / (now - lastMoveTime_);
    lastX_ = x;
    lastMoveTime_ = now;
    // Measured from the start of the drag, so rounding errors do not add up over many moves.
    position_ = dragStartPosition_ - (x - dragStartX_) / width;
    Layout();
}

void HorizontalSnapScroll::OnDrag(const PointerEventData& eventData) {
    if (dragging_)
        Follow(eventData);
}

void HorizontalSnapScroll::OnEndDrag(const PointerEventData& eventData) {
    if (!dragging_)
        return;
    // Takes in the release point first, so that speed and position are current for the choice
    // below.
    Follow(eventData);
    dragging_ = false;
    if (InputTime() - lastMoveTime_ > kSwipeStaleSeconds)
        velocity_ = 0.0f;
    int target = static_cast<int>(std::lround(position_));
    // Only a drag that still rounds to its starting page needs help. A fast enough swipe decides
    // by its own direction, even against the distance moved; otherwise the distance does. With a
    // threshold of 0.2, a slow drag of 0.3 pages moves on although rounding would return it.
    if (target == dragStartPage_ && ChildCount() >= 2) {
        const float moved = position_ - dragStartPosition_;
        if (velocity_ != 0.0f && std::abs(velocity_) >= swipeSpeed)
            target += velocity_ > 0.0f ? 1 : -1;
        else if (std::abs(moved) > pageThreshold)
            target += moved > 0.0f ? 1 : -1;
    }
    Snap(target);
}

namespace ui {

// The viewport is made before the scroll component, so the lookup by name in EnsureLayout would
// find the same one. The mask sits on the viewport, as pages beside the current one lie outside
// its rectangle.
HorizontalSnapScroll& MakeSnapScroll(std::string name, RectTransform& parent) {
    RectTransform& root = MakeElement(std::move(name), parent);
    root.gameObject().AddComponent<Image>().color = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    RectTransform& view = MakeElement("Viewport", root);
    Stretch(view);
    view.gameObject().AddComponent<RectMask2D>();
    auto& scroll = root.gameObject().AddComponent<HorizontalSnapScroll>();
    scroll.viewport = &view;
    return scroll;
}

}  // namespace ui

}  // namespace engine
