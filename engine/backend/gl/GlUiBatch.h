#pragma once
// GL: the interface's drawing: one batch of triangles in screen pixels over two textures, the
// sprite atlas (premultiplied RGBA) and the font's distance fields, flushed when the clip
// changes or someone else needs the GPU (a model view). The canvas and the immediate-mode
// passes draw through it.

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/gl/GlFont.h"
#include "engine/backend/gl/SpriteAtlas.h"
#include "engine/backend/gl/UiGeometry.h"
#include "engine/render/TextAlignment.h"
#include "engine/ui/Graphic.h"

namespace engine::gl {

// A pixel rectangle for the scissor test: x0, y0 lower left, x1, y1 upper right.
struct Clip {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Clip Intersect(const Clip& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    static Clip Of(const ui::Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
    friend bool operator==(const Clip&, const Clip&) = default;
};

struct TextStyle {
    bool bold = false;
    float pixelSize = 14.0f;  // ascender to descender
    TextAlignment alignment = TextAlignment::UpperLeft;
    glm::vec4 color{1.0f};
    float outline = 0.0f;  // pixels; 0: none
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
};

class GlUiBatch {
  public:
    GlUiBatch() = default;
    ~GlUiBatch();
    GlUiBatch(const GlUiBatch&) = delete;
    GlUiBatch& operator=(const GlUiBatch&) = delete;

    // Builds the sprite atlas, bakes the font, makes the program and the textures.
    bool Init(std::string& error);
    const SpriteAtlas& atlas() const { return atlas_; }
    const GlFont& font() const { return font_; }

    // Sets up the GL state for drawing over the whole `width` x `height` framebuffer, clipped
    // to `clip`.
    void Begin(int width, int height, const Clip& clip);
    // Begin again with the same size and clip, after someone else has used the GPU.
    void Resume() { Begin(width_, height_, clip_); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Draws what is batched; ends with the state for others (no scissor, depth writes on).
    void End();
    void Flush();
    void SetClip(const Clip& clip);
    const Clip& clip() const { return clip_; }
    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

    // The sprite drawn for `name`: white for "", "white" and unknown names (each unknown name
    // is logged once).
    const Sprite& Resolve(std::string_view name);
    // `sprite` stretched over `rect`.
    // `additive`: the colour adds to what is below instead of covering it.
    void Stretched(const ui::Rect& rect, const Sprite& sprite, const glm::vec4& color,
                   bool additive = false);
    // Nine-sliced, a canvas unit being `unitPixels` pixels; stretched when not sliceable.
    void Sliced(const ui::Rect& rect, const Sprite& sprite, float unitPixels,
                const glm::vec4& color);
    // The part of `sprite` over `rect` that a fill of `amount` shows.
    void Filled(const ui::Rect& rect, const Sprite& sprite, Image::FillMethod method, int origin,
                bool clockwise, float amount, const glm::vec4& color);
    // An image as its type says (Simple, Sliced, Filled; preserveAspect for the others).
    void DrawImage(const Image& image, const ui::Rect& rect, const glm::vec4& color,
                   float unitPixels);
    void DrawText(std::string_view text, const ui::Rect& rect, const TextStyle& style);

  private:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        glm::vec4 color;
        // x: 0 sprite, 1 glyph field; y: the field's threshold; z: its half smoothing width.
        glm::vec4 params;
    };
    void Push(glm::vec2 p, glm::vec2 uv, const glm::vec4& color, const glm::vec4& params) {
        vertices_.push_back({p, uv, color, params});
    }
    void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const glm::vec4& color,
              const glm::vec4& params);
    void ApplyScissor();

    SpriteAtlas atlas_;
    GlFont font_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, spriteTexture_ = 0, glyphTexture_ = 0;
    GLint uScreen_ = -1;
    int width_ = 0, height_ = 0;
    Clip clip_;
    std::vector<Vertex> vertices_;
    std::vector<glm::vec2> fill_;
    std::vector<SliceQuad> slices_;
    std::vector<GlFont::GlyphQuad> glyphs_;
    std::unordered_set<std::string> warned_;
    int drawCalls_ = 0;
};

}  // namespace engine::gl
