/*
 * Turns interface rectangles into triangles and quads by plain arithmetic, keeping no state
 * between calls. A filled image is worked out in its unit square: straight fills become one
 * rectangle, while partial radial fills look up a pivot and angle range, split the sweep into
 * wedges and clip the rectangle by each wedge's two rays. Nine-slicing cuts a rectangle at four x
 * and four y lines and pairs each cell with its texture box. Both append to the caller's vector
 * without clearing it.
 */
#include "engine/backend/gl/UiGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::gl {

namespace {

// Positive when b lies counter-clockwise of a; both wedge cuts in FillTriangles rely on this sign.
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

glm::vec2 Direction(float degrees) {
    const float r = glm::radians(degrees);
    return {std::cos(r), std::sin(r)};
}

// A convex polygon of a few points: a quad cut by two lines has at most six.
struct Polygon {
    std::array<glm::vec2, 8> points;
    size_t size = 0;
};

// Keeps the part of the polygon where side(p) >= 0 (side is linear in p).
template <class Side>
Polygon ClipPolygon(const Polygon& poly, Side side) {
    Polygon out;
    // One edge can add two points, a kept corner and a crossing, so the loop goes on only while
    // two slots are free.
    for (size_t i = 0; i < poly.size && out.size + 2 <= out.points.size(); ++i) {
        const glm::vec2 a = poly.points[i], b = poly.points[(i + 1) % poly.size];
        const float sa = side(a), sb = side(b);
        if (sa >= 0.0f)
            out.points[out.size++] = a;
        // The edge crosses the line, so the signs differ and sa - sb cannot be zero. With sa = 1
        // and sb = -3 the cut lies a quarter of the way from a to b.
        if ((sa >= 0.0f) != (sb >= 0.0f))
            out.points[out.size++] = a + (b - a) * (sa / (sa - sb));
    }
    return out;
}

void PushRect(glm::vec2 p0, glm::vec2 p1, std::vector<glm::vec2>& out) {
    out.insert(out.end(), {p0, {p1.x, p0.y}, p1, p0, p1, {p0.x, p1.y}});
}

// Where a radial fill turns: its space (each quarter around the pivot a unit square), the
// pivot in that space, and the angles it covers when full.
struct Radial {
    glm::vec2 space;
    glm::vec2 pivot;
    float first;  // the counter-clockwise-most start, degrees
    float range;  // degrees
};

// The origin indexes the tables unchecked, so it must be 0 to 3; FillTriangles sees to that.
Radial RadialOf(Image::FillMethod method, int origin) {
    switch (method) {
        case Image::FillMethod::Radial90: {
            constexpr std::array<glm::vec2, 4> pivots{glm::vec2(0, 0), glm::vec2(0, 1),
                                                      glm::vec2(1, 1), glm::vec2(1, 0)};
            constexpr std::array<float, 4> first{0.0f, 270.0f, 180.0f, 90.0f};
            return {{1.0f, 1.0f}, pivots[origin], first[origin], 90.0f};
        }
        case Image::FillMethod::Radial180: {
            constexpr std::array<glm::vec2, 4> spaces{glm::vec2(2, 1), glm::vec2(1, 2),
                                                      glm::vec2(2, 1), glm::vec2(1, 2)};
            constexpr std::array<glm::vec2, 4> pivots{glm::vec2(1, 0), glm::vec2(0, 1),
                                                      glm::vec2(1, 1), glm::vec2(1, 1)};
            constexpr std::array<float, 4> first{0.0f, 270.0f, 180.0f, 90.0f};
            return {spaces[origin], pivots[origin], first[origin], 180.0f};
        }
        default: {
            // The start ray points at the origin edge's middle.
            constexpr std::array<float, 4> start{-90.0f, 0.0f, 90.0f, 180.0f};
            return {{2.0f, 2.0f}, {1.0f, 1.0f}, start[origin], 360.0f};
        }
    }
}

}  // namespace

void FillTriangles(Image::FillMethod method, int origin, bool clockwise, float amount,
                   std::vector<glm::vec2>& out) {
    if (!(amount > 0.0f))  // NaN shows nothing too
        return;
    const float f = std::min(amount, 1.0f);
    if (origin < 0 || origin > 3)
        origin = 0;
    switch (method) {
        case Image::FillMethod::Horizontal:
            if (origin == 1)
                PushRect({1.0f - f, 0.0f}, {1.0f, 1.0f}, out);
            else
                PushRect({0.0f, 0.0f}, {f, 1.0f}, out);
            return;
        case Image::FillMethod::Vertical:
            if (origin == 1)
                PushRect({0.0f, 1.0f - f}, {1.0f, 1.0f}, out);
            else
                PushRect({0.0f, 0.0f}, {1.0f, f}, out);
            return;
        default:
            break;
    }
    if (f >= 1.0f) {
        PushRect({0.0f, 0.0f}, {1.0f, 1.0f}, out);
        return;
    }
    const Radial radial = RadialOf(method, origin);
    // Radial360 starts at its origin ray either way; the others start at the clockwise or
    // the counter-clockwise end of their range.
    const float sweep = radial.range * f;
    const float end =
        method == Image::FillMethod::Radial360 ? radial.first : radial.first + radial.range;
    // Clockwise sweeps are laid back from the end angle, so the wedges still run over rising
    // angles. Radial90 from the bottom left at 0.5 covers 45 to 90 degrees clockwise and 0 to 45
    // counter-clockwise.
    const float lo = clockwise ? end - sweep : radial.first;

    // Wedges of at most 90 degrees are convex: each is the rectangle cut by its two rays.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / 90.0f - 1e-4f)));
    const glm::vec2 p = radial.pivot, s = radial.space;
    for (int i = 0; i < pieces; ++i) {
        const float a = lo + sweep * static_cast<float>(i) / static_cast<float>(pieces);
        const float b = lo + sweep * static_cast<float>(i + 1) / static_cast<float>(pieces);
        const glm::vec2 da = Direction(a), db = Direction(b);
        Polygon poly;
        poly.points[0] = {0.0f, 0.0f};
        poly.points[1] = {s.x, 0.0f};
        poly.points[2] = {s.x, s.y};
        poly.points[3] = {0.0f, s.y};
        poly.size = 4;
        poly = ClipPolygon(poly, [&](glm::vec2 q) { return Cross(da, q - p); });
        poly = ClipPolygon(poly, [&](glm::vec2 q) { return Cross(q - p, db); });
        // A fan from the first point; fewer than three points yield nothing. Dividing by the space
        // brings the points back to the unit square.
        for (size_t k = 1; k + 1 < poly.size; ++k)
            out.insert(out.end(), {poly.points[0] / s, poly.points[k] / s, poly.points[k + 1] / s});
    }
}

void NineSlice(const ui::Rect& rect, const glm::vec4& border, const UvBox& uv,
               const glm::vec4& uvBorder, std::vector<SliceQuad>& out) {
    float l = std::max(border.x, 0.0f), b = std::max(border.y, 0.0f);
    float r = std::max(border.z, 0.0f), t = std::max(border.w, 0.0f);
    // Left and right shrink together so that they meet without overlapping: borders 30 and 10 in a
    // width of 20 become 15 and 5. A negative width makes both 0.
    if (l + r > rect.width && l + r > 0.0f) {
        const float k = std::max(rect.width, 0.0f) / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0.0f) {
        const float k = std::max(rect.height, 0.0f) / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    // The texture cuts ignore the shrinking above, so a shrunk corner shows its whole sprite
    // corner, scaled down. dv may be negative, for v that runs downward.
    const float us[4] = {uv.u0, uv.u0 + du * uvBorder.x, uv.u1 - du * uvBorder.z, uv.u1};
    const float vs[4] = {uv.v0, uv.v0 + dv * uvBorder.y, uv.v1 - dv * uvBorder.w, uv.v1};
    constexpr float kEmpty = 1e-4f;
    for (int j = 0; j < 3; ++j) {
        if (ys[j + 1] - ys[j] <= kEmpty)
            continue;
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= kEmpty)
                continue;
            out.push_back(
                {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}});
        }
    }
}

// The side that is too long is cut and the loss split evenly: 200 by 100 at aspect 1 becomes 100
// by 100, moved right by 50. A NaN or non-positive aspect, or an empty rectangle, returns the
// input as it is.
ui::Rect FitAspect(const ui::Rect& rect, float aspect) {
    if (!(aspect > 0.0f) || rect.width <= 0.0f || rect.height <= 0.0f)
        return rect;
    ui::Rect r = rect;
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x += (rect.width - r.width) * 0.5f;
    } else {
        r.height = rect.width / aspect;
        r.y += (rect.height - r.height) * 0.5f;
    }
    return r;
}

ui::Rect FromGuiRect(const GuiRect& rect, float screenHeight) {
    // y 10 and height 20 on a screen of 100 give a lower edge at 70.
    return {rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height};
}

float TrianglesArea(const std::vector<glm::vec2>& triangles) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        area += std::abs(Cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]));
    return area * 0.5f;
}

}  // namespace engine::gl
