#pragma once
// Small builders shared by the interface layouts: placed and stretched elements, sprites, texts,
// cards and the big rounded buttons, in one bright palette.
//
// The look: cream cards with soft drop shadows on a dimmed world, a coloured ribbon for a
// card's title, chunky buttons (a darker lip under a glossy face) that sink when pressed and
// turn grey while they cannot be used, and solid night-blue pills behind counters over the
// world (see-through ones let the sea or grass wash out their text). Sprite names are the
// renderer's built-in shapes.

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/UI.h"

namespace content::layout {

namespace sprite {
inline constexpr const char* kRounded = "Rounded";
inline constexpr const char* kRoundedSmall = "RoundedSmall";
inline constexpr const char* kPill = "Pill";
inline constexpr const char* kCircle = "Circle";
inline constexpr const char* kRing = "Ring";
inline constexpr const char* kSoftCircle = "SoftCircle";
inline constexpr const char* kShadow = "Shadow";
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kStar = "Star";
inline constexpr const char* kGradient = "Gradient";
inline constexpr const char* kBarBack = "BarBack";
inline constexpr const char* kBarFill = "BarFill";
}  // namespace sprite

namespace palette {
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kClear{1.0f, 1.0f, 1.0f, 0.0f};
inline constexpr glm::vec4 kInk{0.17f, 0.20f, 0.30f, 1.0f};      // text on cards
inline constexpr glm::vec4 kSoftInk{0.36f, 0.38f, 0.46f, 1.0f};  // secondary text
inline constexpr glm::vec4 kCard{1.0f, 0.98f, 0.93f, 1.0f};
inline constexpr glm::vec4 kCardInset{0.95f, 0.91f, 0.82f, 1.0f};  // wells on a card
inline constexpr glm::vec4 kBackdrop{0.02f, 0.07f, 0.16f, 0.62f};
inline constexpr glm::vec4 kNightPill{0.06f, 0.17f, 0.34f, 1.0f};  // pills over the world
inline constexpr glm::vec4 kShadowTint{0.0f, 0.05f, 0.12f, 0.38f};
inline constexpr glm::vec4 kTextShadow{0.0f, 0.06f, 0.16f, 0.55f};
inline constexpr glm::vec4 kGreen{0.36f, 0.80f, 0.24f, 1.0f};
inline constexpr glm::vec4 kGreenDark{0.20f, 0.56f, 0.14f, 1.0f};
inline constexpr glm::vec4 kGreenInk{0.13f, 0.45f, 0.09f, 1.0f};  // green text on a card
inline constexpr glm::vec4 kOrange{1.0f, 0.64f, 0.12f, 1.0f};
inline constexpr glm::vec4 kOrangeDark{0.86f, 0.42f, 0.04f, 1.0f};
inline constexpr glm::vec4 kOrangeInk{0.62f, 0.28f, 0.0f, 1.0f};  // orange text on a card
inline constexpr glm::vec4 kBlue{0.22f, 0.62f, 1.0f, 1.0f};
inline constexpr glm::vec4 kBlueDark{0.10f, 0.38f, 0.80f, 1.0f};
inline constexpr glm::vec4 kRed{0.96f, 0.32f, 0.30f, 1.0f};
inline constexpr glm::vec4 kRedDark{0.74f, 0.14f, 0.18f, 1.0f};
inline constexpr glm::vec4 kPurple{0.64f, 0.42f, 0.98f, 1.0f};
inline constexpr glm::vec4 kPurpleDark{0.42f, 0.24f, 0.78f, 1.0f};
inline constexpr glm::vec4 kPink{1.0f, 0.40f, 0.66f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.82f, 0.20f, 1.0f};
inline constexpr glm::vec4 kGoldDark{0.86f, 0.58f, 0.06f, 1.0f};
inline constexpr glm::vec4 kSlate{0.36f, 0.46f, 0.64f, 1.0f};
inline constexpr glm::vec4 kSlateDark{0.22f, 0.30f, 0.46f, 1.0f};
inline constexpr glm::vec4 kGrey{0.74f, 0.76f, 0.80f, 1.0f};
inline constexpr glm::vec4 kGreyDark{0.55f, 0.57f, 0.63f, 1.0f};
inline constexpr glm::vec4 kSky{0.62f, 0.86f, 1.0f, 1.0f};
inline constexpr glm::vec4 kTrack{0.86f, 0.82f, 0.74f, 1.0f};  // empty bars on a card
}  // namespace palette

// A button's colours and shape: the face, the lip under it and the sprite of both.
struct ButtonStyle {
    glm::vec4 face;
    glm::vec4 lip;
    const char* shape = sprite::kRounded;
};
inline constexpr ButtonStyle kGreenButton{palette::kGreen, palette::kGreenDark};
inline constexpr ButtonStyle kOrangeButton{palette::kOrange, palette::kOrangeDark};
inline constexpr ButtonStyle kBlueButton{palette::kBlue, palette::kBlueDark};
inline constexpr ButtonStyle kRedButton{palette::kRed, palette::kRedDark};
inline constexpr ButtonStyle kPurpleButton{palette::kPurple, palette::kPurpleDark};
inline constexpr ButtonStyle kGoldButton{palette::kGold, palette::kGoldDark};
inline constexpr ButtonStyle kSlateButton{palette::kSlate, palette::kSlateDark};

// A centre-anchored element at `position` (canvas units from the parent's centre).
engine::RectTransform& Element(const std::string& name, engine::RectTransform& parent,
                               glm::vec2 position, glm::vec2 size);

// An element covering its whole parent.
engine::RectTransform& Stretch(const std::string& name, engine::RectTransform& parent);

// A plain coloured image; `takesPointer` decides whether it counts as "over the interface".
engine::Image& AddImage(engine::RectTransform& rect, glm::vec4 color, bool takesPointer);

// An image of a built-in sprite, nine-sliced where the sprite allows it.
engine::Image& AddSprite(engine::RectTransform& rect, const char* sprite, glm::vec4 color,
                         bool takesPointer = false);
// A new element showing a sprite; it never takes the pointer.
engine::Image& Sprite(const std::string& name, engine::RectTransform& parent, glm::vec2 position,
                      glm::vec2 size, const char* sprite, glm::vec4 color = palette::kWhite);
// A soft shadow under a `size` box centred at `position`, dropped a little.
engine::Image& DropShadow(engine::RectTransform& parent, glm::vec2 position, glm::vec2 size,
                          float drop = 12.0f, float alpha = palette::kShadowTint.a);

// A bold centred text; labels never take the pointer (the control under them does).
engine::Text& AddText(engine::RectTransform& rect, const std::string& text, int fontSize,
                      glm::vec4 color = palette::kWhite, bool bold = true);
engine::Text& Label(const std::string& name, engine::RectTransform& parent, glm::vec2 position,
                    glm::vec2 size, const std::string& text, int fontSize,
                    glm::vec4 color = palette::kWhite, bool bold = true);
// A text filling its parent.
engine::Text& FillLabel(const std::string& name, engine::RectTransform& parent,
                        const std::string& text, int fontSize, glm::vec4 color = palette::kWhite);
// A soft dark edge around light text over the world or over a coloured face.
engine::Text& Outlined(engine::Text& text, float width = 3.0f);

// A chunky rounded button named `name` (its own image is the hit area, exactly `size`), with
// its caption (none when empty). The face is the tinted graphic; content goes on ButtonFace.
engine::Button& MakeButton(const std::string& name, engine::RectTransform& parent,
                           glm::vec2 position, glm::vec2 size, const ButtonStyle& style,
                           const std::string& caption, int fontSize, std::function<void()> onClick);
// The face of a button made by MakeButton: it sinks with the press, so put labels on it.
engine::RectTransform& ButtonFace(engine::Button& button);

// A cream card with a drop shadow, taking the pointer so taps stop at it.
engine::RectTransform& Card(const std::string& name, engine::RectTransform& parent,
                            glm::vec2 position, glm::vec2 size);
// A coloured title ribbon across a card's top edge.
engine::Text& TitleRibbon(engine::RectTransform& card, const std::string& title,
                          glm::vec4 color = palette::kGreen, float width = 0.0f);

// A horizontal bar: a track on `rect` and the fill (returned, starting empty) over it.
engine::Image& Bar(engine::RectTransform& rect, const std::string& fillName, glm::vec4 track,
                   glm::vec4 fill, float inset = 5.0f);

// A gold coin icon.
engine::Image& CoinIcon(const std::string& name, engine::RectTransform& parent, glm::vec2 position,
                        float size);

// A slow breathing scale on an icon, so a popup feels alive.
void Breathe(engine::GameObject& go);

}  // namespace content::layout
