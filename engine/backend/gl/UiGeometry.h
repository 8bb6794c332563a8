#pragma once
// GL: interface geometry that needs no GL, so it can be tested without a display: the shown part
// of a filled image, nine-slice quads, aspect fitting and immediate-mode rectangles.
//
// Fill conventions (fillOrigin, fillClockwise as on engine::Image):
//   Horizontal  0 left, 1 right: the shown part grows from that edge.
//   Vertical    0 bottom, 1 top.
//   Radial90    around a corner: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
//   Radial180   around an edge's midpoint: 0 bottom, 1 left, 2 top, 3 right.
//   Radial360   around the centre, starting at the middle of an edge: 0 bottom, 1 right, 2 top,
//               3 left.
// A radial fill starts at one edge of its sweep and turns clockwise (or counter-clockwise)
// through the rectangle; angles are measured with each quarter around the pivot as a unit
// square, so a fill of 1/4 (of 1/2 for Radial180) always reaches a corner whatever the
// rectangle's shape. Radial90 from the bottom left clockwise starts along the left edge; Radial180
// from the bottom clockwise starts along the left half of the bottom edge and sweeps over the top.

#include <vector>

#include <glm/glm.hpp>

#include "engine/immediate/ImmediateGui.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::gl {

// Texture coordinates at a rectangle's lower-left (u0, v0) and upper-right (u1, v1) corners.
struct UvBox {
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    glm::vec2 At(glm::vec2 unit) const {
        return {u0 + (u1 - u0) * unit.x, v0 + (v1 - v0) * unit.y};
    }
};

// Triangles (three points each, appended to `out`) covering the shown part of a filled image
// in its unit square (0,0 lower left .. 1,1 upper right). An amount of 0 or less shows nothing;
// an origin out of range counts as 0.
void FillTriangles(Image::FillMethod method, int origin, bool clockwise, float amount,
                   std::vector<glm::vec2>& out);

// One quad of a nine-sliced rectangle: pixel corners with their texture coordinates.
struct SliceQuad {
    glm::vec2 p0, p1;  // lower left, upper right
    UvBox uv;
};

// Nine-slices `rect`: corners of `border` pixels (left, bottom, right, top) keep the sprite's
// corners (`uvBorder`: the same borders as fractions of the sprite), edges stretch one way and
// the middle both. Borders wider than the rectangle shrink in proportion; empty quads are left
// out. Appends up to 9 quads to `out`.
void NineSlice(const ui::Rect& rect, const glm::vec4& border, const UvBox& uv,
               const glm::vec4& uvBorder, std::vector<SliceQuad>& out);

// The largest rectangle of `aspect` (width / height) centred in `rect`.
ui::Rect FitAspect(const ui::Rect& rect, float aspect);

// An immediate-mode rectangle (top-left origin, y down) in screen pixels from the bottom left.
ui::Rect FromGuiRect(const GuiRect& rect, float screenHeight);

// The area the triangles cover, each counted whatever its winding (they never overlap here).
float TrianglesArea(const std::vector<glm::vec2>& triangles);

}  // namespace engine::gl
