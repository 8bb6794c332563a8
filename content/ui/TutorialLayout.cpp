#include "content/ui/TutorialLayout.h"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "content/ui/CanvasLayers.h"
#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/tutorial/IntroCutscene.h"
#include "game/world/CameraDebugging.h"

// Hints sit on the 1080 x 1920 reference canvas, positions from its centre, y up, over the
// controls they point at. A hint never takes the pointer, except the closing hint of the first
// part, which is a "tap to continue" card that keeps the tap from the islands behind it. Hints
// draw over the menus and the head-up display but under the popups and their dim, except the
// hints that point into a popup (and the introduction), which draw over the popups. The hints at
// the upgrade button are placed from the canvas's bottom edge, as the button is.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using namespace layout;

constexpr vec4 kBubble{1.0f, 0.98f, 0.93f, 1.0f};
constexpr vec4 kPointerGold{1.0f, 0.84f, 0.20f, 1.0f};
constexpr vec4 kPointerInk{0.45f, 0.22f, 0.0f, 1.0f};

// A gentle bob by up to `by`, so a hint catches the eye without moving its anchor.
void Bob(engine::GameObject& go, vec3 by) {
    const vec3 base = go.transform().localPosition();
    auto& anim = go.AddComponent<engine::Animation>();
    anim.AddClip({"Bob", 0.9f, engine::WrapMode::Loop, [base, by](engine::GameObject& o, float t) {
                      const float k = 0.5f - 0.5f * std::cos(t / 0.9f * 6.2831853f);
                      o.transform().SetLocalPosition(base + by * k);
                  }});
    anim.playAutomatically = true;
}

// Where a hint's arrow points from its card.
enum class Arrow { Down, Up, Left, Right };

// A speech card with a message and an arrow that bobs towards what to press; hidden until its
// state shows it. `arrowX` moves a down or up arrow along the card's edge; `anchors` (min x, y,
// max x, y on the parent) are where `at` is measured from, the parent's centre by default.
// clang-format off
enum HintPart : int { kHint, kHintShadow, kHintCard, kHintLabel, kHintArrow };
struct HintTable {
    std::array<Part, 5> parts;
    vec3 bob;  // the arrow's bob
};
constexpr HintTable HintParts(const char* name, vec2 at, vec2 size, const char* text, Arrow arrow,
                              float arrowX = 0.0f, vec4 anchors = Look{}.anchors) {
    const bool down = arrow == Arrow::Down, up = arrow == Arrow::Up, left = arrow == Arrow::Left;
    const vec2 arrowAt = down   ? vec2(arrowX, -size.y * 0.5f - 34.0f)
                         : up   ? vec2(arrowX, size.y * 0.5f + 34.0f)
                         : left ? vec2(-size.x * 0.5f - 34.0f, 0.0f)
                                : vec2(size.x * 0.5f + 34.0f, 0.0f);
    const vec3 bob = down ? vec3(0, -16, 0) : up ? vec3(0, 16, 0) : left ? vec3(-16, 0, 0)
                                                                          : vec3(16, 0, 0);
    return {{{
        {kHint, name, kElement, kRootPart, at, size, {.anchors = anchors}},
        {kHintShadow, "Shadow", kShadow, kHint, {0, 0}, size, {.drop = 10, .alpha = 0.4f}},
        {kHintCard, "Card", kStretch, kHint, {}, {},
         {.sprite = sprite::kRounded, .color = kBubble}},
        {kHintLabel, "Label", kElement, kHint, {0, 0}, {size.x - 40, size.y - 16},
         {.text = text, .fontSize = 46, .ink = palette::kInk}},
        {kHintArrow, "Arrow", kElement, kHint, arrowAt, {80, 70},
         {.text = down ? "\u25BC" : up ? "\u25B2" : left ? "\u25C0" : "\u25B6", .fontSize = 60,
          .ink = kPointerGold, .outline = 3}},
    }}, bob};
}

// The upgrade screen's UPGRADE button, where its layout puts it: the screen's bottom panel
// stands on the canvas's bottom edge whatever the screen's shape, so the button keeps its place
// from the bottom centre (a taller screen only adds sky above the panel). The hints that point
// at it are anchored there too; the tutorial's tests check that their arrows end on it.
constexpr vec4 kBottomCentre{0.5f, 0.0f, 0.5f, 0.0f};
constexpr vec2 kUpgradeButtonAt{120, 190};
constexpr vec2 kUpgradeButtonSize{620, 220};
// The first one sits on the panel right over the button, whose other rows are hidden then; its
// arrow's tip touches the button's top edge.
constexpr vec2 kUpgradePlantHintSize{660, 130};
constexpr HintTable kUpgradePlantHint =
    HintParts("upgradePlantHint",
              {kUpgradeButtonAt.x, kUpgradeButtonAt.y + kUpgradeButtonSize.y * 0.5f + 40 +
                                       kUpgradePlantHintSize.y * 0.5f},
              kUpgradePlantHintSize, "Tap UPGRADE: this one is free!", Arrow::Down, 0,
              kBottomCentre);
// The second one comes with the income and range rows over the button: it stands beside the
// button instead, where auto-tap will be, and points right at it.
constexpr vec2 kUpgradePlantLevelHintSize{330, 220};
constexpr HintTable kUpgradePlantLevelHint =
    HintParts("upgradePlantLevelHint",
              {kUpgradeButtonAt.x - kUpgradeButtonSize.x * 0.5f - 10 -
                   kUpgradePlantLevelHintSize.x * 0.5f,
               kUpgradeButtonAt.y},
              kUpgradePlantLevelHintSize, "Upgrade up to the next growth stage", Arrow::Right, 0,
              kBottomCentre);
// The upgrade screen's back button, top left.
constexpr HintTable kBackHint =
    HintParts("backHint", {-90, 640}, {400, 120}, "Back to the map", Arrow::Left);
// The map, and the balloon's popup.
constexpr HintTable kOffersHint =
    HintParts("offersHint", {250, -650}, {420, 110}, "Special offers", Arrow::Down);
// The popups' hints stand under the card's button, their arrows' tips just inside its bottom
// edge (the balloon's button ends 340 below the middle, the battle's 368).
constexpr HintTable kBalloonSelectHint =
    HintParts("balloonSelectHint", {0, -440}, {600, 120}, "Take it: it is free!", Arrow::Up);
constexpr HintTable kShopBuyHint =
    HintParts("shopBuyHint", {300, -290}, {340, 96}, "Buy this tree", Arrow::Down, -50);
// The battle's popup.
constexpr HintTable kBattleFightHint =
    HintParts("battleFightHint", {0, -470}, {520, 120}, "Press Fight!", Arrow::Up);

// A pointer badge over what to tap (moved by the tutorial when it follows a world object): the
// badge floats above the point with a bobbing arrow down to it. Tagged by its name.
enum PointerPart : int {
    kPointer, kPointerBob, kPointerGlow, kPointerArrow, kBadgeShadow, kBadge, kBadgeFace,
    kBadgeLabel,
};
constexpr std::array<Part, 8> PointerParts(const char* text) {
    return {{
        {kPointer, "#", kElement, kRootPart, {0, 0}, {200, 100}},
        {kPointerBob, "Bob", kElement, kPointer, {0, 0}, {200, 100}},
        {kPointerGlow, "Glow", kElement, kPointerBob, {0, 0}, {150, 150},
         {.sprite = sprite::kSoftCircle, .color = {1.0f, 0.95f, 0.60f, 0.7f}}},
        {kPointerArrow, "Arrow", kElement, kPointerBob, {0, 50}, {90, 80},
         {.text = "\u25BC", .fontSize = 76, .ink = kPointerGold, .outline = 4}},
        {kBadgeShadow, "Shadow", kShadow, kPointerBob, {0, 150}, {210, 96},
         {.drop = 8, .alpha = 0.4f}},
        {kBadge, "Badge", kElement, kPointerBob, {0, 150}, {210, 96},
         {.sprite = sprite::kPill, .color = {0.86f, 0.58f, 0.06f, 1.0f}}},
        {kBadgeFace, "Face", kInset, kBadge, {0, 7}, {0, 0},
         {.sprite = sprite::kPill, .color = kPointerGold}},
        {kBadgeLabel, "Label", kElement, kBadgeFace, {0, 0}, {200, 86},
         {.text = text, .fontSize = 52, .ink = kPointerInk}},
    }};
}
constexpr auto kTapPointer = PointerParts("Tap!");
constexpr auto kHerePointer = PointerParts("Here!");

// A full-screen group with a banner (the grower is drawn by code beside its text); its pointer
// is a child, so both go together. The banner sits low on the screen: what the pointer shows
// (a balloon, a castle) is up in the view.
enum GroupPart : int { kGroup, kBanner, kBannerShadow, kBannerCard, kBannerLabel };
constexpr std::array<Part, 5> GroupParts(const char* name, const char* banner) {
    return {{
        {kGroup, name, kStretch, kRootPart},
        {kBanner, "Banner", kElement, kGroup, {0, -530}, {940, 150}},
        {kBannerShadow, "Shadow", kShadow, kBanner, {0, 0}, {940, 150},
         {.drop = 10, .alpha = 0.4f}},
        {kBannerCard, "Card", kStretch, kBanner, {}, {},
         {.sprite = sprite::kRounded, .color = kBubble}},
        {kBannerLabel, "Label", kElement, kBanner, {60, 0}, {780, 140},
         {.text = banner, .fontSize = 50, .ink = palette::kInk}},
    }};
}
constexpr auto kBalloonGroup = GroupParts("balloonHintGroup", "A balloon! Tap it to catch it");
constexpr auto kPlantBuildGroup =
    GroupParts("plantBuildGroup", "Tap an empty spot to plant a tree");
constexpr auto kBattleGroup = GroupParts("battleHintGroup", "Win battles to open new islands");

// The closing card of the first part: over a dim that takes the tap that ends it.
enum EndPart : int { kEnd, kEndCard, kEndMessage, kEndContinue };
constexpr Part kEndHint[] = {
    {kEnd, "upgradePlantEndHint", kStretch, kRootPart, {}, {},
     {.color = palette::kBackdrop, .takesPointer = true, .paint = Paint::Plain}},
    {kEndCard, "Card", kCard, kEnd, {0, 0}, {900, 560}},
    {kEndMessage, "Message", kElement, kEndCard, {0, 20}, {820, 240},
     {.text = "Well done! Tap your trees to upgrade them and your grove will grow.", .fontSize = 50,
      .ink = palette::kInk}},
    {kEndContinue, "Continue", kElement, kEndCard, {0, -200}, {820, 80},
     {.text = "Tap to continue", .fontSize = 44, .ink = palette::kOrangeInk}},
};

// The introduction: a sunny scene (drawn by code) that a tap skips, the title, and the
// grower's speech card with the caption the sequence changes.
enum IntroPart : int { kIntro, kTitle, kSpeech, kCaption, kSkip };
constexpr Part kIntroParts[] = {
    {kIntro, "introCutscene", kStretch, kRootPart, {}, {},
     {.color = palette::kWhite, .takesPointer = true, .paint = Paint::Plain}},
    {kTitle, "Title", kElement, kIntro, {0, 420}, {1000, 200},
     {.text = "Grove Isles", .fontSize = 130, .ink = palette::kWhite, .outline = 6}},
    {kSpeech, "Speech", kCard, kIntro, {0, 40}, {940, 340}},
    {kCaption, "Caption", kElement, kSpeech, {20, 0}, {860, 300},
     {.text = "", .fontSize = 58, .ink = palette::kInk}},
    {kSkip, "Skip", kElement, kIntro, {0, -800}, {900, 80},
     {.text = "Tap to skip", .fontSize = 42, .outline = 3}},
};

// The two layers on the canvas: the hints under the popups, and those over them.
enum LayerPart : int { kHints, kPopupHints };
constexpr Part kLayers[] = {
    {kHints, "TutorialHints", kStretch, kRootPart},
    {kPopupHints, "TutorialPopupHints", kStretch, kRootPart},
};
// clang-format on

engine::GameObject& Hint(const HintTable& hint, RectTransform& parent) {
    Parts parts(hint.parts, parent);
    Bob(parts.All().Object(kHintArrow), hint.bob);
    engine::GameObject& root = parts.Object(kHint);
    root.SetActive(false);
    return root;
}

engine::GameObject& Pointer(std::span<const Part> table, const char* name, RectTransform& parent,
                            vec2 at) {
    Parts parts(table, parent, name, at);
    Bob(parts.All().Object(kPointerBob), {0.0f, 18.0f, 0.0f});
    engine::GameObject& root = parts.Object(kPointer);
    root.SetActive(false);
    return root;
}

RectTransform& Group(std::span<const Part> table, RectTransform& parent) {
    Parts parts(table, parent);
    icons::Grower(parts.To(kBannerCard).Rect(kBanner), {-400.0f, 20.0f}, 130.0f);
    RectTransform& group = parts.All().Rect(kGroup);
    group.gameObject().SetActive(false);
    return group;
}

engine::GameObject& EndHint(RectTransform& parent) {
    Parts parts(kEndHint, parent);
    RectTransform& card = parts.To(kEndCard).Rect(kEndCard);
    card.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
    icons::Grower(card, {0.0f, 260.0f}, 180.0f);
    engine::GameObject& root = parts.All().Object(kEnd);
    root.SetActive(false);
    return root;
}

// `root` is under the popups, `overPopups` over them.
void BuildHints(RectTransform& root, RectTransform& overPopups, game::GameTutorialManager& t) {
    t.upgradePlantHint = &Hint(kUpgradePlantHint, root);
    t.tapPlantHint = &Pointer(kTapPointer, "tapPlantHint", root, {0.0f, 200.0f});
    t.upgradePlantLevelHint = &Hint(kUpgradePlantLevelHint, root);
    t.backHint = &Hint(kBackHint, root);

    t.offersHint = &Hint(kOffersHint, root);
    RectTransform& balloon = Group(kBalloonGroup, root);
    t.balloonHintGroup = &balloon.gameObject();
    t.balloonHint = &Pointer(kTapPointer, "balloonHint", balloon, {0.0f, 0.0f});
    t.balloonSelectHint = &Hint(kBalloonSelectHint, overPopups);
    RectTransform& build = Group(kPlantBuildGroup, root);
    t.plantBuildGroup = &build.gameObject();
    t.plantBuildHint = &Pointer(kHerePointer, "plantBuildHint", build, {0.0f, -260.0f});
    t.shopBuyHint = &Hint(kShopBuyHint, root);
    t.upgradePlantEndHint = &EndHint(root);

    RectTransform& battle = Group(kBattleGroup, root);
    t.battleHintGroup = &battle.gameObject();
    t.battleHint = &Pointer(kTapPointer, "battleHint", battle, {0.0f, 0.0f});
    t.battleFightHint = &Hint(kBattleFightHint, overPopups);
}

void BuildIntro(RectTransform& root, game::GameTutorialManager& t) {
    Parts parts(kIntroParts, root);
    RectTransform& panel = parts.To(kIntro).Rect(kIntro);
    icons::SunnyScene(panel, 0.42f, -340.0f);
    parts.To(kTitle);
    auto& intro = panel.gameObject().AddComponent<game::IntroCutscene>();
    intro.captions = {
        "Far out at sea lies a chain of bare little islands.",
        "Long ago they were green, until the forest spirits were driven away.",
        "You have come with one seed and a lot of patience.",
        "Plant it, tend it, and bring the grove back to life!",
    };
    RectTransform& speech = parts.To(kSpeech).Rect(kSpeech);
    speech.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
    icons::Grower(speech, {-400.0f, 150.0f}, 150.0f);
    intro.caption = &parts.All().Text(kCaption);
    panel.gameObject().SetActive(false);  // the first part shows it
    t.introCutscene = &panel.gameObject();
}

// The battle elements of the map under one group the tutorial can hide: the battle buttons
// keep their places in the world.
engine::GameObject& BattleMap(GameLevelContext& ctx) {
    engine::GameObject& group = ctx.world.CreateObject("battleMap", &ctx.islandsRoot.transform());
    for (const auto* list : {&ctx.levels.BattleButton, &ctx.levels.MiniFightingButton})
        for (const auto& ref : *list)
            if (engine::GameObject* go = ref.get())
                go->transform().SetParent(&group.transform(), true);
    return group;
}

}  // namespace

void BuildTutorial(GameLevelContext& ctx) {
    game::GameTutorialManager& t = ctx.tutorial;
    Parts layers(kLayers, *ctx.canvas.rectTransform());
    RectTransform& root = layers.To(kHints).Rect(kHints);
    // The popups go over the hints, and the hints that point into them over the popups.
    engine::GameObject* popups = ctx.popupsRoot.get();
    if (popups)
        popups->transform().SetAsLastSibling();
    RectTransform& overPopups = layers.To(kPopupHints).Rect(kPopupHints);
    BuildHints(root, overPopups, t);
    BuildIntro(overPopups, t);
    auto& stack = ctx.canvas.gameObject().AddComponent<CanvasLayers>();
    if (popups)
        stack.top.emplace_back(popups);
    stack.top.emplace_back(&overPopups.gameObject());
    // The camera debugging panel (F2), when shown, goes over everything, popups included.
    if (auto* debugging =
            ctx.canvas.gameObject().GetComponentInChildren<game::CameraDebugging>(true))
        stack.top.emplace_back(&debugging->gameObject());

    t.mainUICanvas = &ctx.canvas;
    // The free plant stands in the middle of the first island.
    if (!ctx.levels.IslandBlock.empty() && ctx.levels.IslandBlock[0])
        t.plantParent = ctx.levels.IslandBlock[0].get();
    t.battleMap = &BattleMap(ctx);
    // The hint points at the first battle's button.
    if (!ctx.levels.BattleButton.empty())
        t.battleIcon = ctx.levels.BattleButton[0];
    // The battle hint's camera move ends with the icon in the middle of the view.
    if (engine::GameObject* icon = t.battleIcon.get()) {
        const vec3 at = icon->transform().position();
        const vec3 rig = ctx.scrollCamera.transform().position();
        // The view looks along +z and down; the rig's height over the icon and the view's
        // downward slope give how far ahead of the rig the icon lies in the middle.
        const vec3 forward = ctx.mainCamera.transform().rotation() * vec3(0, 0, 1);
        const float ahead = glm::length(glm::vec2(forward.x, forward.z));
        if (forward.y < -0.1f && ahead > 0.1f && rig.y > at.y)
            t.battleCameraZ = at.z - (rig.y - at.y) * ahead / -forward.y;
    }
}

}  // namespace content
