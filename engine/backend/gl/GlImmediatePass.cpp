/*
 * Replays the immediate-mode interface's recorded commands into the UI batch in list order, so a
 * later command lands over an earlier one. Each command sets its own clip before it draws, so no
 * clip carries over from the one before.
 */
#include "engine/backend/gl/GlImmediatePass.h"

#include <algorithm>

#include "engine/backend/gl/GlUiBatch.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/ui/Canvas.h"

namespace engine::gl {

void DrawImmediate(const ImmediateGui& gui, GlUiBatch& batch) {
    const auto width = static_cast<float>(batch.width());
    const auto height = static_cast<float>(batch.height());
    const Clip full{0.0f, 0.0f, width, height};
    // Sprite corners keep the size they have on the canvas.
    const float unitPixels =
        std::min(width / Canvas::kReferenceWidth, height / Canvas::kReferenceHeight);
    for (const GuiCommand& command : gui.commands()) {
        // Intersecting with the whole screen lets a command's clip only narrow the drawable area;
        // a clip wholly off screen comes out empty and its command is skipped.
        const Clip clip =
            command.clipped ? full.Intersect(Clip::Of(FromGuiRect(command.clip, height))) : full;
        if (clip.empty())
            continue;
        batch.SetClip(clip);
        const ui::Rect rect = FromGuiRect(command.rect, height);
        if (command.kind == GuiCommandKind::Texture) {
            // A fully transparent texture is dropped before its name is resolved.
            if (command.color.a > 0.0f)
                batch.Sliced(rect, batch.Resolve(command.texture), unitPixels, command.color);
        } else {
            TextStyle style;
            style.pixelSize = static_cast<float>(command.style.fontSize);
            style.color = command.color;
            style.alignment = command.style.alignment;
            batch.DrawText(command.text, rect, style);
        }
    }
}

}  // namespace engine::gl
