/*
 * Draws small pictures for the UI by stacking tinted sprites and text glyphs. Each icon makes a
 * square group at the given spot and places its pieces from the group's centre, y upwards; most
 * take a size and express every offset as a fraction of it, while Glyph and Phone are fixed at 100
 * units. Later pieces draw over earlier ones, so the order of the calls is the layering and must
 * be kept. SunnyScene is the exception: it fills its parent directly, without a group, and reuses
 * Island for its foreground.
 */
#include "content/ui/Icons.h"

#include "content/ui/LayoutKit.h"

namespace content::icons {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

constexpr vec4 kDarkLine{0.20f, 0.16f, 0.22f, 1.0f};

// The icon's own group, so it comes and goes (and scales) as one.
RectTransform& Group(const std::string& name, RectTransform& parent, vec2 at, float size) {
    // The size only sets the group's square; it does not scale the children, so callers multiply
    // their own offsets and sizes by it.
    return Element(name, parent, at, vec2(size));
}

}  // namespace

void Gift(RectTransform& parent, vec2 at, float size) {
    RectTransform& g = Group("Gift", parent, at, size);
    const float s = size;
    const vec4 red{0.94f, 0.26f, 0.36f, 1.0f}, dark{0.76f, 0.14f, 0.26f, 1.0f};
    Sprite("Box", g, {0.0f, -0.14f * s}, {0.74f * s, 0.56f * s}, sprite::kRoundedSmall, red);
    Sprite("Lid", g, {0.0f, 0.16f * s}, {0.88f * s, 0.2f * s}, sprite::kRoundedSmall, dark);
    // Runs from the foot of the box (-0.42) to just above the lid (0.30 against 0.26), so it has
    // to come after both to cross them.
    Sprite("Ribbon", g, {0.0f, -0.06f * s}, {0.16f * s, 0.72f * s}, sprite::kRoundedSmall,
           palette::kGold);
    Sprite("BowL", g, {-0.14f * s, 0.32f * s}, {0.24f * s, 0.2f * s}, sprite::kCircle,
           palette::kGold);
    Sprite("BowR", g, {0.14f * s, 0.32f * s}, {0.24f * s, 0.2f * s}, sprite::kCircle,
           palette::kGold);
    // Last, to cover the gap between the loops: they end at -0.02 and 0.02, and the knot spans
    // -0.06 to 0.06.
    Sprite("Knot", g, {0.0f, 0.29f * s}, {0.12f * s, 0.12f * s}, sprite::kCircle,
           palette::kGoldDark);
}

void Double(RectTransform& parent, vec2 at, float size) {
    RectTransform& g = Group("Double", parent, at, size);
    // Same diameter as the disc but 4% lower, so only a thin darker crescent shows beneath it,
    // like the edge of a thick coin.
    Sprite("Rim", g, {0.0f, -0.04f * size}, vec2(0.92f * size), sprite::kCircle,
           palette::kGoldDark);
    Sprite("Disc", g, {0.0f, 0.0f}, vec2(0.92f * size), sprite::kCircle, palette::kGold);
    // The cast drops the fraction of the font size: an icon of size 90 gives 37.8, so 37.
    Label("Text", g, {0.0f, 0.0f}, vec2(size), "x2", static_cast<int>(size * 0.42f),
          {0.55f, 0.20f, 0.01f, 1.0f});
}

void Balloon(RectTransform& parent, vec2 at, float size) {
    RectTransform& g = Group("Balloon", parent, at, size);
    const float s = size;
    // Drawn before the body, which hides the string's upper end: the string reaches up to -0.12
    // and the body starts at -0.19.
    Sprite("String", g, {0.0f, -0.3f * s}, {0.03f * s, 0.36f * s}, "", kDarkLine);
    Sprite("Knot", g, {0.0f, -0.1f * s}, {0.1f * s, 0.08f * s}, sprite::kCircle,
           {0.78f, 0.16f, 0.16f, 1.0f});
    Sprite("Body", g, {0.0f, 0.16f * s}, {0.62f * s, 0.7f * s}, sprite::kCircle,
           {0.96f, 0.28f, 0.26f, 1.0f});
    Sprite("Shine", g, {-0.12f * s, 0.3f * s}, {0.16f * s, 0.2f * s}, sprite::kCircle,
           {1.0f, 1.0f, 1.0f, 0.55f});
}

void Glyph(RectTransform& parent, vec2 at, const std::string& glyph, vec4 color) {
    // Phone uses the same group name and disc, so both kinds of icon have the same outline and can
    // stand side by side.
    RectTransform& g = Group("Icon", parent, at, 100.0f);
    Sprite("Disc", g, {0.0f, 0.0f}, {100.0f, 100.0f}, sprite::kCircle, palette::kWhite);
    Label("Glyph", g, {0.0f, 2.0f}, {100.0f, 100.0f}, glyph, 60, color);
}

void Phone(RectTransform& parent, vec2 at, vec4 color) {
    RectTransform& g = Group("Icon", parent, at, 100.0f);
    Sprite("Disc", g, {0.0f, 0.0f}, {100.0f, 100.0f}, sprite::kCircle, palette::kWhite);
    Sprite("Body", g, {0.0f, 0.0f}, {36.0f, 60.0f}, sprite::kRoundedSmall, color);
    // Set 3 units above the middle of the body, which leaves a border of 7 above the screen and 13
    // below it.
    Sprite("Screen", g, {0.0f, 3.0f}, {26.0f, 40.0f}, "", palette::kWhite);
    // Mirrored buzz bars, shorter further out. The outer pair ends 43 units from the centre,
    // inside the disc's radius of 50.
    for (float side : {-1.0f, 1.0f}) {
        Sprite("Buzz", g, {side * 30.0f, 0.0f}, {6.0f, 26.0f}, sprite::kPill, color);
        Sprite("Buzz", g, {side * 40.0f, 0.0f}, {6.0f, 16.0f}, sprite::kPill, color);
    }
}

void Castle(RectTransform& parent, vec2 at, float size) {
    RectTransform& g = Group("Castle", parent, at, size);
    const float s = size;
    const vec4 stone{0.93f, 0.90f, 0.84f, 1.0f}, shade{0.76f, 0.72f, 0.66f, 1.0f};
    const vec4 roof{0.90f, 0.24f, 0.22f, 1.0f};
    Sprite("Shadow", g, {0.0f, -0.36f * s}, {0.9f * s, 0.2f * s}, sprite::kSoftCircle,
           {0.0f, 0.05f, 0.12f, 0.4f});
    Sprite("Hill", g, {0.0f, -0.36f * s}, {0.86f * s, 0.16f * s}, sprite::kCircle,
           {0.42f, 0.78f, 0.28f, 1.0f});
    // The towers go in before the keep, whose sides at 0.22 overlap their inner edges at 0.18, so
    // no gap opens between them.
    for (float side : {-1.0f, 1.0f}) {
        Sprite("Tower", g, {side * 0.28f * s, -0.04f * s}, {0.2f * s, 0.56f * s},
               sprite::kRoundedSmall, shade);
        // The roofs are triangle glyphs, so their drawn size follows the font size and not just
        // the label's box.
        Label("Roof", g, {side * 0.28f * s, 0.33f * s}, {0.3f * s, 0.26f * s}, "\u25B2",
              static_cast<int>(0.3f * s), roof);
    }
    Sprite("Keep", g, {0.0f, -0.1f * s}, {0.44f * s, 0.44f * s}, sprite::kRoundedSmall, stone);
    Label("KeepRoof", g, {0.0f, 0.22f * s}, {0.5f * s, 0.3f * s}, "\u25B2",
          static_cast<int>(0.42f * s), roof);
    Sprite("Door", g, {0.0f, -0.22f * s}, {0.14f * s, 0.2f * s}, sprite::kRoundedSmall,
           {0.45f, 0.28f, 0.16f, 1.0f});
    // Pole and flag both top out at 0.54, slightly outside the group's half size of 0.5: at size
    // 100 they rise 4 units above its box.
    Sprite("Pole", g, {0.0f, 0.46f * s}, {0.02f * s, 0.16f * s}, "", kDarkLine);
    Sprite("Flag", g, {0.06f * s, 0.5f * s}, {0.12f * s, 0.08f * s}, "", roof);
}

void Island(RectTransform& parent, vec2 at, float size) {
    RectTransform& g = Group("Island", parent, at, size);
    const float s = size;
    // Water, lagoon, sand and grass are ever smaller ellipses, each leaving a rim of the one
    // before it; drawn in another order the larger would hide the smaller.
    Sprite("Water", g, {0.0f, -0.21f * s}, {1.0f * s, 0.42f * s}, sprite::kCircle,
           {0.30f, 0.72f, 0.96f, 1.0f});
    Sprite("Lagoon", g, {0.0f, -0.2f * s}, {0.92f * s, 0.36f * s}, sprite::kCircle,
           {0.48f, 0.90f, 0.96f, 1.0f});
    Sprite("Sand", g, {0.0f, -0.2f * s}, {0.8f * s, 0.3f * s}, sprite::kCircle,
           {0.99f, 0.88f, 0.60f, 1.0f});
    Sprite("Grass", g, {0.0f, -0.17f * s}, {0.62f * s, 0.2f * s}, sprite::kCircle,
           {0.42f, 0.78f, 0.28f, 1.0f});
    // The foot (-0.12) stands below the top of the grass (-0.07) and the crown covers the upper
    // end, so the trunk shows no loose ends.
    Sprite("Trunk", g, {0.0f, 0.0f}, {0.06f * s, 0.24f * s}, sprite::kRoundedSmall,
           {0.50f, 0.33f, 0.20f, 1.0f});
    Sprite("Crown", g, {0.0f, 0.17f * s}, {0.34f * s, 0.3f * s}, sprite::kCircle,
           {0.27f, 0.66f, 0.22f, 1.0f});
    Sprite("CrownLight", g, {-0.05f * s, 0.21f * s}, {0.16f * s, 0.13f * s}, sprite::kCircle,
           {0.45f, 0.82f, 0.34f, 1.0f});
    Label("Sparkle", g, {0.3f * s, 0.28f * s}, vec2(0.2f * s), "\u2605",
          static_cast<int>(0.16f * s), palette::kGold);
}

void CoinShower(RectTransform& parent, vec2 at, float size) {
    RectTransform& g = Group("CoinShower", parent, at, size);
    const float s = size;
    // One trail above each coin, at the same three x positions as the coins below; move them
    // together.
    for (float x : {-0.32f, 0.0f, 0.32f})
        Sprite("Trail", g, {x * s, 0.34f * s}, {0.05f * s, 0.22f * s}, sprite::kPill,
               {1.0f, 1.0f, 1.0f, 0.8f});
    CoinIcon("Coin", g, {-0.32f * s, 0.02f * s}, 0.4f * s);
    CoinIcon("Coin", g, {0.32f * s, 0.08f * s}, 0.36f * s);
    // The largest coin comes last and so lies in front of the other two.
    CoinIcon("Coin", g, {0.0f, -0.16f * s}, 0.5f * s);
}

void Grower(RectTransform& parent, vec2 at, float size) {
    RectTransform& g = Group("Grower", parent, at, size);
    const float s = size;
    Sprite("Shadow", g, {0.0f, -0.06f * s}, vec2(1.1f * s), sprite::kSoftCircle,
           {0.0f, 0.05f, 0.12f, 0.4f});
    // The sprout is drawn before the head, so the white outline, reaching up to 0.46, hides the
    // stem's lower end at 0.4. The leaves rise to about 0.7, well outside the group's box: at size
    // 100, some 20 units above it.
    Sprite("Stem", g, {0.0f, 0.5f * s}, {0.05f * s, 0.2f * s}, sprite::kRoundedSmall,
           {0.30f, 0.60f, 0.20f, 1.0f});
    Sprite("LeafL", g, {-0.1f * s, 0.6f * s}, {0.22f * s, 0.13f * s}, sprite::kCircle,
           palette::kGreen);
    Sprite("LeafR", g, {0.1f * s, 0.64f * s}, {0.22f * s, 0.13f * s}, sprite::kCircle,
           palette::kGreen);
    // The white disc is 0.92 across and the face 0.84, which leaves a ring 0.04 wide around the
    // face.
    Sprite("Outline", g, {0.0f, 0.0f}, vec2(0.92f * s), sprite::kCircle, palette::kWhite);
    Sprite("Face", g, {0.0f, 0.0f}, vec2(0.84f * s), sprite::kCircle, {0.99f, 0.82f, 0.64f, 1.0f});
    Sprite("CheekL", g, {-0.24f * s, -0.08f * s}, vec2(0.2f * s), sprite::kSoftCircle,
           {1.0f, 0.45f, 0.50f, 0.6f});
    Sprite("CheekR", g, {0.24f * s, -0.08f * s}, vec2(0.2f * s), sprite::kSoftCircle,
           {1.0f, 0.45f, 0.50f, 0.6f});
    Sprite("EyeL", g, {-0.14f * s, 0.06f * s}, {0.09f * s, 0.12f * s}, sprite::kCircle, kDarkLine);
    Sprite("EyeR", g, {0.14f * s, 0.06f * s}, {0.09f * s, 0.12f * s}, sprite::kCircle, kDarkLine);
    Sprite("Mouth", g, {0.0f, -0.16f * s}, {0.18f * s, 0.08f * s}, sprite::kPill,
           {0.62f, 0.18f, 0.22f, 1.0f});
}

// `horizon` is a fraction of the parent's height, while `islandsY` is in units from its centre.
// Neither is derived from the other, so the caller has to pick a pair that puts the islands on the
// sea.
void SunnyScene(RectTransform& parent, float horizon, float islandsY) {
    const glm::vec4 sky{0.39f, 0.75f, 0.99f, 1.0f};
    // A parent that already has an image is recoloured as the sky; otherwise a backdrop is added
    // first, behind everything that follows.
    if (auto* image = parent.gameObject().GetComponent<engine::Image>())
        image->color = sky;
    else
        AddImage(Stretch("Backdrop", parent), sky, false);
    // Haze and sea meet exactly at the horizon, since one's lower anchor is the other's upper.
    RectTransform& haze = Stretch("Haze", parent);
    haze.SetAnchors({0.0f, horizon}, {1.0f, 1.0f});
    AddSprite(haze, sprite::kGradient, {1.0f, 1.0f, 1.0f, 0.48f});
    RectTransform& sea = Stretch("Sea", parent);
    sea.SetAnchors({0.0f, 0.0f}, {1.0f, horizon});
    AddImage(sea, {0.15f, 0.51f, 0.86f, 1.0f}, false);
    RectTransform& shallows = Stretch("Shallows", sea);
    // Anchored inside the sea, as its top quarter: with the horizon at 0.4 it covers 0.3 to 0.4 of
    // the parent's height.
    shallows.SetAnchors({0.0f, 0.75f}, {1.0f, 1.0f});
    AddImage(shallows, {0.36f, 0.80f, 0.95f, 0.6f}, false);
    Sprite("SunGlow", parent, {310.0f, 660.0f}, {470.0f, 470.0f}, sprite::kSoftCircle,
           {1.0f, 0.95f, 0.60f, 0.9f});
    Sprite("Sun", parent, {310.0f, 660.0f}, {180.0f, 180.0f}, sprite::kCircle,
           {1.0f, 0.92f, 0.49f, 1.0f});
    // x and y place the cloud and z scales it, including the offset of its round puff: at 0.7 the
    // pill is 217 wide and the puff sits 22.4 left and 29.4 up.
    for (const glm::vec3& c : {glm::vec3(-310.0f, 580.0f, 1.0f), glm::vec3(-50.0f, 740.0f, 0.7f),
                               glm::vec3(370.0f, 405.0f, 0.8f)}) {
        Sprite("Cloud", parent, {c.x, c.y}, vec2(310.0f, 93.0f) * c.z, sprite::kPill,
               {1.0f, 1.0f, 1.0f, 0.91f});
        Sprite("Cloud", parent, {c.x - 32.0f * c.z, c.y + 42.0f * c.z}, vec2(155.0f) * c.z,
               sprite::kCircle, {1.0f, 1.0f, 1.0f, 0.91f});
    }
    // The larger island sits 50 units below `islandsY` and the smaller one 50 above, which makes
    // the second look further away.
    Island(parent, {-240.0f, islandsY - 50.0f}, 400.0f);
    Island(parent, {265.0f, islandsY + 50.0f}, 270.0f);
}

}  // namespace content::icons
