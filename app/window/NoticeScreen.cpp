/*
 * Centres a rounded panel on the screen at each immediate pass and lays two labels over it, the
 * message filling the upper part and a smaller hint in a strip along the bottom.
 */
#include "app/window/NoticeScreen.h"

#include <algorithm>

#include "engine/input/Screen.h"

namespace app {

void NoticeScreen::OnImmediateGui(engine::ImmediateGui& gui) {
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    // Sized by the window's shorter side, so the text reads alike in portrait and landscape.
    const float unit = std::max(12.0f, std::min(width, height) * 0.045f);
    // At least one unit stays free on each side. At 540x960 the unit is 24.3, so the width is
    // min(491.4, 534.6) = 491.4 and the height min(911.4, 267.3) = 267.3.
    const float panelWidth = std::min(width - 2.0f * unit, unit * 22.0f);
    const float panelHeight = std::min(height - 2.0f * unit, unit * 11.0f);
    const engine::GuiRect panel{(width - panelWidth) * 0.5f, (height - panelHeight) * 0.5f,
                                panelWidth, panelHeight};
    gui.DrawTexture(panel, "RoundedSmall", {0.05f, 0.09f, 0.12f, 0.92f});
    const float margin = unit * 0.8f;
    engine::GuiStyle style;
    style.fontSize = static_cast<int>(unit);
    style.color = engine::kGuiWhite;
    style.alignment = engine::TextAlignment::MiddleCenter;
    // Kept for the hint and taken off the message's height, so the two label areas meet without
    // overlapping.
    const float hintHeight = unit * 2.0f;
    gui.Label({panel.x + margin, panel.y + margin, panel.width - 2.0f * margin,
               panel.height - 2.0f * margin - hintHeight},
              text, style);
    style.fontSize = static_cast<int>(unit * 0.75f);
    style.color = {0.75f, 0.85f, 0.8f, 1.0f};
    gui.Label({panel.x + margin, panel.y + panel.height - margin - hintHeight,
               panel.width - 2.0f * margin, hintHeight},
              hint, style);
}

}  // namespace app
