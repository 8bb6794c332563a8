#include "content/levels/LoadingLevel.h"

#include "content/levels/GameLevel.h"
#include "engine/ui/UI.h"
#include "game/loading/LoadingScreenManager.h"

namespace content {

namespace {

engine::RectTransform& Element(const char* name, engine::RectTransform& parent, glm::vec2 size,
                               glm::vec2 position) {
    engine::RectTransform& rt = engine::ui::MakeElement(name, parent);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

engine::Image& AddImage(engine::RectTransform& rt, glm::vec4 color) {
    auto& image = rt.gameObject().AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// A bar that fills from the left: its background, and the fill stretched to the value.
engine::Slider& ProgressBar(engine::RectTransform& parent) {
    engine::RectTransform& bar = Element("progressBar", parent, {760.0f, 48.0f}, {0.0f, -360.0f});
    AddImage(bar, {0.16f, 0.24f, 0.18f, 1.0f});
    engine::RectTransform& fill = engine::ui::MakeElement("Fill", bar);
    AddImage(fill, {0.55f, 0.82f, 0.36f, 1.0f});
    auto& slider = bar.gameObject().AddComponent<engine::Slider>();
    slider.fillRect = &fill;
    slider.SetValueWithoutNotify(0.0f);
    return slider;
}

}  // namespace

void BuildLoadingLevel(engine::World& world) {
    engine::Canvas& canvas = engine::ui::MakeCanvas("LoadingCanvas");
    engine::RectTransform& root = *canvas.rectTransform();

    engine::RectTransform& backdrop = engine::ui::MakeElement("Backdrop", root);
    backdrop.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    backdrop.SetSizeDelta({0.0f, 0.0f});
    AddImage(backdrop, {0.09f, 0.27f, 0.33f, 1.0f});

    engine::RectTransform& title = Element("Title", root, {900.0f, 200.0f}, {0.0f, 240.0f});
    auto& text = title.gameObject().AddComponent<engine::Text>();
    text.text = "Grove Isles";
    text.fontSize = 120;
    text.bold = true;
    text.alignment = engine::Text::Alignment::MiddleCenter;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.raycastTarget = false;

    engine::Slider& bar = ProgressBar(root);

    engine::GameObject& managerObject = world.CreateObject("LoadingScreenManager");
    auto& manager = managerObject.AddComponent<game::LoadingScreenManager>();
    manager.progressBar = &bar;
    manager.loadSceneMode = engine::LoadLevelMode::Single;
    manager.loadThreadPriority = engine::ThreadPriority::High;
}

void RegisterLevels(engine::Runtime& runtime) {
    runtime.RegisterLevel(kLoadingLevelIndex, "Loading", BuildLoadingLevel);
    runtime.RegisterStagedLevel(kGameLevelIndex, "Game", GameLevelSteps);
}

}  // namespace content
