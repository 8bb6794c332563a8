/*
 * Keeps anchored rectangles in step with their parents on demand. The transform's local position
 * is the stored truth, and the anchored position is that minus the anchor point last applied. Sync
 * climbs to the top of the chain and works back down through Apply, which shifts the transform
 * when its anchor point has moved and returns the size. Readers call Sync first; setters of
 * anchors, pivot and size call it before and after the change, then push the result to the
 * children.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
RectTransform* RectOf(const Transform& t) {
    return t.gameObject().GetComponent<RectTransform>();
}
// 0 stands for no parent; applied_ tells that apart from never having been laid out.
int IdOf(const Transform* t) {
    return t ? t->gameObject().GetInstanceID() : 0;
}

// Along the screen's depth axis, a screen point meets the plane of `t` where
// origin + u * xAxis + v * yAxis has the point's x and y; (u, v) is the local point.
bool LocalPoint(const Transform& t, const glm::vec2& screenPoint, glm::vec2& local) {
    glm::mat4 m = t.localToWorldMatrix();
    // Solves the two equations for u and v by Cramer's rule. With scale 2 and origin (100, 50),
    // the point (110, 60) gives d = (10, 10), det = 4 and the local point (5, 5).
    glm::vec2 ax(m[0]), ay(m[1]), origin(m[3]);
    float det = ax.x * ay.y - ay.x * ax.y;
    // A rectangle scaled to nothing or seen edge-on has no single answer. The negated test rejects
    // NaN as well, and local is left unwritten.
    if (!(std::abs(det) > 1e-12f))
        return false;
    glm::vec2 d = screenPoint - origin;
    local = {(d.x * ay.y - ay.x * d.y) / det, (ax.x * d.y - d.x * ax.y) / det};
    return true;
}
}  // namespace

glm::vec2 RectTransform::Sync() const {
    // Parents first: a rectangle depends only on the rectangles above it.
    const Transform* parent = transform().parent();
    if (const RectTransform* above = parent ? RectOf(*parent) : nullptr)
        return Apply(above->Sync(), above->pivot_, parent->gameObject().GetInstanceID());
    // The top of the chain; a root canvas first lays itself over the screen.
    if (Canvas* c = gameObject().GetComponent<Canvas>())
        c->Sync();
    return Apply(glm::vec2(0.0f), glm::vec2(0.0f), IdOf(parent));
}

glm::vec2 RectTransform::Apply(const glm::vec2& parentSize, const glm::vec2& parentPivot,
                               int parentId) const {
    // The anchor point in the parent's local space, whose origin is the parent's pivot. In a 200
    // by 100 parent with pivot 0.5, anchors at (1, 1) give (100, 50); if the parent widens to 300
    // this becomes (150, 50) and the position moves right by 50.
    glm::vec2 anchor = parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_ - parentPivot);
    if (!applied_ || parentId != appliedParent_) {
        // First seen, or moved to another parent: the transform's position is kept as it is.
        applied_ = true;
        appliedParent_ = parentId;
        appliedAnchor_ = anchor;
    } else if (anchor != appliedAnchor_) {
        // The anchor point moved: keep the anchored position.
        glm::vec3 p = transform().localPosition();
        p.x += anchor.x - appliedAnchor_.x;
        p.y += anchor.y - appliedAnchor_.y;
        transform().SetLocalPosition(p);
        appliedAnchor_ = anchor;
    }
    // The stretch between the anchors plus sizeDelta_: full-width anchors in a parent 200 wide
    // with a delta of -20 give 180.
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::ApplyBelow(const glm::vec2& size) const {
    const Transform& t = transform();
    const int id = gameObject().GetInstanceID();
    for (size_t i = 0; i < t.childCount(); ++i) {
        // A child without a rect transform ends the chain, so nothing below it depends on this
        // size.
        if (const RectTransform* rt = RectOf(t.GetChild(i)))
            rt->ApplyBelow(rt->Apply(size, pivot_, id));
    }
}

void RectTransform::Changed() {
    // Children are moved now, so their transforms are right even if nobody reads their rectangles.
    ApplyBelow(Sync());
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(const glm::vec2& v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    // Records the old anchor point first. Without it, an element not yet laid out would take the
    // new anchor as its starting point and keep its local position instead of its anchored one.
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
}

void RectTransform::SetPivot(const glm::vec2& v) {
    Sync();
    pivot_ = v;
    // The children's anchor points are measured from this pivot, so they are shifted to stay in
    // place within the rectangle.
    Changed();
}

void RectTransform::SetSizeDelta(const glm::vec2& v) {
    Sync();
    sizeDelta_ = v;
    Changed();
}

glm::vec2 RectTransform::anchoredPosition() const {
    Sync();
    return glm::vec2(transform().localPosition()) - appliedAnchor_;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
    Sync();
    glm::vec3 local = transform().localPosition();
    // Depth is kept. The children need no update, since their layout depends on this size and
    // pivot, not on the position.
    transform().SetLocalPosition({appliedAnchor_ + p, local.z});
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(const glm::vec2& v) {
    glm::vec2 d = v - offsetMin();
    // Moves the lower left corner and holds the upper right one. On one axis with position 0, size
    // delta 100 and pivot 0.5, going from -50 to -30 gives d = 20, position 10 and delta 80, and
    // the upper offset stays 50.
    glm::vec2 position = anchoredPosition() + d * (glm::vec2(1.0f) - pivot_);
    SetSizeDelta(sizeDelta_ - d);
    SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(const glm::vec2& v) {
    glm::vec2 d = v - offsetMax();
    // The mirror case: going from 50 to 70 gives position 10 and delta 120, and the lower offset
    // stays -50.
    glm::vec2 position = anchoredPosition() + d * pivot_;
    SetSizeDelta(sizeDelta_ + d);
    SetAnchoredPosition(position);
}

ui::Rect RectTransform::rect() const {
    glm::vec2 size = Sync();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    // Taken before the matrix, because the sync inside may move the transform.
    ui::Rect r = rect();
    glm::mat4 m = transform().localToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    glm::vec2 lo = r.min(), hi = r.max();
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

ui::Rect RectTransform::ScreenRect() const {
    // The box around all four corners, so a rotated element gets its upright bounds.
    auto corners = GetWorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>())
            return c;
    return nullptr;
}

namespace ui {

RectTransform& MakeElement(std::string name, Transform* parent) {
    World& world = parent ? parent->gameObject().world() : Runtime::Current().world();
    RectTransform& rt = world.CreateObject(std::move(name), parent).AddComponent<RectTransform>();
    // The first sync keeps whatever position the transform has, so the pivot is placed on the
    // anchor point explicitly.
    rt.SetAnchoredPosition({0.0f, 0.0f});
    return rt;
}

RectTransform& MakeElement(std::string name, RectTransform& parent) {
    return MakeElement(std::move(name), &parent.transform());
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                        glm::vec2& localPoint) {
    (void)rect.rect();  // brings the layout up to date
    return LocalPoint(rect.transform(), screenPoint, localPoint);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint) {
    ui::Rect r = rect.rect();
    glm::vec2 local;
    // The order matters: local is only set when LocalPoint succeeds.
    return LocalPoint(rect.transform(), screenPoint, local) && r.Contains(local);
}

}  // namespace ui

}  // namespace engine
