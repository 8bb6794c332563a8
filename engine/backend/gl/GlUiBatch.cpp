/*
 * Collects interface quads and glyphs as triangles in one vertex list and draws them with a single
 * program, whose per-vertex parameters choose between sprite and glyph, so mixing the two needs no
 * extra draw call. Init has to succeed first; then Begin sets the GL state, the drawing methods
 * append vertices, and Flush uploads and draws them. There is no depth test, so the order of the
 * calls is the painting order. A change of clip flushes first, because the scissor applies to a
 * whole draw.
 */
#include "engine/backend/gl/GlUiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/backend/gl/GlProgram.h"
#include "engine/io/Log.h"

namespace engine::gl {

namespace {

// Positions arrive in pixels with the origin at the lower left: in a framebuffer 800 wide, x 200
// becomes 200 / 800 * 2 - 1 = -0.5.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sprites are premultiplied; glyphs threshold their distance field. Both textures are read
// every time: implicit derivatives (mipmaps) must not sit in a branch.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
out vec4 oColor;
void main() {
    vec4 sprite = texture(uSprites, vUv);
    float field = texture(uGlyphs, vUv).r;
    float glyph = smoothstep(vParams.y - vParams.z, vParams.y + vParams.z, field);
    vec4 tint = vec4(vColor.rgb * vColor.a, vColor.a);
    oColor = mix(sprite, vec4(glyph), step(0.5, vParams.x)) * tint;
    // Premultiplied: without alpha the colour adds up.
    oColor.a *= 1.0 - vParams.w;
}
)";

// All zeros selects the sprite in the shader (x) and keeps its alpha (w), so it covers what is
// below.
constexpr glm::vec4 kSpriteParams{0.0f};

// Leaves the new texture bound to the active unit; the caller owns the returned name.
GLuint MakeTexture(GLint internalFormat, GLenum format, int width, int height, const void* pixels,
                   bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-texel image whose
    // width is no multiple of 4 would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mipmaps) {
        // Small sprites shrink a lot (a coin icon); the atlas's padding covers two levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        // GL's default minifying filter expects mipmaps; without this line a texture with only
        // level 0 would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

glm::vec2 Centre(const UvBox& uv) {
    return {(uv.u0 + uv.u1) * 0.5f, (uv.v0 + uv.v1) * 0.5f};
}

}  // namespace

// Needs the context that made the objects to be current. Names still 0 are skipped, so a batch
// that was never initialised makes no GL call here.
GlUiBatch::~GlUiBatch() {
    if (program_)
        glDeleteProgram(program_);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (spriteTexture_)
        glDeleteTextures(1, &spriteTexture_);
    if (glyphTexture_)
        glDeleteTextures(1, &glyphTexture_);
}

// On failure the objects made so far stay in their members, and the destructor deletes them.
bool GlUiBatch::Init(std::string& error) {
    program_ = LinkProgram("interface", kVertex, kFragment, error);
    if (program_ == 0)
        return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    glUseProgram(program_);
    // Sampler units are stored in the program, so setting them once is enough. They must match the
    // units Begin binds: sprites on 0, glyphs on 1.
    glUniform1i(glGetUniformLocation(program_, "uSprites"), 0);
    glUniform1i(glGetUniformLocation(program_, "uGlyphs"), 1);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array remembers the attribute layout and the buffer behind it, so Begin only has
    // to bind the array. The offsets and component counts must follow Vertex and the shader's
    // locations.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, params)));
    glBindVertexArray(0);

    atlas_.Build();
    spriteTexture_ = MakeTexture(GL_RGBA8, GL_RGBA, atlas_.width(), atlas_.height(),
                                 atlas_.pixels().data(), true);
    // Only now may the pixels go: the upload above reads them, and GL keeps its own copy.
    atlas_.ReleasePixels();
    if (!font_.Bake(error))
        return false;
    // One channel is enough, as the shader reads only the field's red component.
    glyphTexture_ = MakeTexture(GL_R8, GL_RED, font_.atlasWidth(), font_.atlasHeight(),
                                font_.pixels().data(), false);
    font_.ReleasePixels();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Also serves Resume, so it sets everything again rather than trusting what another pass left.
// Vertices still batched are kept; flush before handing the GPU to someone else, or they end up
// painted over that work.
void GlUiBatch::Begin(int width, int height, const Clip& clip) {
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are premultiplied, so the source is added as it is. A source alpha of 0 then leaves
    // the destination whole, which is how additive sprites share a batch with ordinary ones.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphTexture_);
    // Unit 0 comes last so that it stays the active one.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spriteTexture_);
    glBindVertexArray(vao_);
    // Does not go through SetClip, which would skip an equal clip although the GL scissor may have
    // changed meanwhile.
    clip_ = clip;
    ApplyScissor();
}

// The flush has to come first, while blending and the scissor are still on. Depth writes return
// because a later depth clear would otherwise have no effect; the depth test and face culling stay
// off.
void GlUiBatch::End() {
    Flush();
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlUiBatch::Flush() {
    if (vertices_.empty())
        return;
    // The array buffer binding is not part of the vertex array, so it is made again before each
    // upload. The upload replaces the buffer's storage but not its name, so the attribute layout
    // stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

void GlUiBatch::SetClip(const Clip& clip) {
    if (clip == clip_)
        return;
    // What is batched belongs to the old clip and must be drawn before the scissor moves.
    Flush();
    clip_ = clip;
    ApplyScissor();
}

// Rounds outwards so partly covered edge pixels survive: 10.4 to 20.2 becomes 10 to 21, 11 pixels
// wide. An empty intersection can have x1 below x0; GL rejects a negative size and would keep the
// previous scissor, hence the clamp to 0.
void GlUiBatch::ApplyScissor() {
    const int x0 = static_cast<int>(std::floor(clip_.x0));
    const int y0 = static_cast<int>(std::floor(clip_.y0));
    const int x1 = static_cast<int>(std::ceil(clip_.x1));
    const int y1 = static_cast<int>(std::ceil(clip_.y1));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// The result refers to an entry of the atlas. Callers recognise the plain rectangle by comparing
// addresses with atlas_.white(), so a copy would not do.
const Sprite& GlUiBatch::Resolve(std::string_view name) {
    if (name.empty() || name == "white")
        return atlas_.white();
    if (const Sprite* s = atlas_.Find(name))
        return *s;
    if (warned_.emplace(name).second)
        Log::Info("GL: warning: no sprite named \"" + std::string(name) +
                  "\"; it draws as a plain rectangle");
    return atlas_.white();
}

// Two triangles sharing the diagonal from p0 (lower left, uv0) to p1 (upper right, uv1); there is
// no index buffer, so those two corners are pushed twice.
void GlUiBatch::Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
                     const glm::vec4& color, const glm::vec4& params) {
    const glm::vec2 q0{p1.x, p0.y}, q1{p0.x, p1.y};
    const glm::vec2 t0{uv1.x, uv0.y}, t1{uv0.x, uv1.y};
    Push(p0, uv0, color, params);
    Push(q0, t0, color, params);
    Push(p1, uv1, color, params);
    Push(p0, uv0, color, params);
    Push(p1, uv1, color, params);
    Push(q1, t1, color, params);
}

void GlUiBatch::Stretched(const ui::Rect& rect, const Sprite& sprite, const glm::vec4& color,
                          bool additive) {
    glm::vec4 params = kSpriteParams;
    params.w = additive ? 1.0f : 0.0f;
    // All four corners sample the middle of the white sprite, so filtering cannot soften the edges
    // however large the rectangle is.
    if (&sprite == &atlas_.white()) {
        const glm::vec2 c = Centre(sprite.uv);
        Quad(rect.min(), rect.max(), c, c, color, params);
        return;
    }
    Quad(rect.min(), rect.max(), {sprite.uv.u0, sprite.uv.v0}, {sprite.uv.u1, sprite.uv.v1}, color,
         params);
}

void GlUiBatch::Sliced(const ui::Rect& rect, const Sprite& sprite, float unitPixels,
                       const glm::vec4& color) {
    if (!sprite.sliceable()) {
        Stretched(rect, sprite, color);
        return;
    }
    slices_.clear();
    // One border width serves all four sides: "Rounded" has 24 units, which at 1.5 pixels per unit
    // gives 36 pixels.
    const float border = sprite.BorderPixels(unitPixels, rect.width, rect.height);
    NineSlice(rect, glm::vec4(border), sprite.uv, sprite.UvBorder(), slices_);
    for (const SliceQuad& q : slices_)
        Quad(q.p0, q.p1, {q.uv.u0, q.uv.v0}, {q.uv.u1, q.uv.v1}, color, kSpriteParams);
}

// The fill comes as triangle corners in the unit square, three points each, and the same point
// places both position and texture coordinate. With a rectangle at x 100 and 200 wide, 0.25 lands
// at 150.
void GlUiBatch::Filled(const ui::Rect& rect, const Sprite& sprite, Image::FillMethod method,
                       int origin, bool clockwise, float amount, const glm::vec4& color) {
    fill_.clear();
    FillTriangles(method, origin, clockwise, amount, fill_);
    const bool plain = &sprite == &atlas_.white();
    const glm::vec2 centre = Centre(sprite.uv);
    for (glm::vec2 p : fill_)
        Push(rect.min() + p * rect.size(), plain ? centre : sprite.uv.At(p), color, kSpriteParams);
}

void GlUiBatch::DrawImage(const Image& image, const ui::Rect& rect, const glm::vec4& color,
                          float unitPixels) {
    const Sprite& sprite = Resolve(image.sprite);
    ui::Rect r = rect;
    // A plain rectangle has no shape to preserve, and fitting it to the square white sprite would
    // leave part of its area empty.
    if (image.preserveAspect && &sprite != &atlas_.white() && image.type != Image::Type::Sliced)
        r = FitAspect(r, sprite.aspect());
    switch (image.type) {
        case Image::Type::Simple:
            Stretched(r, sprite, color);
            break;
        case Image::Type::Sliced:
            Sliced(r, sprite, unitPixels, color);
            break;
        case Image::Type::Filled:
            Filled(r, sprite, image.fillMethod, image.fillOrigin, image.fillClockwise,
                   image.fillAmount(), color);
            break;
    }
}

void GlUiBatch::DrawText(std::string_view text, const ui::Rect& rect, const TextStyle& style) {
    // Written as a negation so that a NaN size is rejected too.
    if (text.empty() || !(style.pixelSize > 0.5f))
        return;
    glyphs_.clear();
    font_.Layout(text, style.bold, style.pixelSize, rect.x, rect.y, rect.width, rect.height,
                 static_cast<int>(style.alignment), glyphs_);
    const float perPixel = font_.FieldPerPixel(style.pixelSize);
    if (style.outline > 0.0f && style.outlineColor.a > 0.0f) {
        // A second, fatter and softer copy underneath: the field reaches only so far out.
        const float threshold = std::max(0.5f - style.outline * perPixel, 0.06f);
        const glm::vec4 params{1.0f, threshold, perPixel * (0.5f + 0.5f * style.outline), 0.0f};
        glm::vec4 c = style.outlineColor;
        // The outline fades with the text: 0.6 under text of alpha 0.5 becomes 0.3.
        c.a *= style.color.a;
        for (const GlFont::GlyphQuad& q : glyphs_)
            Quad(q.p0, q.p1, q.uv0, q.uv1, c, params);
    }
    // The glyph's edge lies at 0.5; half a pixel of smoothing each way makes a ramp one pixel
    // wide. These quads follow the whole outline pass, so no outline covers a neighbouring letter.
    const glm::vec4 params{1.0f, 0.5f, 0.5f * perPixel, 0.0f};
    for (const GlFont::GlyphQuad& q : glyphs_)
        Quad(q.p0, q.p1, q.uv0, q.uv1, style.color, params);
}

}  // namespace engine::gl
