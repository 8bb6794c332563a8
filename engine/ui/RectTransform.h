#pragma once
// The layout of one interface element: a rectangle placed against its parent's rectangle by
// anchors, a pivot, an anchored position and a size delta.
//
// The element's object transform stays the truth for where it is: the rect transform reads and
// writes the transform's local x and y (its pivot, in the parent's local space, measured from
// the parent's pivot). When a parent's rectangle changes size, children keep their anchored
// positions, so their transforms move with their anchors. Parenting, rotation and local scale
// are the ordinary transform's; under a canvas, world space is screen pixels.
//
// A parent without a rect transform counts as an empty rectangle at its origin.

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas;

namespace ui {

// An axis-aligned rectangle: x, y is its lower-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Lower and left edges inside, upper and right edges outside.
    bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

}  // namespace ui

class RectTransform : public Component {
  public:
    // Fractions of the parent's rectangle (0,0 lower left .. 1,1 upper right).
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    // Fraction of this rectangle that sits at the anchored position.
    glm::vec2 pivot() const { return pivot_; }
    // Size beyond the anchors' span: the whole size when both anchors coincide.
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const glm::vec2& v);
    void SetAnchorMax(const glm::vec2& v);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& v);
    void SetSizeDelta(const glm::vec2& v);

    // The pivot's offset from the anchor point (the anchors' span at the pivot's fractions).
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& p);
    // Corners' offsets from their anchors: lower left and upper right.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(const glm::vec2& v);
    void SetOffsetMax(const glm::vec2& v);

    // The rectangle in the element's local space, relative to its pivot.
    ui::Rect rect() const;
    // World corners: lower left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // Bounding box of the world corners in screen pixels (under a canvas, world x and y).
    ui::Rect ScreenRect() const;

    // The canvas at the root of this element's tree, or nullptr.
    Canvas* canvas() const;

  private:
    friend class Canvas;

    // Brings the transforms from the top of the rect chain down to this one up to date with
    // their parents' rectangles; returns this element's size.
    glm::vec2 Sync() const;
    // Applies a parent rectangle of `parentSize` with `parentPivot` (object `parentId`);
    // returns this element's size.
    glm::vec2 Apply(const glm::vec2& parentSize, const glm::vec2& parentPivot, int parentId) const;
    // Re-applies the rectangles of every descendant below this element of size `size`.
    void ApplyBelow(const glm::vec2& size) const;
    void Changed();

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    // The anchor point last applied, in the parent's space, and under which parent: the
    // transform's local x and y minus it is the anchored position.
    mutable glm::vec2 appliedAnchor_{0.0f};
    mutable int appliedParent_ = 0;
    mutable bool applied_ = false;
};

namespace ui {

// A new active element with a rect transform under `parent` (nullptr: a root of the current
// runtime's world), at anchored position (0, 0) with the default centre anchors, centre pivot
// and a 100 x 100 size.
RectTransform& MakeElement(std::string name, Transform* parent);
RectTransform& MakeElement(std::string name, RectTransform& parent);

// True when the screen point (pixels from the lower left) lies inside the element's rectangle,
// looking along the screen's depth axis.
bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint);
// The screen point in the element's local space (relative to its pivot); false when the
// element's plane is seen edge-on or degenerate.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                        glm::vec2& localPoint);

}  // namespace ui

}  // namespace engine
