/*
 * Bakes two font faces into one atlas of distance fields and lays out UTF-8 text as quads that
 * point into it. Bake loads the files, queues a job per glyph, makes the fields on several
 * threads, packs them and fills the glyph tables; Layout then breaks a text into lines and places
 * a quad per visible glyph. Metrics are kept at the bake size and scaled by pixelSize / kBakeSize.
 * Until Bake has succeeded, Layout adds nothing. The stb implementation macros must not be defined
 * again in another source file of the program.
 */
#include "engine/backend/gl/GlFont.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {

constexpr float kBakeSize = 40.0f;  // pixels from ascender to descender
constexpr int kPadding = static_cast<int>(GlFont::kFieldReach);
constexpr unsigned char kOnEdge = 128;
// 128 / 6 is about 21.3 per pixel, so the value falls to 64 three pixels outside the outline and
// to 0 at six, just where the padding ends.
constexpr float kFieldStep = kOnEdge / GlFont::kFieldReach;  // per bake pixel, of 255
constexpr int kAtlasWidth = 2048;
constexpr int kGap = 1;  // texels between glyphs

const char* const kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// count is a length, not the last code point: {32, 224} runs from 32 to 255.
struct Range {
    uint32_t first, count;
};
// Latin-1, dashes, quotes and ellipsis, the euro and trade mark signs, arrows.
constexpr Range kRanges[] = {{32, 224}, {0x2010, 24}, {0x20AC, 1}, {0x2122, 1}, {0x2190, 4}};
// Interface symbols, baked where the font has them.
constexpr uint32_t kSymbols[] = {0x2605, 0x2606, 0x2699, 0x266A, 0x266B, 0x2665, 0x2713,
                                 0x2714, 0x2715, 0x2716, 0x25C0, 0x25B6, 0x25B2, 0x25BC,
                                 0x25CF, 0x25CB, 0x2764, 0x27F3, 0x21BB, 0x23F5};

// Decodes one UTF-8 code point at `i`, moving `i` past it; bad bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    constexpr uint32_t kBad = 0xFFFD;
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return kBad;
    // Keeps the lead byte's payload bits. For E2 98 85, extra is 2 and the mask 0x0F gives 2; the
    // two following bytes add six bits each, ending at 0x2605.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is read afresh as the start of
        // the next code point.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return kBad;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// One glyph's field, made on a worker thread.
struct Bitmap {
    int face = 0;
    uint32_t codepoint = 0;
    int glyphIndex = 0;
    std::vector<unsigned char> pixels;
    int width = 0, height = 0, xoff = 0, yoff = 0;
};

}  // namespace

// info points into data, so the bytes must stay put for as long as the face is used.
struct GlFont::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 0.0f;
    std::unordered_map<uint32_t, Glyph> glyphs;
    float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  // at the bake size, pixels
};

GlFont::GlFont() = default;
GlFont::~GlFont() = default;

bool GlFont::Bake(std::string& error) {
    faces_.clear();
    faces_.resize(2);
    std::vector<Bitmap> jobs;
    for (int f = 0; f < 2; ++f) {
        Face& face = faces_[f];
        std::ifstream in(kFontFiles[f], std::ios::binary);
        if (!in) {
            error = std::string("GL: cannot read the font ") + kFontFiles[f] +
                    " (install fonts-dejavu-core)";
            return false;
        }
        face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (face.data.empty() || !stbtt_InitFont(&face.info, face.data.data(), 0)) {
            error = std::string("GL: bad font file ") + kFontFiles[f];
            return false;
        }
        face.scale = stbtt_ScaleForPixelHeight(&face.info, kBakeSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &gap);
        face.ascent = static_cast<float>(ascent) * face.scale;
        face.descent = static_cast<float>(descent) * face.scale;
        face.lineGap = static_cast<float>(gap) * face.scale;
        auto add = [&](uint32_t cp) {
            int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp));
            // Index 0 is the font's missing-glyph box. Leaving it out lets Find fall back to the
            // regular face; the space is kept for its advance.
            if (index != 0 || cp == ' ')
                jobs.push_back({f, cp, index, {}, 0, 0, 0, 0});
        };
        for (const Range& r : kRanges)
            for (uint32_t cp = r.first; cp < r.first + r.count; ++cp)
                add(cp);
        for (uint32_t cp : kSymbols)
            add(cp);
    }

    // Distance fields are slow to make: share them out over a few threads.
    std::atomic<size_t> next{0};
    // Each next++ hands an index to one thread, so no two write the same Bitmap, and the faces are
    // just read. jobs must not grow while this runs.
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            Bitmap& b = jobs[i];
            const Face& face = faces_[b.face];
            unsigned char* field =
                stbtt_GetGlyphSDF(&face.info, face.scale, b.glyphIndex, kPadding, kOnEdge,
                                  kFieldStep, &b.width, &b.height, &b.xoff, &b.yoff);
            if (field != nullptr) {
                b.pixels.assign(field, field + static_cast<size_t>(b.width) * b.height);
                stbtt_FreeSDF(field, nullptr);
            } else {
                b.width = b.height = 0;  // a blank such as the space
            }
        }
    };
    // hardware_concurrency may return 0 when it cannot tell, hence the lower bound. The calling
    // thread works too: 8 threads means 7 started here.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();

    std::vector<stbrp_rect> rects;
    // The id carries the job's index, which leads from a packed rectangle back to its bitmap.
    // Blanks need no room and are left out.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].width > 0)
            rects.push_back(
                {static_cast<int>(i), jobs[i].width + kGap, jobs[i].height + kGap, 0, 0, 0});
    bool packed = false;
    // Tries heights 512, 1024 and 2048 and packs afresh at each, stopping at the first that holds
    // the glyphs.
    for (int height = 512; height <= kAtlasWidth && !packed; height *= 2) {
        std::vector<stbrp_node> nodes(kAtlasWidth);
        stbrp_context pack;
        stbrp_init_target(&pack, kAtlasWidth, height, nodes.data(), static_cast<int>(nodes.size()));
        packed = stbrp_pack_rects(&pack, rects.data(), static_cast<int>(rects.size())) == 1;
        atlasHeight_ = height;
    }
    if (!packed) {
        error = "GL: the font atlas is too small for its glyphs";
        return false;
    }
    atlasWidth_ = kAtlasWidth;
    pixels_.assign(static_cast<size_t>(atlasWidth_) * atlasHeight_, 0);
    for (const stbrp_rect& r : rects) {
        const Bitmap& b = jobs[static_cast<size_t>(r.id)];
        // Rows are copied one at a time as the atlas is wider: row 3 of a glyph at (10, 20) starts
        // at 23 * 2048 + 10 = 47114.
        for (int row = 0; row < b.height; ++row)
            std::copy_n(&b.pixels[static_cast<size_t>(row) * b.width], b.width,
                        &pixels_[static_cast<size_t>(r.y + row) * atlasWidth_ + r.x]);
        Glyph& g = faces_[b.face].glyphs[b.codepoint];
        g.x = r.x;
        g.y = r.y;
        g.width = b.width;
        g.height = b.height;
    }
    for (const Bitmap& b : jobs) {
        Face& face = faces_[b.face];
        Glyph& g = face.glyphs[b.codepoint];  // blanks are made here
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face.info, b.glyphIndex, &advance, &bearing);
        g.advance = static_cast<float>(advance) * face.scale;
        g.xoff = static_cast<float>(b.xoff);
        g.yoff = static_cast<float>(b.yoff);
    }
    return true;
}

float GlFont::FieldPerPixel(float pixelSize) const {
    // At 40 pixels a screen pixel is one bake pixel, 21.3 / 255 or about 0.084; at 20 pixels it
    // spans two, about 0.167.
    return pixelSize > 0.0f ? kFieldStep / 255.0f * kBakeSize / pixelSize : 1.0f;
}

const GlFont::Glyph* GlFont::Find(const Face& face, uint32_t codepoint) const {
    if (auto it = face.glyphs.find(codepoint); it != face.glyphs.end())
        return &it->second;
    // Compares addresses, so face has to be an element of faces_. The regular glyph fits in
    // because both faces are baked at the same size.
    if (&face != &faces_.front()) {
        const auto& regular = faces_.front().glyphs;
        if (auto it = regular.find(codepoint); it != regular.end())
            return &it->second;
    }
    return nullptr;
}

bool GlFont::HasGlyph(uint32_t codepoint, bool bold) const {
    return faces_.size() == 2 && Find(faces_[bold ? 1 : 0], codepoint) != nullptr;
}

void GlFont::Layout(std::string_view text, bool bold, float pixelSize, float x, float y,
                    float width, float height, int alignment, std::vector<GlyphQuad>& out) const {
    if (faces_.size() != 2 || !(pixelSize > 0.0f))
        return;
    const Face& face = faces_[bold ? 1 : 0];
    const float scale = pixelSize / kBakeSize;
    const Glyph* space = Find(face, ' ');
    const float spaceAdvance = space ? space->advance * scale : 0.0f;

    // Code points in lines, wrapping at the last space that keeps a line within the width.
    constexpr size_t kNone = static_cast<size_t>(-1);
    codepoints_.clear();
    lineStarts_.assign(1, 0);
    lineWidths_.assign(1, 0.0f);
    size_t lastSpace = kNone;
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\r')
            continue;
        if (cp == '\n') {
            lineStarts_.push_back(codepoints_.size());
            lineWidths_.push_back(0.0f);
            lastSpace = kNone;
            continue;
        }
        const Glyph* g = Find(face, cp);
        if (g == nullptr)
            continue;  // the font lacks it: nothing, and no room
        const float advance = g->advance * scale;
        // A space never wraps a line itself but marks where the next word may; without one, a word
        // longer than the width runs past it.
        if (cp == ' ') {
            lastSpace = codepoints_.size();
            widthAtSpace = lineWidths_.back();
        } else if (lineWidths_.back() + advance > width + 0.5f && lastSpace != kNone) {
            // The word after the last space moves to a new line; the space ends the old one.
            const float rest = lineWidths_.back() - widthAtSpace - spaceAdvance;
            // With width 100, 60 before the space, 5 for the space and 30 of the word, an advance
            // of 10 makes 105: the old line keeps 60, the new one starts at 30 and grows to 40
            // below.
            lineWidths_.back() = widthAtSpace;
            // The space stays in the old line's range but not in its width, so centred and
            // right-aligned lines ignore it.
            lineStarts_.push_back(lastSpace + 1);
            lineWidths_.push_back(std::max(0.0f, rest));
            lastSpace = kNone;
        }
        codepoints_.push_back(cp);
        lineWidths_.back() += advance;
    }

    const float ascent = face.ascent * scale, descent = face.descent * scale;
    const float lineHeight = (face.ascent - face.descent + face.lineGap) * scale;
    const size_t lines = lineStarts_.size();
    const float total = lineHeight * static_cast<float>(lines - 1) + (ascent - descent);
    // An alignment of 5 gives column 2 and row 1: right, middle.
    const int column = alignment % 3, row = alignment / 3;  // 0 upper/left, 1 middle, 2 lower/right
    // y points up. In a height of 100, a block of 60 set in the middle has its top at y + 80 and
    // its foot at y + 20.
    const float top = row == 0 ? y + height : row == 1 ? y + (height + total) * 0.5f : y + total;
    float baseline = top - ascent;
    const auto aw = static_cast<float>(atlasWidth_), ah = static_cast<float>(atlasHeight_);
    for (size_t l = 0; l < lines; ++l, baseline -= lineHeight) {
        float pen = column == 0   ? x
                    : column == 1 ? x + (width - lineWidths_[l]) * 0.5f
                                  : x + width - lineWidths_[l];
        const size_t end = l + 1 < lines ? lineStarts_[l + 1] : codepoints_.size();
        for (size_t k = lineStarts_[l]; k < end; ++k) {
            // The lookup cannot fail: the loop above stored just the code points it had found a
            // glyph for.
            const Glyph& g = *Find(face, codepoints_[k]);
            if (g.width > 0) {
                GlyphQuad q;
                // yoff counts downwards from the baseline: at scale 1, yoff -30 and height 36 span
                // from 6 below it to 30 above.
                q.p0 = {pen + g.xoff * scale,
                        baseline - (g.yoff + static_cast<float>(g.height)) * scale};
                q.p1 = {pen + (g.xoff + static_cast<float>(g.width)) * scale,
                        baseline - g.yoff * scale};
                q.uv0 = {static_cast<float>(g.x) / aw, static_cast<float>(g.y + g.height) / ah};
                q.uv1 = {static_cast<float>(g.x + g.width) / aw, static_cast<float>(g.y) / ah};
                out.push_back(q);
            }
            pen += g.advance * scale;
        }
    }
}

}  // namespace engine
