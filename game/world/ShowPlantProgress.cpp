#include "game/world/ShowPlantProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Time.h"

namespace game {

void ShowPlantProgress::OnFirstEnable() {
    startTime = engine::Time::time();
    buildTime = plantToPlace.currentPlant ? plantToPlace.currentPlant->buildTime : 0.0f;
}

void ShowPlantProgress::OnImmediateGui(engine::ImmediateGui& gui) {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr)
        return;
    const glm::vec3 s = cam->WorldToScreenPoint(transform().position());
    const float x = s.x - 0.5f * width;
    const float y = static_cast<float>(engine::Screen::height()) - s.y - 4.0f * height;
    const float elapsed = engine::Time::time() - startTime;
    // A build time of 0 shows a full bar.
    const float fill = buildTime > 0.0f ? std::clamp(elapsed / buildTime, 0.0f, 1.0f) : 1.0f;

    gui.BeginGroup({x, y, width, height});
    gui.DrawTexture({0.0f, 0.0f, width, height}, background, engine::kGuiWhite);
    gui.BeginGroup({0.0f, 0.0f, width * fill, height});
    gui.DrawTexture({0.0f, 0.0f, width, height}, fillTexture, engine::kGuiWhite);
    gui.EndGroup();
    gui.EndGroup();

    engine::GuiStyle style;
    style.color = engine::kGuiBlack;
    const int remaining = static_cast<int>(std::ceil(buildTime - elapsed));
    gui.Label({x + 0.5f * width, y - 0.5f * height, width, 75.0f}, std::to_string(remaining),
              style);
}

}  // namespace game
