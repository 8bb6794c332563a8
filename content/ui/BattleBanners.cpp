/*
 * Builds the two end-of-battle banners from one shared part table, filled in with the strings and
 * colours of a BannerLook. For each look the table is expanded under the canvas, the root gets its
 * pop-in clip and is switched off, and a pointer to it goes to the LevelManager. Nothing here
 * shows a banner: that is left to whoever holds those pointers.
 */
#include "content/ui/BattleBanners.h"

#include <array>
#include <cmath>
#include <string>

#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "engine/anim/Animation.h"

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

// Pops in with a small overshoot each time it is shown.
void PopIn(engine::GameObject& go) {
    auto& anim = go.AddComponent<engine::Animation>();
    anim.AddClip({"PopIn", 0.45f, engine::WrapMode::Once, [](engine::GameObject& o, float t) {
                      // Clamped so that a time past the clip's length holds the end pose; beyond 1
                      // the terms below would move the scale off 1 again.
                      const float p = std::fmin(t / 0.45f, 1.0f);
                      // Starts at 1 - 0.4 = 0.6, is already past full size halfway (1 + 0.125 -
                      // 0.1 = 1.025), and ends at 1 because both extra terms carry a factor (1 -
                      // p).
                      const float s = 1.0f + 0.25f * std::sin(p * 3.1415927f) * (1.0f - p) -
                                      0.4f * (1.0f - p) * (1.0f - p);
                      o.transform().SetLocalScale({s, s, 1.0f});
                  }});
    anim.playAutomatically = true;
}

// What tells one banner from the other.
struct BannerLook {
    const char* name;
    const char* title;
    const char* line;
    // Also tints the glow, with alpha 0.45 in place of its own.
    vec4 ribbon;
    vec4 ribbonDark;
    const char* glyph;  // on both ends of the ribbon
    vec4 glyphColor;
};

// Over the island's lawn, below the castle: the fight and the castle's fall stay in view
// above it. Banners take no taps.
// clang-format off
enum BannerPart : int {
    // Parents come before their children, and siblings run from back to front.
    kBanner, kGlow, kShade, kLip, kRibbon, kShine, kTitle, kMarkLeft, kMarkRight, kLine, kLineText,
};
constexpr std::array<Part, 11> BannerParts(const BannerLook& b) {
    // The lip spans y -63 to 127 (32 ± 95) and the ribbon -48 to 132 (42 ± 90), so 15 units of the
    // darker lip show below the ribbon. Change their positions or heights together to keep that
    // edge.
    return {{
        {kBanner, b.name, kElement, kRootPart, {0, -180}, {960, 360}},
        {kGlow, "Glow", kElement, kBanner, {0, 10}, {1000, 420},
         {.sprite = sprite::kSoftCircle, .color = {b.ribbon.x, b.ribbon.y, b.ribbon.z, 0.45f}}},
        {kShade, "Shadow", kShadow, kBanner, {0, 40}, {820, 190}, {.drop = 12, .alpha = 0.45f}},
        {kLip, "Lip", kElement, kBanner, {0, 32}, {820, 190},
         {.sprite = sprite::kPill, .color = b.ribbonDark}},
        {kRibbon, "Ribbon", kElement, kBanner, {0, 42}, {820, 180},
         {.sprite = sprite::kPill, .color = b.ribbon}},
        {kShine, "Shine", kInset, kRibbon, {40, 0}, {-40, -12},
         {.sprite = sprite::kPill, .color = {1.0f, 1.0f, 1.0f, 0.25f},
          .anchors = {0, 0.55f, 1, 1}}},
        {kTitle, "Title", kElement, kRibbon, {0, 4}, {640, 170},
         {.text = b.title, .fontSize = 112, .outline = 6}},
        {kMarkLeft, "Mark", kElement, kRibbon, {-330, 4}, {110, 110},
         {.text = b.glyph, .fontSize = 84, .ink = b.glyphColor, .outline = 4}},
        {kMarkRight, "Mark", kElement, kRibbon, {330, 4}, {110, 110},
         {.text = b.glyph, .fontSize = 84, .ink = b.glyphColor, .outline = 4}},
        {kLine, "Line", kElement, kBanner, {0, -108}, {700, 84},
         {.sprite = sprite::kPill, .color = palette::kNightPill}},
        {kLineText, "Label", kStretch, kLine, {}, {}, {.text = b.line, .fontSize = 46, .outline = 3}},
    }};
}
// clang-format on

constexpr BannerLook kVictory{"victoryBanner",    "Victory!", "The castle falls!", palette::kGold,
                              palette::kGoldDark, "\u2605",   palette::kWhite};
constexpr BannerLook kDefeat{
    "defeatBanner",    "Defeat", "Level up and fight again!", palette::kRed,
    palette::kRedDark, "\u2715", {1.0f, 0.86f, 0.80f, 1.0f}};

engine::GameObject& Banner(const BannerLook& look, RectTransform& canvas) {
    const auto table = BannerParts(look);
    Parts parts(table, canvas);
    engine::GameObject& root = parts.All().Object(kBanner);
    PopIn(root);
    root.SetActive(false);
    return root;
}

}  // namespace

void BuildBattleBanners(engine::Canvas& canvas, game::LevelManager& levels) {
    RectTransform& root = *canvas.rectTransform();
    levels.victoryBanner = &Banner(kVictory, root);
    levels.defeatBanner = &Banner(kDefeat, root);
}

}  // namespace content
