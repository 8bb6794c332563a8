// Interface geometry of the GL renderer that needs no display: fills, nine-slicing, aspect
// fitting, immediate-mode rectangles, and the grouping of mesh instances.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/backend/gl/InstanceGroups.h"
#include "engine/backend/gl/UiGeometry.h"

namespace {

using engine::Image;
using engine::gl::FillTriangles;
using engine::gl::TrianglesArea;
using Method = Image::FillMethod;
using glm::vec2;

// Tests whether p lies in a triangle of a flat list, three vertices to each. The sign of side()
// tells which side of an edge the point is on, so a point within a triangle gets the same sign
// from its three edges. For (0,0), (1,0), (0,1) and the point (0.25, 0.25) the values are 0.25,
// 0.5 and 0.25.
bool Covers(const std::vector<vec2>& tris, vec2 p) {
    auto side = [](vec2 a, vec2 b, vec2 q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping round to a huge bound. One or two leftover vertices are ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const float d0 = side(tris[i], tris[i + 1], p), d1 = side(tris[i + 1], tris[i + 2], p),
                    d2 = side(tris[i + 2], tris[i], p);
        // Both sign patterns are accepted, so the result doesn't depend on winding. Zero counts as
        // inside, so a point on an edge is covered; probe points for hidden parts must therefore
        // stay clear of the fill's boundary.
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0))
            return true;
    }
    return false;
}

// One fill of the unit square, x to the right and y up, with what it should leave visible.
struct FillCase {
    const char* name;
    Method method;
    // For Horizontal, 0 starts at the left and 1 at the right; for Vertical, 1 starts at the top.
    // The radial meanings are listed above the table.
    int origin;
    bool clockwise;
    float amount;
    // Expected share of the unit square. The radial rows stop where the swept edge meets a corner
    // or runs along an axis, which makes the share easy to work out: a quarter of Radial180 from
    // the bottom is the triangle (0.5,0), (0,0), (0,1), with area 0.25.
    float area;
    vec2 shown, hidden;  // a point inside the shown part, one outside it
};

// Origins: Radial90 0 bottom left, 1 top left, 2 top right, 3 bottom right; Radial180 0 bottom,
// 1 left, 2 top, 3 right; Radial360 0 bottom, 1 right, 2 top, 3 left.
const FillCase kFills[] = {
    {"horizontal from the left",
     Method::Horizontal,
     0,
     true,
     0.3f,
     0.3f,
     {0.1f, 0.5f},
     {0.5f, 0.5f}},
    {"horizontal from the right",
     Method::Horizontal,
     1,
     true,
     0.3f,
     0.3f,
     {0.9f, 0.5f},
     {0.5f, 0.5f}},
    {"vertical from the top", Method::Vertical, 1, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
    {"90 bottom left, clockwise starts up the left edge",
     Method::Radial90,
     0,
     true,
     0.5f,
     0.5f,
     {0.1f, 0.9f},
     {0.9f, 0.1f}},
    {"90 bottom left, counter-clockwise starts along the bottom",
     Method::Radial90,
     0,
     false,
     0.5f,
     0.5f,
     {0.9f, 0.1f},
     {0.1f, 0.9f}},
    {"90 top left, clockwise starts along the top",
     Method::Radial90,
     1,
     true,
     0.5f,
     0.5f,
     {0.9f, 0.9f},
     {0.1f, 0.1f}},
    {"90 top right, clockwise starts down the right edge",
     Method::Radial90,
     2,
     true,
     0.5f,
     0.5f,
     {0.9f, 0.1f},
     {0.1f, 0.9f}},
    {"90 bottom right, clockwise starts along the bottom",
     Method::Radial90,
     3,
     true,
     0.5f,
     0.5f,
     {0.1f, 0.1f},
     {0.9f, 0.9f}},
    {"180 bottom, a quarter reaches the top left corner",
     Method::Radial180,
     0,
     true,
     0.25f,
     0.25f,
     {0.1f, 0.5f},
     {0.6f, 0.5f}},
    {"180 bottom, half is the left half",
     Method::Radial180,
     0,
     true,
     0.5f,
     0.5f,
     {0.25f, 0.5f},
     {0.75f, 0.5f}},
    {"180 bottom, counter-clockwise half is the right half",
     Method::Radial180,
     0,
     false,
     0.5f,
     0.5f,
     {0.75f, 0.5f},
     {0.25f, 0.5f}},
    {"180 left, half is the upper half",
     Method::Radial180,
     1,
     true,
     0.5f,
     0.5f,
     {0.5f, 0.75f},
     {0.5f, 0.25f}},
    {"180 top, half is the right half",
     Method::Radial180,
     2,
     true,
     0.5f,
     0.5f,
     {0.75f, 0.5f},
     {0.25f, 0.5f}},
    {"180 right, half is the lower half",
     Method::Radial180,
     3,
     true,
     0.5f,
     0.5f,
     {0.5f, 0.25f},
     {0.5f, 0.75f}},
    {"360 bottom, clockwise quarter is the lower left",
     Method::Radial360,
     0,
     true,
     0.25f,
     0.25f,
     {0.25f, 0.25f},
     {0.75f, 0.25f}},
    {"360 bottom, counter-clockwise quarter is the lower right",
     Method::Radial360,
     0,
     false,
     0.25f,
     0.25f,
     {0.75f, 0.25f},
     {0.25f, 0.25f}},
    {"360 right, clockwise quarter is the lower right",
     Method::Radial360,
     1,
     true,
     0.25f,
     0.25f,
     {0.75f, 0.25f},
     {0.75f, 0.75f}},
    {"360 left, three quarters leave the lower left",
     Method::Radial360,
     3,
     true,
     0.75f,
     0.75f,
     {0.75f, 0.25f},
     {0.25f, 0.25f}},
    {"an origin out of range counts as 0",
     Method::Radial90,
     7,
     true,
     0.5f,
     0.5f,
     {0.1f, 0.9f},
     {0.9f, 0.1f}},
};

// Area alone can't tell a fill from its mirror image, so each row also needs one point that is
// covered and one that isn't.
TEST(GlFill, ShowsThePartItsMethodOriginAndDirectionSay) {
    for (const FillCase& c : kFills) {
        SCOPED_TRACE(c.name);
        std::vector<vec2> tris;
        FillTriangles(c.method, c.origin, c.clockwise, c.amount, tris);
        EXPECT_NEAR(TrianglesArea(tris), c.area, 1e-4f);
        EXPECT_TRUE(Covers(tris, c.shown));
        EXPECT_FALSE(Covers(tris, c.hidden));
        // Vertices must stay in the unit square, or the fill would spill out of its rectangle; the
        // small slack allows for rounding.
        for (vec2 p : tris) {
            EXPECT_GE(p.x, -1e-5f);
            EXPECT_LE(p.x, 1.0f + 1e-5f);
            EXPECT_GE(p.y, -1e-5f);
            EXPECT_LE(p.y, 1.0f + 1e-5f);
        }
    }
}

// At the two ends of the range, neither method nor direction may change the result.
TEST(GlFill, NothingAtZeroOrNanAndTheWholeRectangleWhenFull) {
    for (Method m : {Method::Horizontal, Method::Vertical, Method::Radial90, Method::Radial180,
                     Method::Radial360}) {
        for (bool clockwise : {true, false}) {
            std::vector<vec2> tris;
            FillTriangles(m, 2, clockwise, 0.0f, tris);
            // NaN makes every ordered comparison false, so a plain "amount <= 0" check would let
            // it through to the geometry.
            FillTriangles(m, 2, clockwise, std::numeric_limits<float>::quiet_NaN(), tris);
            EXPECT_TRUE(tris.empty());
            FillTriangles(m, 2, clockwise, 1.0f, tris);
            EXPECT_NEAR(TrianglesArea(tris), 1.0f, 1e-5f);
        }
    }
}

TEST(GlNineSlice, KeepsCornersAndShrinksThemInNarrowRectangles) {
    // v runs from 1 down to 0 here, so going inwards from the first corner lowers it: a 0.25
    // border ends at v = 0.75, while u ends at 0.25.
    const engine::gl::UvBox uv{0.0f, 1.0f, 1.0f, 0.0f};
    std::vector<engine::gl::SliceQuad> quads;
    engine::gl::NineSlice({10, 20, 200, 100}, glm::vec4(24.0f), uv, glm::vec4(0.25f), quads);
    // The size is asserted, not just expected, because the lines below index up to quads[8].
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_EQ(quads[0].p0, vec2(10, 20));
    EXPECT_EQ(quads[0].p1, vec2(34, 44));
    EXPECT_FLOAT_EQ(quads[0].uv.u1, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].uv.v1, 0.75f);
    EXPECT_EQ(quads[4].p0, vec2(34, 44));  // the middle stretches both ways
    // The far corner of the middle is the rectangle's far edge less the border: 10 + 200 - 24 =
    // 186 and 20 + 100 - 24 = 96.
    EXPECT_EQ(quads[4].p1, vec2(186, 96));
    EXPECT_EQ(quads[8].p1, vec2(210, 120));

    // 30 pixels wide with 24-pixel borders: the sides meet at 15 and the middle column goes.
    quads.clear();
    engine::gl::NineSlice({0, 0, 30, 100}, glm::vec4(24.0f), uv, glm::vec4(0.25f), quads);
    // Three columns become two while the three rows remain, which leaves six quads; an empty
    // column must produce none.
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_FLOAT_EQ(quads[0].p1.x, 15.0f);
    // Each axis shrinks by itself: 100 pixels of height hold two 24-pixel borders, so this one
    // keeps its full size.
    EXPECT_FLOAT_EQ(quads[0].p1.y, 24.0f);
}

TEST(GlRects, AspectFitAndImmediateRectangles) {
    // An aspect of 1 in 300 by 100 is limited by the height: 100 wide, centred at (300 - 100) / 2
    // = 100.
    engine::ui::Rect wide = engine::gl::FitAspect({0, 0, 300, 100}, 1.0f);
    EXPECT_FLOAT_EQ(wide.x, 100.0f);
    EXPECT_FLOAT_EQ(wide.width, 100.0f);
    // An aspect of 2 in 100 by 300 is limited by the width: 100 / 2 = 50 high, centred at (300 -
    // 50) / 2 = 125.
    engine::ui::Rect tall = engine::gl::FitAspect({0, 0, 100, 300}, 2.0f);
    EXPECT_FLOAT_EQ(tall.height, 50.0f);
    EXPECT_FLOAT_EQ(tall.y, 125.0f);
    // The immediate pass measures from the top left, y down.
    engine::ui::Rect bar = engine::gl::FromGuiRect({10, 20, 90, 10}, 960.0f);
    EXPECT_FLOAT_EQ(bar.x, 10.0f);
    // The flipped y is that of the lower edge, so the height comes off too: 960 - 20 - 10 = 930.
    EXPECT_FLOAT_EQ(bar.y, 930.0f);
    EXPECT_FLOAT_EQ(bar.height, 10.0f);
}

TEST(GlInstances, GroupsByKeyKeepingOrderAndReusesStorage) {
    using engine::gl::InstanceRun;
    engine::gl::InstanceGrouper grouper;
    grouper.Group({2, 0, 2, 1, 0}, 3);
    // Holds instance indices sorted by key, with equal keys in input order: key 0 sits at 1 and 4,
    // key 1 at 3, key 2 at 0 and 2.
    EXPECT_EQ(grouper.order(), (std::vector<uint32_t>{1, 4, 3, 0, 2}));
    // Each run is a key, its first position in order() and its length, so {2, 3, 2} covers the
    // last two entries.
    EXPECT_EQ(grouper.runs(), (std::vector<InstanceRun>{{0, 0, 2}, {1, 2, 1}, {2, 3, 2}}));
    grouper.Group({4, 4}, 5);  // unused keys make no runs
    EXPECT_EQ(grouper.order(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(grouper.runs(), (std::vector<InstanceRun>{{4, 0, 2}}));
    // Empty input must also drop the results of the previous call, or stale runs would remain.
    grouper.Group({}, 0);
    EXPECT_TRUE(grouper.order().empty());
    EXPECT_TRUE(grouper.runs().empty());
}

}  // namespace
