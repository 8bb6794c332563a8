#pragma once
// GL: the built-in interface sprites, drawn procedurally (anti-aliased from distance fields)
// into one RGBA atlas with premultiplied alpha. No GL here: the renderer uploads pixels().
// The names are listed in GlRenderer.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/gl/UiGeometry.h"

namespace engine::gl {

struct Sprite {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // texels; row 0 is the sprite's top
    // Sliced: texels on each side kept unstretched, and what they measure in canvas units.
    int border = 0;
    float borderUnits = 0.0f;
    // Sliced with a border of half the rectangle's shorter side (fully rounded ends).
    bool pill = false;
    UvBox uv;  // atlas coordinates at the sprite's lower-left and upper-right corners

    bool sliceable() const { return border > 0; }
    float aspect() const { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
    // The nine-slice border in pixels for `rect` when a canvas unit is `unitPixels` pixels.
    float BorderPixels(float unitPixels, float rectWidth, float rectHeight) const;
    // The border as a fraction of the sprite's width and height (left, bottom, right, top).
    glm::vec4 UvBorder() const;
};

class SpriteAtlas {
  public:
    static constexpr int kWidth = 1024;

    // Draws every built-in sprite into a fresh atlas.
    void Build();
    int width() const { return kWidth; }
    int height() const { return height_; }
    // RGBA, premultiplied alpha, row 0 at the top (texture coordinate v = 0).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void ReleasePixels() { std::vector<uint8_t>().swap(pixels_); }

    // The sprite of `name`, or nullptr when there is no such built-in sprite.
    const Sprite* Find(std::string_view name) const;
    // An opaque white block for plain rectangles.
    const Sprite& white() const { return sprites_.front(); }
    const std::vector<Sprite>& sprites() const { return sprites_; }
    // The premultiplied RGBA texel at (x, y) of a sprite (row 0 at its top).
    glm::u8vec4 Texel(const Sprite& sprite, int x, int y) const;

  private:
    std::vector<Sprite> sprites_;
    std::vector<uint8_t> pixels_;
    int height_ = 0;
};

}  // namespace engine::gl
