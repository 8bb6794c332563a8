#pragma once
// The immediate-mode drawing pass: components that draw textures and labels in screen pixels
// each frame, after the world has been drawn.
//
//   class Overlay : public engine::Component, public engine::IImmediateGui {
//       void OnImmediateGui(engine::ImmediateGui& gui) override {
//           gui.DrawTexture({10, 10, 90, 10}, "bar", engine::kGuiWhite);
//       }
//   };
//
// Rects are screen pixels with the origin at the TOP LEFT and y growing downwards (the rest of
// the engine measures screen points from the bottom left). The pass runs only once the
// runtime has the ImmediateGui service: whoever draws makes it with
// Runtime::Current().GetService<ImmediateGui>(). The runtime then calls RunPass every frame,
// after the services' steps and right before the render hook; the renderer draws commands()
// in order.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/TextAlignment.h"
#include "engine/runtime/Service.h"

namespace engine {

class ImmediateGui;
class World;

// Implemented by components that draw in the pass.
class IImmediateGui {
  public:
    virtual ~IImmediateGui() = default;
    virtual void OnImmediateGui(ImmediateGui& gui) = 0;
};

struct GuiRect {
    float x = 0.0f;  // left edge
    float y = 0.0f;  // top edge
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

inline constexpr glm::vec4 kGuiWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kGuiBlack{0.0f, 0.0f, 0.0f, 1.0f};

struct GuiStyle {
    int fontSize = 14;  // pixels
    glm::vec4 color = kGuiWhite;
    TextAlignment alignment = TextAlignment::UpperLeft;
};

enum class GuiCommandKind { Texture, Label };

// One drawing command. `rect` is in screen pixels (group offsets applied); when `clipped`,
// only the part inside `clip` (screen pixels) shows, so a texture stretched over `rect` can be
// revealed in part.
struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Texture;
    GuiRect rect;
    std::string texture;  // Texture: the texture's name
    std::string text;     // Label
    glm::vec4 color = kGuiWhite;
    GuiStyle style;  // Label
    bool clipped = false;
    GuiRect clip;
};

class ImmediateGui : public Service {
  public:
    // Clears the commands, then asks every enabled component implementing IImmediateGui on an
    // object active in the hierarchy, in world order (roots in order, each object before its
    // children, components in the order they were added), to draw. A component that throws is
    // logged and the pass goes on. Groups left open by a component are closed after it.
    void RunPass();
    void RunPass(World& world);

    // Drawing, for the components during the pass. Rects are relative to the innermost group.
    void DrawTexture(const GuiRect& rect, const std::string& texture,
                     const glm::vec4& color = kGuiWhite);
    void Label(const GuiRect& rect, const std::string& text, const GuiStyle& style = {});
    // Opens a group at `rect`: later rects are relative to its top-left corner and clipped to
    // it (and to every enclosing group) until the matching EndGroup.
    void BeginGroup(const GuiRect& rect);
    void EndGroup();

    const std::vector<GuiCommand>& commands() const { return commands_; }
    long long passCount() const { return passes_; }

  private:
    struct Group {
        glm::vec2 origin;
        GuiRect clip;
    };
    void Record(GuiCommand command);

    std::vector<GuiCommand> commands_;
    std::vector<Group> groups_;
    long long passes_ = 0;
};

}  // namespace engine
