// The built-in interface sprites and the interface font, without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/backend/gl/GlFont.h"
#include "engine/backend/gl/SpriteAtlas.h"

namespace {

using engine::gl::Sprite;
using engine::gl::SpriteAtlas;

// The atlas is static, so it is built once for the suite and shared by its tests. They only read
// it; a test that changed it would affect those that run after it.
class GlSprites : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { atlas_.Build(); }
    // A missing name is recorded as a failure, but the white sprite is returned in its place, so
    // callers always get a valid reference and the test runs on to report further names.
    static const Sprite& Get(const char* name) {
        const Sprite* s = atlas_.Find(name);
        EXPECT_NE(s, nullptr) << name;
        return s ? *s : atlas_.white();
    }
    static int Alpha(const Sprite& s, int x, int y) { return atlas_.Texel(s, x, y).a; }
    static SpriteAtlas atlas_;
};
SpriteAtlas GlSprites::atlas_;

TEST_F(GlSprites, EveryNameContentUsesExistsPremultipliedAndApart) {
    // The result is dropped on purpose: the check is the expectation inside Get.
    for (const char* name : {"Rounded", "RoundedSmall", "Pill", "Circle", "Ring", "SoftCircle",
                             "Shadow", "Coin", "Star", "Gradient", "Dot", "BarBack", "BarFill"})
        Get(name);
    EXPECT_EQ(atlas_.Find("bogus"), nullptr);
    EXPECT_EQ(atlas_.white().name, "white");
    const auto& all = atlas_.sprites();
    for (size_t i = 0; i < all.size(); ++i) {
        const Sprite& s = all[i];
        EXPECT_LE(s.x + s.width, atlas_.width());
        EXPECT_LE(s.y + s.height, atlas_.height());
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Sprite& o = all[j];
            // Two rectangles are apart if one ends at or before the start of the other on either
            // axis. Touching edges pass: x 0 with width 128 beside x 128 is no overlap.
            EXPECT_TRUE(s.x + s.width <= o.x || o.x + o.width <= s.x || s.y + s.height <= o.y ||
                        o.y + o.height <= s.y)
                << s.name << " overlaps " << o.name;
        }
        // Every third texel in both directions is sampled, about a ninth of each sprite.
        for (int y = 0; y < s.height; y += 3)
            for (int x = 0; x < s.width; x += 3) {
                const glm::u8vec4 t = atlas_.Texel(s, x, y);
                // With premultiplied alpha no colour channel can exceed alpha, so (200, 200, 200,
                // 100) would fail. The assert ends the test at the first bad texel instead of
                // reporting thousands.
                ASSERT_LE(std::max({t.r, t.g, t.b}), t.a) << s.name << " at " << x << "," << y;
            }
    }
}

TEST_F(GlSprites, ShapesAreAntiAliasedWhereTheyShouldBe) {
    struct Probe {
        const char* sprite;
        int x, y;
        int minAlpha, maxAlpha;
    };
    // Ranges leave room for soft edges. Circle at (19, 19) lies 45 texels from (64, 64) on both
    // axes, about 63.6 away, so it falls on the rim and must be neither empty nor opaque.
    const Probe probes[] = {
        {"Circle", 64, 64, 255, 255}, {"Circle", 1, 1, 0, 0},     {"Circle", 19, 19, 1, 254},
        {"Ring", 64, 64, 0, 0},       {"Ring", 64, 7, 255, 255},  {"SoftCircle", 64, 64, 250, 255},
        {"SoftCircle", 64, 0, 0, 8},  {"Rounded", 0, 0, 0, 0},    {"Rounded", 64, 64, 255, 255},
        {"Rounded", 64, 1, 100, 255}, {"Star", 64, 14, 200, 255}, {"Star", 10, 10, 0, 0},
        {"Gradient", 8, 1, 200, 255}, {"Gradient", 8, 62, 0, 30}, {"Shadow", 64, 64, 255, 255},
        {"Shadow", 1, 64, 0, 10},
    };
    for (const Probe& p : probes) {
        const int a = Alpha(Get(p.sprite), p.x, p.y);
        EXPECT_GE(a, p.minAlpha) << p.sprite << " at " << p.x << "," << p.y;
        EXPECT_LE(a, p.maxAlpha) << p.sprite << " at " << p.x << "," << p.y;
    }
    const glm::u8vec4 gold = atlas_.Texel(Get("Coin"), 64, 100);
    EXPECT_EQ(gold.a, 255);
    EXPECT_GT(gold.r, gold.b + 80);  // coloured, not white
}

TEST_F(GlSprites, SliceBordersFollowTheCanvasScaleOrThePill) {
    const Sprite& rounded = Get("Rounded");
    EXPECT_TRUE(rounded.sliceable());
    EXPECT_FLOAT_EQ(rounded.BorderPixels(0.5f, 400.0f, 100.0f), 12.0f);  // 24 units at half
    EXPECT_FLOAT_EQ(Get("RoundedSmall").BorderPixels(1.0f, 400.0f, 100.0f), 12.0f);
    // The pill ignores the scale here: its border is half the shorter side, 60 / 2 = 30, which
    // keeps the ends round.
    EXPECT_FLOAT_EQ(Get("Pill").BorderPixels(0.5f, 300.0f, 60.0f), 30.0f);
    EXPECT_FALSE(Get("Circle").sliceable());
    EXPECT_FLOAT_EQ(rounded.UvBorder().x, 48.0f / 128.0f);
}

class GlFontTest : public ::testing::Test {
  protected:
    // Baking happens once; SetUp then reads the stored result before each test.
    static void SetUpTestSuite() { baked_ = font_.Bake(error_); }
    // Without the font the suite skips, except under CI=true: there the bootstrap installs it,
    // so a skip would hide a broken machine.
    void SetUp() override {
        if (baked_)
            return;
        // The null check comes first because a std::string must not be built from a null pointer.
        // Only the exact value "true" turns the skip into a failure.
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true")
            FAIL() << error_ << "; under CI=true the font suite may not skip";
        GTEST_SKIP() << error_;
    }
    // The box starts at (0, 0) and is 200 high, and the positions expected in the tests below rely
    // on that.
    static std::vector<engine::GlFont::GlyphQuad> Lay(const std::string& text, float width = 1000,
                                                      int alignment = 0) {
        std::vector<engine::GlFont::GlyphQuad> q;
        font_.Layout(text, false, 40.0f, 0.0f, 0.0f, width, 200.0f, alignment, q);
        return q;
    }
    static engine::GlFont font_;
    static bool baked_;
    static std::string error_;
};
engine::GlFont GlFontTest::font_;
bool GlFontTest::baked_ = false;
std::string GlFontTest::error_;

TEST_F(GlFontTest, BakesTheSymbolsAndSkipsWhatTheFontLacks) {
    for (uint32_t cp : {0xD7u, 0xE9u, 0x2605u, 0x2606u, 0x2699u, 0x266Au, 0x2713u, 0x2715u, 0x25B6u,
                        0x25CFu, 0x2764u, 0x27F3u, 0x21BBu}) {
        EXPECT_TRUE(font_.HasGlyph(cp)) << std::hex << cp;
        EXPECT_TRUE(font_.HasGlyph(cp, true)) << std::hex << cp;  // bold falls back
    }
    EXPECT_FALSE(font_.HasGlyph(0xE000));
    // A code point the font lacks (and a bad byte) draws nothing and takes no room.
    const auto plain = Lay("AB");
    // The literal is split because a hex escape takes in every hex digit that follows, so B would
    // become part of \xFF. The three bytes before it are U+E000 in UTF-8.
    const auto gap =
        Lay("A\xEE\x80\x80\xFF"
            "B");
    // These must be asserts, since the next check indexes the second quad.
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(gap.size(), 2u);
    EXPECT_FLOAT_EQ(plain[1].p0.x, gap[1].p0.x);
}

TEST_F(GlFontTest, AlignsAndWraps) {
    // Alignment 0 places text at the upper left and 8 at the lower right. Y grows upward, so p0 is
    // a quad's lower left corner and p1 its upper right.
    const auto upperLeft = Lay("Hi", 1000, 0);
    const auto lowerRight = Lay("Hi", 1000, 8);
    ASSERT_EQ(upperLeft.size(), 2u);
    ASSERT_EQ(lowerRight.size(), 2u);
    EXPECT_LT(upperLeft[0].p0.x, 10.0f);
    EXPECT_GT(upperLeft[0].p1.y, 160.0f);  // near the top of the 200-pixel box
    EXPECT_GT(lowerRight[1].p1.x, 980.0f);
    EXPECT_LT(lowerRight[1].p0.y, 20.0f);
    // Too long for 150 pixels: the second word goes below the first.
    const auto wrapped = Lay("Grove Isles", 150);
    // Eleven characters give ten quads because the space draws none, which makes index 5 the "I"
    // that starts the second line.
    ASSERT_EQ(wrapped.size(), 10u);
    // The last glyph's top must lie under the first glyph's bottom, with 5 pixels of slack.
    EXPECT_LT(wrapped.back().p1.y, wrapped.front().p0.y + 5.0f);
    EXPECT_LT(wrapped[5].p0.x, 10.0f);
}

}  // namespace
