/*
 * Lays out the loading screen in code and hands the runtime the functions that build both levels.
 * Registration only passes those functions on, so no level object is created by it. When the
 * screen is built, the canvas and its progress bar come first and the manager last, because the
 * manager is given a pointer to the finished slider.
 */
#include "content/levels/LoadingLevel.h"

#include "content/levels/GameLevel.h"
#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "engine/ui/UI.h"
#include "game/loading/LoadingScreenManager.h"
#include "game/util/Timer.h"

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

// A bar that fills from the left: a dark pill, and a green pill stretched to the value with a
// sprout riding at its end.
engine::Slider& ProgressBar(RectTransform& parent) {
    // The shadow and the bar use the same position and size, so change both together.
    DropShadow(parent, {0.0f, -520.0f}, {800.0f, 70.0f}, 8.0f, 0.35f);
    RectTransform& bar = Element("progressBar", parent, {0.0f, -520.0f}, {800.0f, 70.0f});
    AddSprite(bar, sprite::kPill, {0.04f, 0.16f, 0.30f, 0.75f});
    // The inset of 10 on each side leaves the fill 780 by 50 of the bar's 800 by 70.
    RectTransform& area = Stretch("FillArea", bar);
    area.SetOffsetMin({10.0f, 10.0f});
    area.SetOffsetMax({-10.0f, -10.0f});
    RectTransform& fill = Stretch("Fill", area);
    AddSprite(fill, sprite::kPill, palette::kGreen);
    // Shine and sprout are children of the fill, so they follow its width with no code of their
    // own. The shine covers the upper 45% of the fill's height.
    RectTransform& shine = Stretch("Shine", fill);
    shine.SetAnchors({0.0f, 0.55f}, {1.0f, 1.0f});
    shine.SetOffsetMin({14.0f, 0.0f});
    shine.SetOffsetMax({-14.0f, -5.0f});
    AddSprite(shine, sprite::kPill, {1.0f, 1.0f, 1.0f, 0.3f});
    RectTransform& sprout = Element("Sprout", fill, {0.0f, 46.0f}, {70.0f, 70.0f});
    // Both anchors sit on the middle of the fill's right edge, so the sprout keeps its 70 by 70
    // size while that edge moves.
    sprout.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    Sprite("Stem", sprout, {0.0f, -10.0f}, {8.0f, 40.0f}, sprite::kPill, palette::kGreenDark);
    Sprite("LeafL", sprout, {-14.0f, 10.0f}, {30.0f, 20.0f}, sprite::kCircle, palette::kGreen);
    Sprite("LeafR", sprout, {14.0f, 16.0f}, {30.0f, 20.0f}, sprite::kCircle, palette::kGreen);
    auto& slider = bar.gameObject().AddComponent<engine::Slider>();
    slider.fillRect = &fill;
    slider.SetValueWithoutNotify(0.0f);
    return slider;
}

}  // namespace

void BuildLoadingLevel(engine::World& world) {
    engine::Canvas& canvas = engine::ui::MakeCanvas("LoadingCanvas");
    RectTransform& root = *canvas.rectTransform();
    icons::SunnyScene(root, 0.36f, -200.0f);

    Outlined(Label("Title", root, {0.0f, 260.0f}, {1000.0f, 220.0f}, "Grove Isles", 150), 7.0f);
    // On a dark glass pill, so it reads over the bright sky and sea.
    DropShadow(root, {0.0f, 120.0f}, {760.0f, 96.0f}, 6.0f, 0.3f);
    Sprite("TaglineWell", root, {0.0f, 120.0f}, {760.0f, 96.0f}, sprite::kPill,
           {0.04f, 0.16f, 0.30f, 0.62f});
    Outlined(Label("Tagline", root, {0.0f, 120.0f}, {900.0f, 80.0f}, "Grow a green island chain",
                   48, {1.0f, 0.97f, 0.80f, 1.0f}),
             3.0f);
    engine::Slider& bar = ProgressBar(root);
    Outlined(Label("Loading", root, {0.0f, -610.0f}, {600.0f, 70.0f}, "Loading...", 44), 3.0f);

    engine::GameObject& managerObject = world.CreateObject("LoadingScreenManager");
    auto& manager = managerObject.AddComponent<game::LoadingScreenManager>();
    manager.progressBar = &bar;
    manager.loadSceneMode = engine::LoadLevelMode::Single;
    manager.loadThreadPriority = engine::ThreadPriority::High;
}

void RegisterLevels(engine::Runtime& runtime) {
    // The game's run-time initialisation, once per game the process runs.
    game::Timer::OnLoad();
    runtime.RegisterLevel(kLoadingLevelIndex, "Loading", BuildLoadingLevel);
    // GameLevelSteps is passed uncalled, so the list of steps is not made here.
    runtime.RegisterStagedLevel(kGameLevelIndex, "Game", GameLevelSteps);
}

}  // namespace content
