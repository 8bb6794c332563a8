/*
 * Draws the built-in sprites on the CPU and packs them into one atlas. Build places the recipes in
 * shelves, then runs each recipe's shade function at every texel centre, stores the premultiplied
 * result as bytes and repeats the edges into the padding. The shade functions are built from
 * signed distances turned into coverage, with Over stacking the layers of the richer sprites.
 * Sprites keep the recipes' order whatever the packing does. Texel reads the stored bytes, so it
 * needs them not yet released, while Find needs only the sprite list.
 */
#include "engine/backend/gl/SpriteAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "engine/backend/gl/GlLook.h"

namespace engine::gl {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Texels between sprites, filled with copies of their edges so filtering never reaches a
// neighbour (also at the two coarser mip levels the renderer uses).
constexpr int kPad = 4;

// Coverage of a shape at a texel from its signed distance in texels (negative inside).
float Cover(float sd) {
    // An edge through the texel's centre gives 0.5, and the ramp is one texel wide: a distance of
    // -0.25 covers 0.75, and 0.5 or more covers nothing.
    return std::clamp(0.5f - sd, 0.0f, 1.0f);
}

// Scales the colour by its alpha here, so that Over can add layers without multiplying the top one
// again.
vec4 Paint(vec3 rgb, float alpha) {
    return {rgb * alpha, alpha};
}

// `top` over `bottom`, both premultiplied.
vec4 Over(vec4 top, vec4 bottom) {
    return top + bottom * (1.0f - top.a);
}

// `half` is the half size. The distance is taken to a box smaller by `radius` on each side and
// then reduced by `radius`, which rounds the corners. With half 63 and radius 46 the inner box
// reaches 17, and the centre gives -17 - 46 = -63. The radius must not exceed the smaller half
// size.
float RoundedBox(vec2 p, vec2 centre, vec2 half, float radius) {
    const vec2 q = glm::abs(p - centre) - (half - vec2(radius));
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// e0 and e1 must differ, as their difference is the divisor.
float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Signed distance to a five-point star with its top point up (texel rows run downwards).
float Star(vec2 p, vec2 centre, float outer, float inner) {
    std::array<vec2, 10> v;
    for (int i = 0; i < 10; ++i) {
        // Vertices lie 36 degrees apart from straight up (-90 with y downwards); even ones are the
        // points, odd ones the notches.
        const float a = glm::radians(-90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 == 0 ? outer : inner;
        v[i] = centre + vec2(std::cos(a), std::sin(a)) * r;
    }
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is covered too.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const vec2 e = v[i] - v[j], w = p - v[j];
        const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::length(w - e * t));
        // Even-odd test: each edge crossed to the right of p flips `inside`. A level edge fails
        // the first comparison, so the division never sees a zero height.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < v[j].x + (v[i].x - v[j].x) * (p.y - v[j].y) / (v[i].y - v[j].y))
            inside = !inside;
    }
    return inside ? -d : d;
}

// The star's box centre sits below its circle's centre: its lower points reach less far.
vec2 StarCentre(vec2 box, float outer) {
    // The top point reaches 1 radius up, the lower ones sin 54 = 0.809 down; half the difference
    // is 0.0955. An outer radius of 61 moves the centre down by about 5.8 texels.
    return {box.x, box.y + 0.0955f * outer};
}

vec4 White(vec2, vec2) {
    return vec4(1.0f);
}

vec4 Rounded(vec2 p, vec2 s) {
    // The inset of 1 texel leaves room for the soft edge. Inset and radius make 47 texels, inside
    // the recipe's border of 48, so slicing never stretches the curve.
    return vec4(Cover(RoundedBox(p, s * 0.5f, s * 0.5f - 1.0f, 46.0f)));
}

vec4 RoundedSmall(vec2 p, vec2 s) {
    return vec4(Cover(RoundedBox(p, s * 0.5f, s * 0.5f - 1.0f, 22.0f)));
}

vec4 Pill(vec2 p, vec2 s) {
    // A radius equal to the half height makes the ends full semicircles; in a square sprite the
    // shape is a circle.
    return vec4(Cover(RoundedBox(p, s * 0.5f, s * 0.5f - 1.0f, s.y * 0.5f - 1.0f)));
}

vec4 Circle(vec2 p, vec2 s) {
    return vec4(Cover(glm::length(p - s * 0.5f) - (s.x * 0.5f - 1.0f)));
}

vec4 Ring(vec2 p, vec2 s) {
    // Distance from a centre line of radius 57 (for 128 texels), less a half thickness of 6: the
    // band runs from 51 to 63.
    return vec4(Cover(std::abs(glm::length(p - s * 0.5f) - (s.x * 0.5f - 7.0f)) - 6.0f));
}

vec4 SoftCircle(vec2 p, vec2 s) {
    // A Gaussian that reaches exactly 0 at the rim.
    const float r = glm::length(p - s * 0.5f) / (s.x * 0.5f);
    // Subtracting the rim's value and dividing by the remaining range keeps the centre at 1; the
    // max cuts off the negative values in the corners.
    const float edge = std::exp(-4.0f);
    return vec4(std::max(0.0f, (std::exp(-4.0f * r * r) - edge) / (1.0f - edge)));
}

vec4 Dot(vec2 p, vec2 s) {
    const float r = glm::length(p - s * 0.5f) / (s.x * 0.5f - 1.0f);
    return vec4(1.0f - SmoothStep(0.45f, 1.0f, r));
}

vec4 Shadow(vec2 p, vec2 s) {
    // The box is inset by 24 texels and the fade ends 22 outside it, so the shadow is gone before
    // the sprite's edge.
    const float sd = RoundedBox(p, s * 0.5f, s * 0.5f - 24.0f, 16.0f);
    return vec4(1.0f - SmoothStep(-14.0f, 22.0f, sd));
}

vec4 StarSprite(vec2 p, vec2 s) {
    constexpr float kOuter = 61.0f;
    // Taking 2 from the distance grows the star by 2 texels and rounds its points.
    return vec4(Cover(Star(p, StarCentre(s * 0.5f, kOuter), kOuter, kOuter * 0.47f) - 2.0f));
}

vec4 Gradient(vec2 p, vec2 s) {
    const float t = std::clamp(p.y / s.y, 0.0f, 1.0f);  // 0 at the top
    // White with alpha falling from about 0.9 at the top through 0.35 halfway to 0.05 at the
    // bottom.
    return vec4(0.05f + 0.85f * std::pow(1.0f - t, 1.5f));
}

vec4 Coin(vec2 p, vec2 s) {
    const vec2 c = s * 0.5f;
    const float d = glm::length(p - c);
    const float t = p.y / s.y;  // 0 at the top
    // Layers go from back to front, since each Over covers what is already in `out`: rim, lighter
    // band, shaded face, engraved ring, the star's shadow, star, shine.
    vec4 out = Paint({0.74f, 0.47f, 0.07f}, Cover(d - 62.0f));
    out = Over(Paint({0.97f, 0.74f, 0.22f}, Cover(d - 58.0f)), out);
    const float face = Cover(d - 50.0f);
    const vec3 faceTop{1.0f, 0.88f, 0.38f}, faceBottom{0.93f, 0.65f, 0.13f};
    out = Over(Paint(glm::mix(faceTop, faceBottom, t), face), out);
    out = Over(Paint({0.84f, 0.56f, 0.10f}, 0.8f * Cover(std::abs(d - 43.0f) - 1.5f)), out);
    constexpr float kStar = 25.0f;
    const vec2 starAt = StarCentre(c, kStar);
    // Subtracting the offset from p moves this darker star right and down, so it shows as a shadow
    // beside the one drawn next.
    out = Over(Paint({0.80f, 0.52f, 0.09f},
                     Cover(Star(p - vec2(1.5f, 2.0f), starAt, kStar, kStar * 0.47f) - 1.0f)),
               out);
    out =
        Over(Paint({1.0f, 0.94f, 0.60f}, Cover(Star(p, starAt, kStar, kStar * 0.47f) - 1.0f)), out);
    // The shine: a soft tilted ellipse towards the upper left, on the face only.
    const vec2 q = p - vec2(44.0f, 40.0f);
    const float a = glm::radians(-40.0f);
    const vec2 r{q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a)};
    // Dividing by the half axes 24 and 11 puts the ellipse's outline at length 1, where the fade
    // reaches 0.
    const float shine = 1.0f - SmoothStep(0.6f, 1.0f, glm::length(r / vec2(24.0f, 11.0f)));
    out = Over(Paint(vec3(1.0f), 0.5f * shine * face), out);
    return out;
}

vec4 BarBack(vec2 p, vec2 s) {
    const float a = Cover(RoundedBox(p, s * 0.5f, s * 0.5f - 1.0f, s.y * 0.5f - 1.0f));
    return Paint(glm::vec3(kBarBack), kBarBack.a * a);
}

vec4 BarFill(vec2 p, vec2 s) {
    const float a = Cover(RoundedBox(p, s * 0.5f, s * 0.5f - 1.0f, s.y * 0.5f - 1.0f));
    const float t = p.y / s.y;
    vec4 out = Paint(glm::mix(vec3(0.56f, 0.91f, 0.36f), vec3(0.22f, 0.64f, 0.18f), t), a);
    // The gloss is full over the top 30% and gone at half height; the factor `a` keeps it within
    // the bar's rounded outline.
    return Over(Paint(vec3(1.0f), 0.22f * (1.0f - SmoothStep(0.3f, 0.5f, t)) * a), out);
}

// `border` is in texels. `shade` gets a texel centre with y downwards from the sprite's top and
// must return premultiplied colour.
struct Recipe {
    const char* name;
    int width, height;
    int border;
    bool pill;
    vec4 (*shade)(vec2 texel, vec2 size);
};

// Sliced sprites are drawn at two texels per canvas unit: their border in units is half the
// border in texels. "white" comes first (SpriteAtlas::white).
constexpr Recipe kRecipes[] = {
    {"white", 8, 8, 0, false, White},
    {"Rounded", 128, 128, 48, false, Rounded},
    {"RoundedSmall", 64, 64, 24, false, RoundedSmall},
    {"Pill", 128, 128, 64, true, Pill},
    {"Circle", 128, 128, 0, false, Circle},
    {"Ring", 128, 128, 0, false, Ring},
    {"SoftCircle", 128, 128, 0, false, SoftCircle},
    {"Shadow", 128, 128, 64, false, Shadow},
    {"Coin", 128, 128, 0, false, Coin},
    {"Star", 128, 128, 0, false, StarSprite},
    {"Gradient", 16, 64, 0, false, Gradient},
    {"Dot", 64, 64, 0, false, Dot},
    {"BarBack", 64, 32, 16, true, BarBack},
    {"BarFill", 64, 32, 16, true, BarFill},
};
constexpr float kTexelsPerUnit = 2.0f;

// The clamp keeps the narrowing cast in range; rounding takes 0.5 to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// A pill's border follows the rectangle and ignores `unitPixels`: 200 x 40 pixels gives 20. Other
// sprites scale their fixed border: 24 units at 1.5 pixels give 36.
float Sprite::BorderPixels(float unitPixels, float rectWidth, float rectHeight) const {
    if (pill)
        return std::max(0.0f, std::min(rectWidth, rectHeight) * 0.5f);
    return borderUnits * unitPixels;
}

// The two fractions differ when the sprite is not square: a border of 16 in 64 x 32 is 0.25 across
// and 0.5 up.
glm::vec4 Sprite::UvBorder() const {
    const float bx = width > 0 ? static_cast<float>(border) / width : 0.0f;
    const float by = height > 0 ? static_cast<float>(border) / height : 0.0f;
    return {bx, by, bx, by};
}

// Empties the sprite list first, so pointers and references to earlier sprites do not survive a
// rebuild.
void SpriteAtlas::Build() {
    sprites_.clear();
    // Shelves, tallest first, in the recipes' order within a height.
    std::vector<size_t> order(std::size(kRecipes));
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, not recipes: `placed[i]` stays the sprite of recipe i, which keeps "white" in
    // front although it is packed last.
    std::stable_sort(order.begin(), order.end(),
                     [](size_t a, size_t b) { return kRecipes[a].height > kRecipes[b].height; });
    std::vector<Sprite> placed(std::size(kRecipes));
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const Recipe& r = kRecipes[i];
        const int cellW = r.width + 2 * kPad, cellH = r.height + 2 * kPad;
        // Seven 128-texel sprites take 7 * 136 = 952 texels; an eighth would end at 1088, past
        // 1024, and opens a new shelf. A cell must itself fit the atlas width.
        if (x + cellW > kWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        Sprite& s = placed[i];
        s.name = r.name;
        s.x = x + kPad;
        s.y = y + kPad;
        s.width = r.width;
        s.height = r.height;
        s.border = r.border;
        s.borderUnits = static_cast<float>(r.border) / kTexelsPerUnit;
        s.pill = r.pill;
        x += cellW;
        shelf = std::max(shelf, cellH);
    }
    // Rounds the height up to a multiple of 8: 272 stays 272, 273 would become 280.
    height_ = (y + shelf + 7) / 8 * 8;
    pixels_.assign(static_cast<size_t>(kWidth) * height_ * 4, 0);
    const auto w = static_cast<float>(kWidth), h = static_cast<float>(height_);
    for (size_t i = 0; i < placed.size(); ++i) {
        Sprite& s = placed[i];
        const vec2 size(static_cast<float>(s.width), static_cast<float>(s.height));
        auto put = [&](int px, int py, vec4 c) {
            uint8_t* t = &pixels_[(static_cast<size_t>(py) * kWidth + px) * 4];
            t[0] = ToByte(c.r);
            t[1] = ToByte(c.g);
            t[2] = ToByte(c.b);
            t[3] = ToByte(c.a);
        };
        // Sampling at centres keeps shapes symmetric: in 128 texels the first and last lie at 0.5
        // and 127.5, both 63.5 from the middle.
        for (int ty = 0; ty < s.height; ++ty)
            for (int tx = 0; tx < s.width; ++tx)
                put(s.x + tx, s.y + ty,
                    kRecipes[i].shade(
                        {static_cast<float>(tx) + 0.5f, static_cast<float>(ty) + 0.5f}, size));
        // Edge copies into the padding.
        for (int ty = -kPad; ty < s.height + kPad; ++ty)
            for (int tx = -kPad; tx < s.width + kPad; ++tx) {
                // The sprite's own texels are finished and serve as the source of the copies.
                if (tx >= 0 && tx < s.width && ty >= 0 && ty < s.height)
                    continue;
                const int sx = s.x + std::clamp(tx, 0, s.width - 1);
                const int sy = s.y + std::clamp(ty, 0, s.height - 1);
                std::copy_n(&pixels_[(static_cast<size_t>(sy) * kWidth + sx) * 4], 4,
                            &pixels_[(static_cast<size_t>(s.y + ty) * kWidth + s.x + tx) * 4]);
            }
        // Row 0 has v = 0, so the lower edge has the larger v: a 128-high sprite at row 4 of 272
        // gets v0 = 132/272 and v1 = 4/272.
        s.uv = {static_cast<float>(s.x) / w, static_cast<float>(s.y + s.height) / h,
                static_cast<float>(s.x + s.width) / w, static_cast<float>(s.y) / h};
    }
    sprites_ = std::move(placed);
}

// Matches the exact name, case included. The pointer leads into the atlas's own list and holds
// until the next Build.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
    for (const Sprite& s : sprites_)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Coordinates outside the sprite give its nearest edge texel. The sprite must come from this
// atlas's current build.
glm::u8vec4 SpriteAtlas::Texel(const Sprite& sprite, int x, int y) const {
    x = std::clamp(x, 0, sprite.width - 1);
    y = std::clamp(y, 0, sprite.height - 1);
    const uint8_t* t = &pixels_[(static_cast<size_t>(sprite.y + y) * kWidth + sprite.x + x) * 4];
    return {t[0], t[1], t[2], t[3]};
}

}  // namespace engine::gl
