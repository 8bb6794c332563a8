#include "engine/backend/gl/GlFont.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {

constexpr float kBakeSize = 48.0f;  // pixels from ascender to descender
// The last rows of the atlas stay out of the packing: a white block for plain rectangles.
constexpr int kWhiteRows = 4;

const char* const kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

struct Range {
    int first, count;
};
// Latin-1, dashes, quotes and ellipsis, the euro sign, arrows, a few symbols.
constexpr Range kRanges[] = {{32, 224},   {0x2010, 24}, {0x20AC, 1},
                             {0x2190, 4}, {0x2605, 2},  {0x2713, 2}};

// Decodes one UTF-8 code point at `i`, moving `i` past it; bad bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return '?';
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

struct GlFont::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::vector<std::vector<stbtt_packedchar>> chars;     // per range
    float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  // at the bake size, pixels

    const stbtt_packedchar* Find(uint32_t cp) const {
        for (size_t r = 0; r < std::size(kRanges); ++r) {
            auto first = static_cast<uint32_t>(kRanges[r].first);
            if (cp >= first && cp < first + static_cast<uint32_t>(kRanges[r].count))
                return &chars[r][cp - first];
        }
        return nullptr;
    }
    const stbtt_packedchar& Glyph(uint32_t cp) const {
        if (const stbtt_packedchar* p = Find(cp))
            return *p;
        return *Find('?');
    }
};

GlFont::GlFont() = default;

GlFont::~GlFont() {
    delete faces_[0];
    delete faces_[1];
}

bool GlFont::Bake(std::string& error) {
    pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, pixels_.data(), kAtlasSize, kAtlasSize - kWhiteRows, kAtlasSize, 1,
                         nullptr)) {
        error = "GL: font atlas: cannot start packing";
        return false;
    }
    stbtt_PackSetOversampling(&pack, 2, 2);
    for (int f = 0; f < 2; ++f) {
        std::ifstream in(kFontFiles[f], std::ios::binary);
        if (!in) {
            stbtt_PackEnd(&pack);
            error = std::string("GL: cannot read font ") + kFontFiles[f];
            return false;
        }
        auto* face = new Face;
        faces_[f] = face;
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!stbtt_InitFont(&face->info, face->data.data(), 0)) {
            stbtt_PackEnd(&pack);
            error = std::string("GL: bad font ") + kFontFiles[f];
            return false;
        }
        std::vector<stbtt_pack_range> ranges;
        face->chars.resize(std::size(kRanges));
        for (size_t r = 0; r < std::size(kRanges); ++r) {
            face->chars[r].resize(static_cast<size_t>(kRanges[r].count));
            stbtt_pack_range range{};
            range.font_size = kBakeSize;
            range.first_unicode_codepoint_in_range = kRanges[r].first;
            range.num_chars = kRanges[r].count;
            range.chardata_for_range = face->chars[r].data();
            ranges.push_back(range);
        }
        // Glyphs the font lacks come out empty; that is fine.
        stbtt_PackFontRanges(&pack, face->data.data(), 0, ranges.data(),
                             static_cast<int>(ranges.size()));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        float s = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
        face->ascent = static_cast<float>(ascent) * s;
        face->descent = static_cast<float>(descent) * s;
        face->lineGap = static_cast<float>(gap) * s;
    }
    stbtt_PackEnd(&pack);
    std::fill(pixels_.end() - static_cast<long>(kWhiteRows) * kAtlasSize, pixels_.end(), 255);
    return true;
}

glm::vec2 GlFont::whiteUv() const {
    return {1.5f / kAtlasSize, (kAtlasSize - kWhiteRows * 0.5f) / kAtlasSize};
}

float GlFont::Advance(const Face& face, uint32_t codepoint, float scale) const {
    return face.Glyph(codepoint).xadvance * scale;
}

void GlFont::Layout(std::string_view text, bool bold, float pixelSize, float x, float y,
                    float width, float height, int alignment, std::vector<GlyphQuad>& out) const {
    const Face* face = faces_[bold ? 1 : 0];
    if (face == nullptr || pixelSize <= 0.0f)
        return;
    float scale = pixelSize / kBakeSize;

    // Code points per line, wrapping at the last space that keeps a line within the width.
    std::vector<std::vector<uint32_t>> lines(1);
    std::vector<float> widths(1, 0.0f);
    size_t lastSpace = 0;  // index + 1 in the current line, 0: none
    float widthAtSpace = 0.0f;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\r')
            continue;
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0.0f);
            lastSpace = 0;
            continue;
        }
        float adv = Advance(*face, cp, scale);
        auto& line = lines.back();
        if (cp == ' ') {
            lastSpace = line.size() + 1;
            widthAtSpace = widths.back();
        } else if (widths.back() + adv > width + 0.5f && lastSpace > 0) {
            // Move the last word to a new line.
            std::vector<uint32_t> rest(line.begin() + static_cast<long>(lastSpace), line.end());
            float restWidth = widths.back() - widthAtSpace - Advance(*face, ' ', scale);
            line.resize(lastSpace - 1);
            widths.back() = widthAtSpace;
            lines.push_back(std::move(rest));
            widths.push_back(std::max(0.0f, restWidth));
            lastSpace = 0;
        }
        lines.back().push_back(cp);
        widths.back() += adv;
    }

    float ascent = face->ascent * scale, descent = face->descent * scale;
    float lineHeight = (face->ascent - face->descent + face->lineGap) * scale;
    float total = lineHeight * static_cast<float>(lines.size() - 1) + (ascent - descent);
    int column = alignment % 3, row = alignment / 3;  // 0 upper/left, 1 middle, 2 lower/right
    float top = row == 0 ? y + height : row == 1 ? y + (height + total) * 0.5f : y + total;
    float baseline = top - ascent;
    auto atlas = static_cast<float>(kAtlasSize);
    for (size_t l = 0; l < lines.size(); ++l, baseline -= lineHeight) {
        float pen = column == 0   ? x
                    : column == 1 ? x + (width - widths[l]) * 0.5f
                                  : x + width - widths[l];
        for (uint32_t cp : lines[l]) {
            const stbtt_packedchar& g = face->Glyph(cp);
            if (g.x1 > g.x0) {
                GlyphQuad q;
                q.p0 = {pen + g.xoff * scale, baseline - g.yoff2 * scale};
                q.p1 = {pen + g.xoff2 * scale, baseline - g.yoff * scale};
                q.uv0 = {g.x0 / atlas, g.y0 / atlas};
                q.uv1 = {g.x1 / atlas, g.y1 / atlas};
                out.push_back(q);
            }
            pen += g.xadvance * scale;
        }
    }
}

}  // namespace engine
