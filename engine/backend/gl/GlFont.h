#pragma once
// GL: the interface font. DejaVu Sans, regular and bold, baked once with stb_truetype into one
// single-channel atlas (Latin-1 and a few symbols); lays out texts as textured quads in screen
// pixels (origin bottom left). One white texel serves plain rectangles.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class GlFont {
  public:
    struct GlyphQuad {
        glm::vec2 p0, p1;    // lower left, upper right (pixels)
        glm::vec2 uv0, uv1;  // atlas coordinates of the upper left and lower right
    };

    GlFont();
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    // Reads the font files and bakes the atlas; false with `error` when a file is missing.
    bool Bake(std::string& error);
    int atlasSize() const { return kAtlasSize; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    void ReleasePixels() { std::vector<unsigned char>().swap(pixels_); }
    glm::vec2 whiteUv() const;

    // Lays `text` (UTF-8, '\n' breaks lines, long lines wrap at spaces) into the rectangle at
    // x, y of width x height, `alignment` as Text::Alignment (upper left .. lower right).
    void Layout(std::string_view text, bool bold, float pixelSize, float x, float y, float width,
                float height, int alignment, std::vector<GlyphQuad>& out) const;

  private:
    static constexpr int kAtlasSize = 2048;
    struct Face;
    float Advance(const Face& face, uint32_t codepoint, float scale) const;

    std::vector<unsigned char> pixels_;
    Face* faces_[2] = {nullptr, nullptr};  // regular, bold
};

}  // namespace engine
