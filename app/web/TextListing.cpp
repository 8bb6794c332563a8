/*
 * Rebuilds the list of graphics in drawing order and works out from it what lies behind each text.
 * ListTexts gathers the active canvases into that list, then for a text blends the images earlier
 * in it over sample world colours and keeps the lowest contrast. Labels of the immediate interface
 * follow as extra rows, judged against the textures queued before them. A smaller index means
 * further back, so the walk has to stay in step with the renderer's own order. The font for the
 * wrapping test is baked once and shared by later calls.
 */
#include "app/web/TextListing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/web/WebApp.h"
#include "engine/backend/gl/GlFont.h"
#include "engine/backend/gl/GlLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UI.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
using engine::ui::Rect;

// What shows through where the interface lets the world through: the sea's two blues and the
// islands' two greens (engine/backend/gl/GlLook.h, content/world/Islands.cpp).
const std::array<glm::vec3, 4> kWorld{engine::gl::kSeaDeep, engine::gl::kSeaShallow,
                                      glm::vec3(0.40f, 0.76f, 0.26f),
                                      glm::vec3(0.47f, 0.82f, 0.31f)};

// The graphic is borrowed from the live world, so a list of these is built and used up within one
// call.
struct Drawn {
    const engine::Graphic* graphic;
    Rect rect;  // as drawn: clipped by the masks above it, a bar's fill cut to its amount
};

// Rectangles that do not meet give a size of zero, never a negative one, which lets ListTexts drop
// masked texts with one test. Spans 0 to 10 and 15 to 20 give x0 = 15 and x1 = 10, hence width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The graphics in the renderer's order (engine/backend/gl/GlCanvasPass.cpp): canvases by
// sorting order, each depth first, images and texts as their objects list them.
void Walk(const engine::GameObject& object, const Rect& clip, std::vector<Drawn>& out) {
    // Leaves out the whole subtree, as children are reached only through this call.
    if (!object.activeSelf())
        return;
    for (const auto& owned : object.components()) {
        const auto* g = dynamic_cast<const engine::Graphic*>(owned.get());
        const engine::RectTransform* rt = g ? g->rectTransform() : nullptr;
        // Only this component is skipped; the object's other components and its children are still
        // visited.
        if (g == nullptr || !g->enabled() || rt == nullptr)
            continue;
        Rect rect = rt->ScreenRect();
        if (const auto* image = dynamic_cast<const engine::Image*>(g);
            image && image->type == engine::Image::Type::Filled &&
            image->fillMethod == engine::Image::FillMethod::Horizontal) {
            // A bar 200 wide with a fill of 0.25 shows 50. With origin 0 it keeps its left edge,
            // otherwise x moves right by 150.
            const float shown = rect.width * image->fillAmount();
            if (image->fillOrigin != 0)
                rect.x += rect.width - shown;
            rect.width = shown;
        }
        out.push_back({g, Intersect(rect, clip)});
    }
    // An object's own mask cuts its children but not its own graphics, which were clipped above by
    // the outer masks alone. Nested masks intersect, so the clip can only shrink on the way down.
    Rect inner = clip;
    if (const auto* mask = object.GetComponent<engine::RectMask2D>(); mask && mask->enabled())
        if (const auto* rt = object.GetComponent<engine::RectTransform>())
            inner = Intersect(clip, rt->ScreenRect());
    const engine::Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        Walk(t.GetChild(i).gameObject(), inner, out);
}

// Takes canvases on root objects only; one nested deeper is walked as part of its root and its
// sorting order is not looked at.
std::vector<Drawn> DrawOrder() {
    std::vector<const engine::GameObject*> canvases;
    for (const auto& root : engine::Runtime::Current().world().roots())
        if (const auto* c = root->GetComponent<engine::Canvas>(); c && c->isActiveAndEnabled())
            canvases.push_back(root.get());
    // Stable, so canvases of equal order keep the order of the world's roots. Swapping them would
    // change what counts as behind a text.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const engine::GameObject* a, const engine::GameObject* b) {
                         return a->GetComponent<engine::Canvas>()->sortingOrder <
                                b->GetComponent<engine::Canvas>()->sortingOrder;
                     });
    // Clipping starts at the screen's edges, so a text wholly outside ends with an empty rectangle
    // and gets no row.
    const Rect screen{0.0f, 0.0f, static_cast<float>(engine::Screen::width()),
                      static_cast<float>(engine::Screen::height())};
    std::vector<Drawn> out;
    for (const auto* c : canvases)
        Walk(*c, screen, out);
    return out;
}

// Turns an sRGB channel into linear light: a straight piece near black, a power curve above it.
// 0.5 becomes about 0.214.
float Channel(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Takes sRGB channels from 0 to 1. The weights add up to 1, so white gives 1 and black 0.
float Luminance(glm::vec3 c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}

// The order of the colours does not matter. The result runs from 1 for equal colours to 21 for
// white on black, (1 + 0.05) / (0 + 0.05); the clamp keeps tints outside 0 to 1 from leaving that
// range.
float Contrast(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(glm::clamp(a, 0.0f, 1.0f));
    const float lb = Luminance(glm::clamp(b, 0.0f, 1.0f));
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Blends the stored colour values, not linear light, with straight alpha: white at alpha 0.5 over
// black gives 0.5 in each channel.
glm::vec3 Over(glm::vec4 top, glm::vec3 below) {
    return glm::vec3(top) * top.a + below * (1.0f - top.a);
}

// Sprites that leave their centre empty: nothing of them is behind a text there.
bool HollowAtCentre(const engine::Graphic& g) {
    // A graphic that is not an image counts as hollow too, so one text is never taken as the
    // backdrop of another.
    const auto* image = dynamic_cast<const engine::Image*>(&g);
    return image == nullptr || image->sprite == "Ring";
}

// The interface's own font, laid out as the renderer does, to see which texts wrap.
const engine::GlFont* Font() {
    // Baked at the first call and kept. A failed bake is kept as null as well: it is not tried
    // again, and Wraps then answers false for every text.
    static std::unique_ptr<engine::GlFont> font = [] {
        auto f = std::make_unique<engine::GlFont>();
        std::string error;
        if (!f->Bake(error))
            return std::unique_ptr<engine::GlFont>();
        // Only Layout is called on this font, so its pixels need not stay in memory.
        f->ReleasePixels();
        return f;
    }();
    return font.get();
}

// The font breaks a line of `text` in `rect` at `pixelSize` that a wide enough box keeps whole.
bool Wraps(const engine::Text& text, const Rect& rect, float pixelSize) {
    const engine::GlFont* font = Font();
    if (font == nullptr)
        return false;
    // Both layouts start at the same origin and differ only in width, so glyphs can be compared by
    // index. A line break written in the text moves both alike and does not count as wrapping.
    std::vector<engine::GlFont::GlyphQuad> boxed, wide;
    font->Layout(text.text, text.bold, pixelSize, 0.0f, 0.0f, rect.width, 1000.0f, 0, boxed);
    font->Layout(text.text, text.bold, pixelSize, 0.0f, 0.0f, std::numeric_limits<float>::max(),
                 1000.0f, 0, wide);
    // The lists may differ in length, so only the shared part is compared. Half a pixel of
    // tolerance absorbs rounding.
    for (size_t i = 0; i < boxed.size() && i < wide.size(); ++i)
        if (std::abs(boxed[i].p0.y - wide[i].p0.y) > 0.5f)
            return true;
    return false;
}

// Holds the object's name and up to three ancestors: for root/A/B/C/D it gives A/B/C/D. Objects
// can share a path, so it helps a reader find one but is no key.
std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    const engine::Transform* t = go.transform().parent();
    for (int up = 0; t != nullptr && up < 3; ++up, t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Whole channels from 0 to 255, clamped first: 0.5 gives 127.5, which rounds to 128.
Json Colour(glm::vec3 c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return Json::array({byte(c.r), byte(c.g), byte(c.b)});
}

// Rounds as a double because JSON numbers are stored as doubles: a float 4.57 would be printed
// with a tail of stray digits.
double Round2(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

// The immediate interface's labels (a build bar's seconds): drawn after the canvases, over the
// textures drawn before them. Only the bars' own sprites are known here; any other texture
// counts as letting the world through.
void AddImmediateLabels(const engine::ImmediateGui& gui, float perCss, Json& rows) {
    const std::vector<engine::GuiCommand>& commands = gui.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const engine::GuiCommand& label = commands[i];
        if (label.kind != engine::GuiCommandKind::Label || label.text.empty())
            continue;
        // The centre alone stands for the whole label: a texture that covers only its edge is not
        // counted.
        const glm::vec2 centre(label.rect.x + 0.5f * label.rect.width,
                               label.rect.y + 0.5f * label.rect.height);
        std::vector<glm::vec4> below;
        for (size_t k = 0; k < i; ++k) {
            const engine::GuiCommand& c = commands[k];
            const bool under = c.kind == engine::GuiCommandKind::Texture && centre.x >= c.rect.x &&
                               centre.x <= c.rect.x + c.rect.width && centre.y >= c.rect.y &&
                               centre.y <= c.rect.y + c.rect.height;
            // The sprite's known colour times the command's tint, added in drawing order so that
            // the blending below runs from the bottom up.
            if (under && c.texture == "BarBack")
                below.push_back(engine::gl::kBarBack * c.color);
        }
        const glm::vec4 ink = label.style.color;
        // Starts above any real ratio, so the first world colour sets both the contrast and the
        // backdrop.
        float contrast = std::numeric_limits<float>::max();
        glm::vec3 backdrop(0.0f);
        for (const glm::vec3& world : kWorld) {
            glm::vec3 bg = world;
            for (const glm::vec4& c : below)
                bg = Over(c, bg);
            // The ink is blended over the backdrop first, so a translucent label is judged by the
            // colour that is seen.
            if (const float c = Contrast(Over(ink, bg), bg); c < contrast)
                contrast = c, backdrop = bg;
        }
        Json row;
        row["name"] = "ImmediateLabel";
        row["path"] = "ImmediateGui/Label";
        row["text"] = label.text;
        // No transform is involved here, so the font size needs only the page's ratio.
        row["px"] = Round2(static_cast<float>(label.style.fontSize) * perCss);
        row["color"] = Colour(glm::vec3(ink));
        row["backdrop"] = Colour(backdrop);
        // Fixed values give these rows the same keys as the canvas texts; neither outlines nor
        // wrapping are measured for labels.
        row["seeThrough"] = true;
        row["contrast"] = Round2(contrast);
        row["outlinePx"] = 0.0;
        row["outlineContrast"] = 0.0;
        row["wraps"] = false;
        rows.push_back(std::move(row));
    }
}

}  // namespace

std::string ListTexts(const WebApp& app) {
    const std::vector<Drawn> drawn = DrawOrder();
    // Screen pixels to the page's CSS pixels.
    const float perCss = app.ToPage({0.0f, 0.0f}).y - app.ToPage({0.0f, 1.0f}).y;
    Json rows = Json::array();
    for (size_t i = 0; i < drawn.size(); ++i) {
        const auto* text = dynamic_cast<const engine::Text*>(drawn[i].graphic);
        if (text == nullptr || text->text.empty())
            continue;
        const glm::vec4 ink = text->drawColor();
        // The centre of the clipped rectangle, so a half-masked text is judged at the middle of
        // what still shows.
        const glm::vec2 centre = drawn[i].rect.center();
        if (ink.a <= 0.0f || drawn[i].rect.width <= 0.0f || drawn[i].rect.height <= 0.0f)
            continue;  // invisible, or masked away
        // Behind the centre: the images drawn before it there, bottom up.
        std::vector<glm::vec4> below;
        float through = 1.0f;  // how much of the world shows
        for (size_t k = 0; k < i; ++k) {
            const engine::Graphic& g = *drawn[k].graphic;
            if (HollowAtCentre(g) || !drawn[k].rect.Contains(centre))
                continue;
            const glm::vec4 c = g.drawColor();
            if (c.a <= 0.0f)
                continue;
            below.push_back(c);
            // Two images at alpha 0.5 leave 0.25 of the world. The cap at 1 keeps an overbright
            // alpha from turning the product negative.
            through *= 1.0f - std::min(c.a, 1.0f);
        }
        // A sliver of world counts as covered: one image at alpha 0.999 leaves 0.001 and hides it,
        // while one at 0.99 leaves 0.01 and does not.
        const bool seeThrough = through > 0.002f;
        // The absolute value keeps sizes positive for a mirrored text.
        const float scale = std::abs(text->transform().lossyScale().y);
        // A font size of 40 at scale 0.5, on a canvas with 2 pixels to each CSS pixel (perCss
        // 0.5), gives 10.
        const float px = static_cast<float>(text->fontSize) * scale * perCss;
        const float outlinePx = text->outline * scale * perCss;
        float contrast = std::numeric_limits<float>::max(), outlineContrast = 0.0f;
        glm::vec3 backdrop(0.0f);
        for (const glm::vec3& world : kWorld) {
            glm::vec3 bg = world;
            for (const glm::vec4& c : below)
                bg = Over(c, bg);
            const glm::vec3 fg = Over(ink, bg);
            const float c = Contrast(fg, bg);
            // The outline's contrast is taken over the same world colour that gave the text its
            // lowest contrast, not from a minimum of its own.
            if (c < contrast) {
                contrast = c;
                backdrop = bg;
                if (text->outline > 0.0f) {
                    glm::vec4 edge = text->outlineColor;
                    // The outline fades with the text's own alpha.
                    edge.a *= ink.a;
                    const glm::vec3 ring = Over(edge, bg);
                    outlineContrast = Contrast(Over(ink, ring), ring);
                }
            }
            if (!seeThrough)
                break;  // the world does not show: one backdrop
        }
        Json row;
        row["name"] = text->gameObject().name();
        row["path"] = PathOf(text->gameObject());
        row["text"] = text->text;
        row["px"] = Round2(px);
        // The ink without its alpha, whereas `contrast` is measured after blending, so the two can
        // disagree for a translucent text.
        row["color"] = Colour(glm::vec3(ink));
        row["backdrop"] = Colour(backdrop);
        row["seeThrough"] = seeThrough;
        row["contrast"] = Round2(contrast);
        row["outlinePx"] = Round2(outlinePx);
        row["outlineContrast"] = Round2(outlineContrast);
        // Uses the unclipped rectangle, since a mask hides part of a text without making it wrap,
        // and the size in screen pixels to match that rectangle.
        row["wraps"] = Wraps(*text, text->rectTransform()->ScreenRect(),
                             static_cast<float>(text->fontSize) * scale);
        rows.push_back(std::move(row));
    }
    if (const auto* gui = engine::Runtime::Current().FindService<engine::ImmediateGui>())
        AddImmediateLabels(*gui, perCss, rows);
    // Invalid UTF-8 in a text is replaced; the default handling would throw and lose the whole
    // listing.
    return rows.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace app
