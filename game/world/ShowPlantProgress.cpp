/*
 * Draws a build's progress on each immediate GUI pass from the time elapsed since the component
 * was first enabled. Start time and build time are both captured at that moment, so a plant kind
 * assigned later has no effect. Each pass projects the object through the main camera, sizes and
 * places the bar, then derives the label's place from it.
 */
#include "game/world/ShowPlantProgress.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"

namespace game {

void ShowPlantProgress::OnFirstEnable() {
    _startTime = engine::Time::time();
    // With no plant the time is zero, so drawing returns early and never divides by it.
    _buildTime = plantToPlace.currentPlant ? plantToPlace.currentPlant->buildTime : 0.0f;
}

int ShowPlantProgress::MinLabelPixels() {
    const float canvasScale =
        std::min(static_cast<float>(engine::Screen::width()) / engine::Canvas::kReferenceWidth,
                 static_cast<float>(engine::Screen::height()) / engine::Canvas::kReferenceHeight);
    // Rounded up so the size never falls below the minimum: a scale of 0.33 gives 13.86, hence 14
    // pixels.
    return static_cast<int>(std::ceil(kMinLabelCanvasUnits * canvasScale));
}

void ShowPlantProgress::OnImmediateGui(engine::ImmediateGui& gui) {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr)
        return;
    const float elapsed = engine::Time::time() - _startTime;
    // A finished build (or one of no time) shows nothing, until its overlay is taken away.
    if (elapsed >= _buildTime)
        return;
    const glm::vec3 at = transform().position();
    const glm::vec3 s = cam->WorldToScreenPoint(at);
    const float screenHeight = static_cast<float>(engine::Screen::height());
    float w = width, h = height;
    if (worldWidth > 0.0f) {
        // The length across the view at the object, whatever the camera's distance.
        const glm::vec3 side = cam->transform().right() * (0.5f * worldWidth);
        const glm::vec3 l = cam->WorldToScreenPoint(at - side);
        const glm::vec3 r = cam->WorldToScreenPoint(at + side);
        w = glm::length(glm::vec2(r - l));
        // A 90 x 10 bar spanning 180 pixels becomes 20 high; a zero width gives no height instead
        // of a division by zero.
        h = width > 0.0f ? w * height / width : 0.0f;
    }
    const float x = s.x - 0.5f * w;
    // Flips y, as the GUI counts down from the top. A world-sized bar has its bottom edge at the
    // object's point; a fixed one starts four heights above it.
    const float y = screenHeight - s.y - (worldWidth > 0.0f ? h : 4.0f * h);
    const float fill = std::clamp(elapsed / _buildTime, 0.0f, 1.0f);

    gui.BeginGroup({x, y, w, h});
    gui.DrawTexture({0.0f, 0.0f, w, h}, background, engine::kGuiWhite);
    // The narrower group crops the full-size texture, so filling uncovers it without stretching: 2
    // of 8 seconds show a quarter.
    gui.BeginGroup({0.0f, 0.0f, w * fill, h});
    gui.DrawTexture({0.0f, 0.0f, w, h}, fillTexture, engine::kGuiWhite);
    gui.EndGroup();
    gui.EndGroup();

    engine::GuiStyle style;
    style.color = engine::kGuiBlack;
    // Rounding up makes 7.2 seconds left read as 8.
    const std::string label = SecondsLabel(static_cast<int>(std::ceil(_buildTime - elapsed)));
    if (worldWidth > 0.0f) {
        // Over the bar, never smaller than a phone can read; on a dark pill (when authored) so
        // it reads over grass, trees and sea alike.
        style.fontSize = std::max(MinLabelPixels(), static_cast<int>(std::lround(1.6f * h)));
        style.alignment = engine::TextAlignment::MiddleCenter;
        const float lineHeight = 1.3f * static_cast<float>(style.fontSize);
        // Width is estimated from the character count plus one spare: three characters at size 20
        // get 49.6 pixels.
        const float textWidth =
            0.62f * static_cast<float>(style.fontSize) * static_cast<float>(label.size() + 1);
        const float labelWidth = std::max(w, textWidth);
        const engine::GuiRect rect{s.x - 0.5f * labelWidth, y - lineHeight - 2.0f, labelWidth,
                                   lineHeight};
        if (!labelBackground.empty()) {
            style.color = engine::kGuiWhite;
            // Twice: a half see-through back made nearly solid.
            gui.DrawTexture(rect, labelBackground, engine::kGuiWhite);
            gui.DrawTexture(rect, labelBackground, engine::kGuiWhite);
        }
        gui.Label(rect, label, style);
    } else {
        gui.Label({x + 0.5f * w, y - 0.5f * h, w, 75.0f}, label, style);
    }
}

}  // namespace game
