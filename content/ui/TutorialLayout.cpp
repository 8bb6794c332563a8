#include "content/ui/TutorialLayout.h"

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/ui/LayoutKit.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/tutorial/IntroCutscene.h"

// Hints sit on the 1080 x 1920 reference canvas, positions from its centre, y up, over the
// controls they point at. A hint never takes the pointer, except the closing hint of the first
// part, which is a "tap to continue" card that keeps the tap from the islands behind it. The
// hints root is the canvas's last child, so hints draw over the menus and popups.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using layout::AddImage;
using layout::Element;
using layout::Stretch;

constexpr vec4 kCard{0.07f, 0.20f, 0.10f, 0.90f};
constexpr vec4 kPointer{1.0f, 0.80f, 0.18f, 1.0f};
constexpr vec4 kInk{0.10f, 0.10f, 0.10f, 1.0f};
constexpr vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
constexpr vec4 kStory{0.05f, 0.16f, 0.09f, 1.0f};

engine::Text& AddLabel(RectTransform& rect, const std::string& text, int fontSize,
                       vec4 color = kWhite) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = true;
    label.alignment = engine::Text::Alignment::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

engine::Text& Label(const std::string& name, RectTransform& parent, vec2 position, vec2 size,
                    const std::string& text, int fontSize, vec4 color = kWhite) {
    return AddLabel(Element(name, parent, position, size), text, fontSize, color);
}

// A card with a message; hidden until its state shows it.
engine::GameObject& Hint(const std::string& name, RectTransform& parent, vec2 position, vec2 size,
                         const std::string& text) {
    RectTransform& rect = Element(name, parent, position, size);
    AddImage(rect, kCard, false);
    Label("Label", rect, {0.0f, 0.0f}, size - vec2(30.0f, 10.0f), text, 48);
    rect.gameObject().SetActive(false);
    return rect.gameObject();
}

// A pointer badge placed over what to tap (moved by the tutorial when it follows a world
// object).
engine::GameObject& Pointer(const std::string& name, RectTransform& parent, vec2 position,
                            const std::string& text) {
    RectTransform& rect = Element(name, parent, position, {200.0f, 100.0f});
    AddImage(rect, kPointer, false);
    Label("Label", rect, {0.0f, 0.0f}, {190.0f, 90.0f}, text, 52, kInk);
    rect.gameObject().SetActive(false);
    return rect.gameObject();
}

// A full-screen group with a banner; its pointer is a child, so both go together.
RectTransform& Group(const std::string& name, RectTransform& parent, const std::string& banner) {
    RectTransform& group = Stretch(name, parent);
    RectTransform& card = Element("Banner", group, {0.0f, 520.0f}, {940.0f, 150.0f});
    AddImage(card, kCard, false);
    Label("Label", card, {0.0f, 0.0f}, {900.0f, 140.0f}, banner, 52);
    group.gameObject().SetActive(false);
    return group;
}

void BuildHints(RectTransform& root, game::GameTutorialManager& t) {
    // The upgrade screen: its button is near the bottom right of the canvas centre line.
    t.upgradePlantHint = &Hint("upgradePlantHint", root, {120.0f, -520.0f}, {640.0f, 130.0f},
                               "Tap UPGRADE: this one is free!");
    t.tapPlantHint = &Pointer("tapPlantHint", root, {0.0f, 200.0f}, "Tap!");
    t.upgradePlantLevelHint = &Hint("upgradePlantLevelHint", root, {120.0f, -520.0f},
                                    {700.0f, 130.0f}, "Upgrade up to the next growth stage");
    t.backHint = &Hint("backHint", root, {-120.0f, 640.0f}, {420.0f, 120.0f}, "Back to the map");

    // The map.
    t.offersHint = &Hint("offersHint", root, {240.0f, -680.0f}, {420.0f, 110.0f}, "Special offers");
    RectTransform& balloon = Group("balloonHintGroup", root, "A balloon! Tap it to catch it");
    t.balloonHintGroup = &balloon.gameObject();
    t.balloonHint = &Pointer("balloonHint", balloon, {0.0f, 0.0f}, "Tap!");
    t.balloonSelectHint =
        &Hint("balloonSelectHint", root, {0.0f, -370.0f}, {600.0f, 120.0f}, "Take it: it is free!");
    RectTransform& build = Group("plantBuildGroup", root, "Tap an empty spot to plant a tree");
    t.plantBuildGroup = &build.gameObject();
    t.plantBuildHint = &Pointer("plantBuildHint", build, {0.0f, -260.0f}, "Here!");
    t.shopBuyHint = &Hint("shopBuyHint", root, {0.0f, -560.0f}, {560.0f, 120.0f}, "Buy this tree");

    // The closing card of the first part takes the tap that ends it.
    RectTransform& end = Stretch("upgradePlantEndHint", root);
    AddImage(end, kDim, /*takesPointer=*/true);
    RectTransform& endCard = Element("Card", end, {0.0f, 0.0f}, {900.0f, 460.0f});
    AddImage(endCard, kCard, false);
    Label("Message", endCard, {0.0f, 60.0f}, {840.0f, 240.0f},
          "Well done! Tap your trees to upgrade them and your grove will grow.", 50);
    Label("Continue", endCard, {0.0f, -160.0f}, {840.0f, 80.0f}, "Tap to continue", 44, kPointer);
    end.gameObject().SetActive(false);
    t.upgradePlantEndHint = &end.gameObject();

    // The battle part.
    RectTransform& battle = Group("battleHintGroup", root, "Win battles to open new islands");
    t.battleHintGroup = &battle.gameObject();
    t.battleHint = &Pointer("battleHint", battle, {0.0f, 0.0f}, "Tap!");
    t.battleFightHint =
        &Hint("battleFightHint", root, {0.0f, -340.0f}, {520.0f, 120.0f}, "Press Fight!");
}

void BuildIntro(RectTransform& root, game::GameTutorialManager& t) {
    RectTransform& panel = Stretch("introCutscene", root);
    AddImage(panel, kStory, /*takesPointer=*/true);  // a tap anywhere skips it
    Label("Title", panel, {0.0f, 520.0f}, {1000.0f, 200.0f}, "Grove Isles", 110, kPointer);
    auto& intro = panel.gameObject().AddComponent<game::IntroCutscene>();
    intro.captions = {
        "Far out at sea lies a chain of bare little islands.",
        "Long ago they were green, until the forest spirits were driven away.",
        "You have come with one seed and a lot of patience.",
        "Plant it, tend it, and bring the grove back to life!",
    };
    intro.caption = &Label("Caption", panel, {0.0f, 0.0f}, {960.0f, 400.0f}, "", 60);
    Label("Skip", panel, {0.0f, -800.0f}, {900.0f, 80.0f}, "Tap to skip", 40);
    panel.gameObject().SetActive(false);  // the first part shows it
    t.introCutscene = &panel.gameObject();
}

// The battle elements of the map under one group the tutorial can hide, unless the islands
// already provide one: the battle buttons keep their places in the world.
engine::GameObject& BattleMap(GameLevelContext& ctx) {
    if (engine::GameObject* found = ctx.world.Find("battleMap", true))
        return *found;
    engine::GameObject& group = ctx.world.CreateObject("battleMap", &ctx.islandsRoot.transform());
    for (const auto* list : {&ctx.levels.BattleButton, &ctx.levels.MiniFightingButton})
        for (const auto& ref : *list)
            if (engine::GameObject* go = ref.get())
                go->transform().SetParent(&group.transform(), true);
    return group;
}

engine::GameObject* FindEither(engine::World& world, const std::string& name,
                               const std::string& fallback) {
    if (engine::GameObject* go = world.Find(name, true))
        return go;
    return world.Find(fallback, true);
}

}  // namespace

void BuildTutorial(GameLevelContext& ctx) {
    game::GameTutorialManager& t = ctx.tutorial;
    RectTransform& root = Stretch("TutorialHints", *ctx.canvas.rectTransform());
    BuildHints(root, t);
    BuildIntro(root, t);

    t.mainUICanvas = &ctx.canvas;
    // The free plant stands in the middle of the first island.
    if (!ctx.levels.IslandBlock.empty() && ctx.levels.IslandBlock[0])
        t.plantParent = ctx.levels.IslandBlock[0].get();
    t.battleMap = &BattleMap(ctx);
    // The map's shop entry and battle icon, by their own names where the layout gives them.
    t.shopHide = FindEither(ctx.world, "shopHide", "DisplayShopMenu");
    t.battleIcon = FindEither(ctx.world, "battleIcon", "BattleButton0");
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
    // Everything else is named after the field that refers to it.
    t.FindReferencesByName();
}

}  // namespace content
