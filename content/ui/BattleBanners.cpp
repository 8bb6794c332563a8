#include "content/ui/BattleBanners.h"

#include <cmath>
#include <string>

#include "content/ui/LayoutKit.h"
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
                      const float p = std::fmin(t / 0.45f, 1.0f);
                      const float s = 1.0f + 0.25f * std::sin(p * 3.1415927f) * (1.0f - p) -
                                      0.4f * (1.0f - p) * (1.0f - p);
                      o.transform().SetLocalScale({s, s, 1.0f});
                  }});
    anim.playAutomatically = true;
}

// Over the island's lawn, below the castle: the fight and the castle's fall stay in view
// above it. Banners take no taps.
engine::GameObject& Banner(const std::string& name, RectTransform& canvas, const std::string& title,
                           const std::string& line, vec4 ribbon, vec4 ribbonDark, const char* glyph,
                           vec4 glyphColor) {
    RectTransform& root = Element(name, canvas, {0.0f, -180.0f}, {960.0f, 360.0f});
    Sprite("Glow", root, {0.0f, 10.0f}, {1000.0f, 420.0f}, sprite::kSoftCircle,
           {ribbon.r, ribbon.g, ribbon.b, 0.45f});
    DropShadow(root, {0.0f, 40.0f}, {820.0f, 190.0f}, 12.0f, 0.45f);
    RectTransform& lip = Element("Lip", root, {0.0f, 32.0f}, {820.0f, 190.0f});
    AddSprite(lip, sprite::kPill, ribbonDark);
    RectTransform& face = Element("Ribbon", root, {0.0f, 42.0f}, {820.0f, 180.0f});
    AddSprite(face, sprite::kPill, ribbon);
    RectTransform& shine = Stretch("Shine", face);
    shine.SetAnchors({0.0f, 0.55f}, {1.0f, 1.0f});
    shine.SetOffsetMin({40.0f, 0.0f});
    shine.SetOffsetMax({-40.0f, -12.0f});
    AddSprite(shine, sprite::kPill, {1.0f, 1.0f, 1.0f, 0.25f});
    Outlined(Label("Title", face, {0.0f, 4.0f}, {640.0f, 170.0f}, title, 112), 6.0f);
    for (float side : {-1.0f, 1.0f})
        Outlined(
            Label("Mark", face, {side * 330.0f, 4.0f}, {110.0f, 110.0f}, glyph, 84, glyphColor),
            4.0f);
    RectTransform& well = Element("Line", root, {0.0f, -108.0f}, {700.0f, 84.0f});
    AddSprite(well, sprite::kPill, palette::kGlass);
    Outlined(FillLabel("Label", well, line, 46), 2.0f);
    PopIn(root.gameObject());
    root.gameObject().SetActive(false);
    return root.gameObject();
}

}  // namespace

void BuildBattleBanners(engine::Canvas& canvas, game::LevelManager& levels) {
    RectTransform& root = *canvas.rectTransform();
    levels.victoryBanner = &Banner("victoryBanner", root, "Victory!", "The castle falls!",
                                   palette::kGold, palette::kGoldDark, "\u2605", palette::kWhite);
    levels.defeatBanner =
        &Banner("defeatBanner", root, "Defeat", "Level up and fight again!", palette::kRed,
                palette::kRedDark, "\u2715", {1.0f, 0.86f, 0.80f, 1.0f});
}

}  // namespace content
