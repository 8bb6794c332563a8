#include "content/ui/TutorialLayout.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/ui/CanvasLayers.h"
#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/tutorial/IntroCutscene.h"

// Hints sit on the 1080 x 1920 reference canvas, positions from its centre, y up, over the
// controls they point at. A hint never takes the pointer, except the closing hint of the first
// part, which is a "tap to continue" card that keeps the tap from the islands behind it. Hints
// draw over the menus and the head-up display but under the popups and their dim, except the
// hints that point into a popup (and the introduction), which draw over the popups.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

constexpr vec4 kBubble{1.0f, 0.98f, 0.93f, 1.0f};
constexpr vec4 kPointer{1.0f, 0.84f, 0.20f, 1.0f};
constexpr vec4 kPointerInk{0.45f, 0.22f, 0.0f, 1.0f};

// A gentle bob by up to `by`, so a hint catches the eye without moving its anchor.
void Bob(engine::GameObject& go, glm::vec3 by) {
    const glm::vec3 base = go.transform().localPosition();
    auto& anim = go.AddComponent<engine::Animation>();
    anim.AddClip({"Bob", 0.9f, engine::WrapMode::Loop, [base, by](engine::GameObject& o, float t) {
                      const float k = 0.5f - 0.5f * std::cos(t / 0.9f * 6.2831853f);
                      o.transform().SetLocalPosition(base + by * k);
                  }});
    anim.playAutomatically = true;
}

// Where a hint's arrow points from its card.
enum class Arrow { None, Down, Up, Left };

// A speech card with a message; hidden until its state shows it. Its arrow (if any) bobs
// towards what to press.
engine::GameObject& Hint(const std::string& name, RectTransform& parent, vec2 position, vec2 size,
                         const std::string& text, Arrow arrow = Arrow::None, float arrowX = 0.0f) {
    RectTransform& rect = Element(name, parent, position, size);
    DropShadow(rect, {0.0f, 0.0f}, size, 10.0f, 0.4f);
    AddSprite(Stretch("Card", rect), sprite::kRounded, kBubble);
    Label("Label", rect, {0.0f, 0.0f}, size - vec2(40.0f, 16.0f), text, 46, palette::kInk);
    if (arrow != Arrow::None) {
        const bool down = arrow == Arrow::Down, up = arrow == Arrow::Up;
        const char* glyph = down ? "\u25BC" : up ? "\u25B2" : "\u25C0";
        const vec2 at = down ? vec2(arrowX, -size.y * 0.5f - 34.0f)
                        : up ? vec2(arrowX, size.y * 0.5f + 34.0f)
                             : vec2(-size.x * 0.5f - 34.0f, 0.0f);
        const glm::vec3 by = down ? glm::vec3(0, -16, 0)
                             : up ? glm::vec3(0, 16, 0)
                                  : glm::vec3(-16, 0, 0);
        Bob(Outlined(Label("Arrow", rect, at, {80.0f, 70.0f}, glyph, 60, kPointer), 3.0f)
                .gameObject(),
            by);
    }
    rect.gameObject().SetActive(false);
    return rect.gameObject();
}

// A pointer badge over what to tap (moved by the tutorial when it follows a world object): the
// badge floats above the point with a bobbing arrow down to it.
engine::GameObject& Pointer(const std::string& name, RectTransform& parent, vec2 position,
                            const std::string& text) {
    RectTransform& rect = Element(name, parent, position, {200.0f, 100.0f});
    RectTransform& bob = Element("Bob", rect, {0.0f, 0.0f}, {200.0f, 100.0f});
    Sprite("Glow", bob, {0.0f, 0.0f}, {150.0f, 150.0f}, sprite::kSoftCircle,
           {1.0f, 0.95f, 0.60f, 0.7f});
    Outlined(Label("Arrow", bob, {0.0f, 50.0f}, {90.0f, 80.0f}, "\u25BC", 76, kPointer), 4.0f);
    DropShadow(bob, {0.0f, 150.0f}, {210.0f, 96.0f}, 8.0f, 0.4f);
    RectTransform& badge = Element("Badge", bob, {0.0f, 150.0f}, {210.0f, 96.0f});
    AddSprite(badge, sprite::kPill, {0.86f, 0.58f, 0.06f, 1.0f});
    RectTransform& face = Stretch("Face", badge);
    face.SetOffsetMin({0.0f, 7.0f});
    AddSprite(face, sprite::kPill, kPointer);
    Label("Label", face, {0.0f, 0.0f}, {200.0f, 86.0f}, text, 52, kPointerInk);
    Bob(bob.gameObject(), {0.0f, 18.0f, 0.0f});
    rect.gameObject().SetActive(false);
    return rect.gameObject();
}

// A full-screen group with a banner; its pointer is a child, so both go together.
RectTransform& Group(const std::string& name, RectTransform& parent, const std::string& banner) {
    RectTransform& group = Stretch(name, parent);
    // Low on the screen: what the pointer shows (a balloon, a castle) is up in the view.
    RectTransform& card = Element("Banner", group, {0.0f, -530.0f}, {940.0f, 150.0f});
    DropShadow(card, {0.0f, 0.0f}, {940.0f, 150.0f}, 10.0f, 0.4f);
    AddSprite(Stretch("Card", card), sprite::kRounded, kBubble);
    icons::Grower(card, {-400.0f, 20.0f}, 130.0f);
    Label("Label", card, {60.0f, 0.0f}, {780.0f, 140.0f}, banner, 50, palette::kInk);
    group.gameObject().SetActive(false);
    return group;
}

// `root` is under the popups, `overPopups` over them.
void BuildHints(RectTransform& root, RectTransform& overPopups, game::GameTutorialManager& t) {
    // The upgrade screen: its panel fills the bottom third; hints float just above it and
    // point down at the controls.
    t.upgradePlantHint = &Hint("upgradePlantHint", root, {120.0f, -236.0f}, {660.0f, 130.0f},
                               "Tap UPGRADE: this one is free!", Arrow::Down);
    t.tapPlantHint = &Pointer("tapPlantHint", root, {0.0f, 200.0f}, "Tap!");
    t.upgradePlantLevelHint =
        &Hint("upgradePlantLevelHint", root, {60.0f, -236.0f}, {760.0f, 130.0f},
              "Upgrade up to the next growth stage", Arrow::Down, 60.0f);
    t.backHint =
        &Hint("backHint", root, {-90.0f, 640.0f}, {400.0f, 120.0f}, "Back to the map", Arrow::Left);

    // The map.
    t.offersHint = &Hint("offersHint", root, {250.0f, -650.0f}, {420.0f, 110.0f}, "Special offers",
                         Arrow::Down);
    RectTransform& balloon = Group("balloonHintGroup", root, "A balloon! Tap it to catch it");
    t.balloonHintGroup = &balloon.gameObject();
    t.balloonHint = &Pointer("balloonHint", balloon, {0.0f, 0.0f}, "Tap!");
    t.balloonSelectHint = &Hint("balloonSelectHint", overPopups, {0.0f, -590.0f}, {600.0f, 120.0f},
                                "Take it: it is free!", Arrow::Up);
    RectTransform& build = Group("plantBuildGroup", root, "Tap an empty spot to plant a tree");
    t.plantBuildGroup = &build.gameObject();
    t.plantBuildHint = &Pointer("plantBuildHint", build, {0.0f, -260.0f}, "Here!");
    t.shopBuyHint = &Hint("shopBuyHint", root, {300.0f, -290.0f}, {340.0f, 96.0f}, "Buy this tree",
                          Arrow::Down, -50.0f);

    // The closing card of the first part takes the tap that ends it.
    RectTransform& end = Stretch("upgradePlantEndHint", root);
    AddImage(end, palette::kBackdrop, /*takesPointer=*/true);
    RectTransform& endCard = Card("Card", end, {0.0f, 0.0f}, {900.0f, 560.0f});
    endCard.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
    icons::Grower(endCard, {0.0f, 260.0f}, 180.0f);
    Label("Message", endCard, {0.0f, 20.0f}, {820.0f, 240.0f},
          "Well done! Tap your trees to upgrade them and your grove will grow.", 50, palette::kInk);
    Label("Continue", endCard, {0.0f, -200.0f}, {820.0f, 80.0f}, "Tap to continue", 44,
          palette::kOrangeDark);
    end.gameObject().SetActive(false);
    t.upgradePlantEndHint = &end.gameObject();

    // The battle part.
    RectTransform& battle = Group("battleHintGroup", root, "Win battles to open new islands");
    t.battleHintGroup = &battle.gameObject();
    t.battleHint = &Pointer("battleHint", battle, {0.0f, 0.0f}, "Tap!");
    t.battleFightHint = &Hint("battleFightHint", overPopups, {0.0f, -560.0f}, {520.0f, 120.0f},
                              "Press Fight!", Arrow::Up);
}

void BuildIntro(RectTransform& root, game::GameTutorialManager& t) {
    RectTransform& panel = Stretch("introCutscene", root);
    AddImage(panel, glm::vec4(1.0f), /*takesPointer=*/true);  // a tap skips it
    icons::SunnyScene(panel, 0.42f, -340.0f);
    Outlined(Label("Title", panel, {0.0f, 420.0f}, {1000.0f, 200.0f}, "Grove Isles", 130,
                   palette::kWhite),
             6.0f);
    auto& intro = panel.gameObject().AddComponent<game::IntroCutscene>();
    intro.captions = {
        "Far out at sea lies a chain of bare little islands.",
        "Long ago they were green, until the forest spirits were driven away.",
        "You have come with one seed and a lot of patience.",
        "Plant it, tend it, and bring the grove back to life!",
    };
    RectTransform& speech = Card("Speech", panel, {0.0f, 40.0f}, {940.0f, 340.0f});
    speech.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
    icons::Grower(speech, {-400.0f, 150.0f}, 150.0f);
    intro.caption =
        &Label("Caption", speech, {20.0f, 0.0f}, {860.0f, 300.0f}, "", 58, palette::kInk);
    Outlined(Label("Skip", panel, {0.0f, -800.0f}, {900.0f, 80.0f}, "Tap to skip", 42), 3.0f);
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
    RectTransform& canvas = *ctx.canvas.rectTransform();
    RectTransform& root = Stretch("TutorialHints", canvas);
    // The popups go over the hints, and the hints that point into them over the popups.
    engine::GameObject* popups = ctx.popupsRoot.get();
    if (popups)
        popups->transform().SetAsLastSibling();
    RectTransform& overPopups = Stretch("TutorialPopupHints", canvas);
    BuildHints(root, overPopups, t);
    BuildIntro(overPopups, t);
    auto& layers = ctx.canvas.gameObject().AddComponent<CanvasLayers>();
    if (popups)
        layers.top.emplace_back(popups);
    layers.top.emplace_back(&overPopups.gameObject());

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
        const glm::vec3 at = icon->transform().position();
        const glm::vec3 rig = ctx.scrollCamera.transform().position();
        // The view looks along +z and down; the rig's height over the icon and the view's
        // downward slope give how far ahead of the rig the icon lies in the middle.
        const glm::vec3 forward = ctx.mainCamera.transform().rotation() * glm::vec3(0, 0, 1);
        const float ahead = glm::length(glm::vec2(forward.x, forward.z));
        if (forward.y < -0.1f && ahead > 0.1f && rig.y > at.y)
            t.battleCameraZ = at.z - (rig.y - at.y) * ahead / -forward.y;
    }
}

}  // namespace content
