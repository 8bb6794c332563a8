/*
 * Assembles interface widgets by making rects under a parent and adding images, texts and
 * behaviour to them. Placed and stretched rects are the base, sprite and text helpers dress them,
 * and buttons, cards, ribbons and bars are stacked from those. Later siblings draw on top, so the
 * order of calls sets the layering: shadow first, then the darker lip, then the face, with gloss
 * and caption inside the face. Nothing is remembered between calls; callers get a reference to the
 * new piece and finish the wiring.
 */
#include "content/ui/LayoutKit.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "content/ui/ButtonLook.h"
#include "engine/anim/Animation.h"

namespace content::layout {

namespace {

// Compares names by their characters, not by pointer. A sprite not listed here is drawn Simple, so
// a new shape with stretchable borders has to be added to this list.
bool Sliceable(std::string_view sprite) {
    return sprite == sprite::kRounded || sprite == sprite::kRoundedSmall ||
           sprite == sprite::kPill || sprite == sprite::kShadow || sprite == sprite::kBarBack ||
           sprite == sprite::kBarFill;
}

// How far a button's face stands above its bottom edge, by the button's height.
float LipFor(float height) {
    // A 172 tall button gets 12, a 100 tall one 9 and a 60 tall one 6.
    return height >= 120.0f ? 12.0f : height >= 80.0f ? 9.0f : 6.0f;
}

}  // namespace

engine::RectTransform& Element(const std::string& name, engine::RectTransform& parent,
                               glm::vec2 position, glm::vec2 size) {
    engine::RectTransform& rect = engine::ui::MakeElement(name, parent);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::RectTransform& Stretch(const std::string& name, engine::RectTransform& parent) {
    engine::RectTransform& rect = engine::ui::MakeElement(name, parent);
    // With the anchors on the parent's corners, the size delta is the difference from the parent's
    // size, so zero covers it exactly. Callers then pull single edges in with the offsets.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

engine::Image& AddImage(engine::RectTransform& rect, glm::vec4 color, bool takesPointer) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = takesPointer;
    return image;
}

engine::Image& AddSprite(engine::RectTransform& rect, const char* sprite, glm::vec4 color,
                         bool takesPointer) {
    engine::Image& image = AddImage(rect, color, takesPointer);
    image.sprite = sprite;
    image.type = Sliceable(sprite) ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
    return image;
}

engine::Image& Sprite(const std::string& name, engine::RectTransform& parent, glm::vec2 position,
                      glm::vec2 size, const char* sprite, glm::vec4 color) {
    return AddSprite(Element(name, parent, position, size), sprite, color);
}

engine::Image& DropShadow(engine::RectTransform& parent, glm::vec2 position, glm::vec2 size,
                          float drop, float alpha) {
    // The sprite's blur reaches about 12 units inside its edge: grow it to match the caster.
    glm::vec4 tint = palette::kShadowTint;
    tint.a = alpha;
    // Adds 14 on each side: a 460 x 172 box gets a 488 x 200 shadow. Call this before making the
    // caster, or the shadow draws over it.
    return Sprite("Shadow", parent, position - glm::vec2(0.0f, drop), size + glm::vec2(28.0f),
                  sprite::kShadow, tint);
}

engine::Text& AddText(engine::RectTransform& rect, const std::string& text, int fontSize,
                      glm::vec4 color, bool bold) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    label.alignment = engine::Text::Alignment::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

engine::Text& Label(const std::string& name, engine::RectTransform& parent, glm::vec2 position,
                    glm::vec2 size, const std::string& text, int fontSize, glm::vec4 color,
                    bool bold) {
    return AddText(Element(name, parent, position, size), text, fontSize, color, bold);
}

engine::Text& FillLabel(const std::string& name, engine::RectTransform& parent,
                        const std::string& text, int fontSize, glm::vec4 color) {
    return AddText(Stretch(name, parent), text, fontSize, color);
}

engine::Text& Outlined(engine::Text& text, float width) {
    text.outline = width;
    text.outlineColor = palette::kTextShadow;
    return text;
}

engine::Button& MakeButton(const std::string& name, engine::RectTransform& parent,
                           glm::vec2 position, glm::vec2 size, const ButtonStyle& style,
                           const std::string& caption, int fontSize,
                           std::function<void()> onClick) {
    engine::RectTransform& rect = Element(name, parent, position, size);
    // The hit area: the whole button, drawn as nothing.
    AddImage(rect, palette::kClear, true);
    // The shape is a C string, so the view is needed to compare text instead of addresses.
    const bool round = std::string_view(style.shape) == sprite::kCircle;
    if (round)
        Sprite("Shadow", rect, {0.0f, -10.0f}, size * 1.18f, sprite::kSoftCircle,
               {0.0f, 0.05f, 0.12f, 0.45f});
    else
        DropShadow(rect, {0.0f, 0.0f}, size, 8.0f);
    // The lip fills the whole button; only the strip that the face leaves free at the bottom
    // shows.
    engine::Image& lip = AddSprite(Stretch("Lip", rect), style.shape, style.lip);
    const float lipHeight = LipFor(size.y);
    engine::RectTransform& face = Stretch("Face", rect);
    // Raises the bottom edge alone: on a 172 tall button the face is 160 tall and still meets the
    // top.
    face.SetOffsetMin({0.0f, lipHeight});
    face.SetOffsetMax({0.0f, 0.0f});
    engine::Image& faceImage = AddSprite(face, style.shape, style.face);
    // A soft highlight across the top of the face.
    const float inset = round ? size.x * 0.26f : std::min(26.0f, size.x * 0.14f);
    // A child of the face, so it moves along when the face sinks. The side inset is 26 on a 460
    // wide button but 19.6 on a 140 wide one; round buttons use 26% of their width to stay within
    // the curve.
    engine::RectTransform& gloss = Element("Gloss", face, {0.0f, 0.0f}, {0.0f, 0.0f});
    gloss.SetAnchors({0.0f, 0.62f}, {1.0f, 1.0f});
    gloss.SetOffsetMin({inset, 0.0f});
    // The gap at the top is 7% of the button's height, at least 5: about 12 for a height of 172,
    // and 5 for a height of 60.
    gloss.SetOffsetMax({-inset, -std::max(5.0f, size.y * 0.07f)});
    AddSprite(gloss, sprite::kPill, {1.0f, 1.0f, 1.0f, 0.13f});

    auto& button = rect.gameObject().AddComponent<engine::Button>();
    // The tint goes to the face because the button's own image is fully transparent and would show
    // no change.
    button.targetGraphic = &faceImage;
    button.colors.pressed = {0.9f, 0.9f, 0.9f, 1.0f};
    button.colors.disabled = {1.0f, 1.0f, 1.0f, 1.0f};  // the look greys it instead
    // An empty function is not registered, since calling one would throw.
    if (onClick)
        button.onClick.AddListener(std::move(onClick));
    // ButtonFace later finds the face through this component. The lip height passed on must be the
    // one used for the face's offset above.
    auto& look = rect.gameObject().AddComponent<ButtonLook>();
    look.button = &button;
    look.face = &faceImage;
    look.lip = &lip;
    look.faceColor = style.face;
    look.lipColor = style.lip;
    look.lipHeight = lipHeight;
    if (!caption.empty())
        Outlined(FillLabel("Label", face, caption, fontSize), 3.0f);
    return button;
}

// Falls back to the button's own rect when there is no ButtonLook or its face is gone.
engine::RectTransform& ButtonFace(engine::Button& button) {
    if (auto* look = button.gameObject().GetComponent<ButtonLook>())
        if (engine::Image* face = look->face.get())
            return *face->rectTransform();
    return *button.gameObject().GetComponent<engine::RectTransform>();
}

engine::RectTransform& Card(const std::string& name, engine::RectTransform& parent,
                            glm::vec2 position, glm::vec2 size) {
    // The shadow is the card's sibling, not its child, so moving or hiding the card alone leaves
    // the shadow where it was.
    DropShadow(parent, position, size, 16.0f, 0.45f);
    engine::RectTransform& card = Element(name, parent, position, size);
    AddSprite(card, sprite::kRounded, palette::kCard, true);
    return card;
}

engine::Text& TitleRibbon(engine::RectTransform& card, const std::string& title, glm::vec4 color,
                          float width) {
    // The size delta equals the real size only while the card's anchors coincide, as they do for
    // one made by Card; a stretched rect would give a wrong width and height here.
    const glm::vec2 size = card.sizeDelta();
    // A width of zero or less means automatic: a 900 wide card gets 640, a 700 wide one 580.
    const float w = width > 0.0f ? width : std::min(size.x - 120.0f, 640.0f);
    // Half the height up from the centre puts the ribbon's middle on the card's top edge, so 59 of
    // its 118 units stick out above.
    const glm::vec2 at{0.0f, size.y * 0.5f};
    DropShadow(card, at, {w, 118.0f}, 8.0f, 0.3f);
    engine::RectTransform& ribbon = Element("Ribbon", card, at, {w, 118.0f});
    glm::vec4 lip = color * glm::vec4(0.72f, 0.72f, 0.72f, 1.0f);
    AddSprite(ribbon, sprite::kPill, lip);
    engine::RectTransform& face = Stretch("Face", ribbon);
    face.SetOffsetMin({0.0f, 9.0f});
    AddSprite(face, sprite::kPill, color);
    engine::RectTransform& gloss = Stretch("Gloss", face);
    // Replaces the full-parent anchors from Stretch, keeping the gloss to the top 40% of the face.
    gloss.SetAnchors({0.0f, 0.6f}, {1.0f, 1.0f});
    gloss.SetOffsetMin({44.0f, 0.0f});
    gloss.SetOffsetMax({-44.0f, -9.0f});
    AddSprite(gloss, sprite::kPill, {1.0f, 1.0f, 1.0f, 0.14f});
    return Outlined(FillLabel("Title", face, title, 66), 3.0f);
}

engine::Image& Bar(engine::RectTransform& rect, const std::string& fillName, glm::vec4 track,
                   glm::vec4 fill, float inset) {
    AddSprite(rect, sprite::kPill, track);
    engine::RectTransform& fillRect = Stretch(fillName, rect);
    fillRect.SetOffsetMin({inset, inset});
    fillRect.SetOffsetMax({-inset, -inset});
    // Uses AddImage because the fill needs the Filled type, not the one AddSprite would pick from
    // the sprite's name.
    engine::Image& image = AddImage(fillRect, fill, false);
    image.sprite = sprite::kPill;
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Horizontal;
    image.SetFillAmount(0.0f);
    return image;
}

engine::Image& CoinIcon(const std::string& name, engine::RectTransform& parent, glm::vec2 position,
                        float size) {
    return Sprite(name, parent, position, glm::vec2(size), sprite::kCoin);
}

void Breathe(engine::GameObject& go) {
    auto& anim = go.AddComponent<engine::Animation>();
    // The sine makes one full turn per 1.6 second loop, so the scale starts and ends at 1 without
    // a jump, peaking at 1.05 after 0.4 seconds and dipping to 0.95 at 1.2. Change the clip length
    // and the divisor together. The scale is set outright, so another scale given to the object is
    // overwritten.
    anim.AddClip({"Breathe", 1.6f, engine::WrapMode::Loop, [](engine::GameObject& o, float t) {
                      const float s = 1.0f + 0.05f * std::sin(t / 1.6f * 6.2831853f);
                      o.transform().SetLocalScale({s, s, 1.0f});
                  }});
    anim.playAutomatically = true;
}

}  // namespace content::layout
