#pragma once
// GL: the interface font. DejaVu Sans, regular and bold, baked once with stb_truetype as
// signed distance fields into one single-channel atlas, so glyphs stay sharp at any size (the
// shader thresholds the field at 0.5, smoothed over one screen pixel). Lays out texts as
// textured quads in screen pixels (origin bottom left). No GL here.
//
// Baked: Latin-1, dashes, quotes, the ellipsis, the euro and trade mark signs, arrows, and the
// symbols ★ ☆ ⚙ ♪ ♫ ♥ ✓ ✔ ✕ ✖ ◀ ▶ ▲ ▼ ● ○ ❤ ⟳ ↻ ⏵ where the font has them (DejaVu lacks
// ⏵; bold falls back to regular for a symbol it lacks). Code points the font lacks draw as
// nothing and take no room.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class GlFont {
  public:
    struct GlyphQuad {
        glm::vec2 p0, p1;    // lower left, upper right (pixels)
        glm::vec2 uv0, uv1;  // atlas coordinates at p0 and at p1
    };

    GlFont();
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    // Reads the font files and bakes the atlas; false with `error` when a file is missing or
    // bad.
    bool Bake(std::string& error);
    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    // The distance fields, 0.5 (128) on the outline, rising inwards.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    void ReleasePixels() { std::vector<unsigned char>().swap(pixels_); }
    // How far the field falls (in its 0..1 range) over one pixel at the size of `pixelSize`;
    // the field reaches kFieldReach bake pixels beyond the outline.
    float FieldPerPixel(float pixelSize) const;
    static constexpr float kFieldReach = 6.0f;

    bool HasGlyph(uint32_t codepoint, bool bold = false) const;

    // Lays `text` (UTF-8, '\n' breaks lines, long lines wrap at spaces) into the rectangle at
    // x, y of width x height, `alignment` as TextAlignment (upper left .. lower right);
    // `pixelSize` is the height from ascender to descender. Appends to `out`.
    void Layout(std::string_view text, bool bold, float pixelSize, float x, float y, float width,
                float height, int alignment, std::vector<GlyphQuad>& out) const;

  private:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // atlas texels; 0 x 0 for blanks
        float xoff = 0.0f, yoff = 0.0f;           // bitmap's top left from the pen, y down
        float advance = 0.0f;
    };
    struct Face;
    const Glyph* Find(const Face& face, uint32_t codepoint) const;

    std::vector<unsigned char> pixels_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<Face> faces_;  // regular, bold
    // Scratch for Layout (not shared across threads).
    mutable std::vector<uint32_t> codepoints_;
    mutable std::vector<size_t> lineStarts_;
    mutable std::vector<float> lineWidths_;
};

}  // namespace engine
