/*
 * Rebuilds a flat list of drawing commands on every pass: the scene is walked for drawers, each is
 * called back, and its DrawTexture and Label calls end in Record. Those calls share the group
 * stack, whose top entry Record uses to turn group-relative rects into screen pixels. The finished
 * list therefore needs no groups, and it stays readable until the next pass clears it.
 */
#include "engine/immediate/ImmediateGui.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// An inactive object ends the walk for its whole subtree, whatever its children's own flags say.
void Collect(GameObject& object, std::vector<Ref<Component>>& out) {
    if (!object.activeSelf())
        return;
    for (const auto& c : object.components())
        if (ComponentCast<IImmediateGui>(c.get()) != nullptr)
            out.emplace_back(c.get());
    const Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        Collect(t.GetChild(i).gameObject(), out);
}

// Rects that do not overlap get size zero, not a negative one: x 0 to 10 against x 20 to 30 gives
// left 20, right 10, width 0.
GuiRect Intersect(const GuiRect& a, const GuiRect& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

}  // namespace

void ImmediateGui::RunPass() {
    RunPass(Runtime::Current().world());
}

void ImmediateGui::RunPass(World& world) {
    commands_.clear();
    groups_.clear();
    ++passes_;
    // Listed first: a drawing component may add or destroy objects.
    std::vector<Ref<Component>> drawers;
    for (const auto& root : world.roots())
        Collect(*root, drawers);
    for (auto& ref : drawers) {
        Component* c = ref.get();
        // Checked at call time, since an earlier drawer in this pass may have destroyed or
        // disabled this one after it was listed.
        if (c == nullptr || !c->created() || !c->isActiveAndEnabled())
            continue;
        auto* drawer = ComponentCast<IImmediateGui>(c);
        Guarded("OnImmediateGui", [&] { drawer->OnImmediateGui(*this); });
        // A group left open, also by a throw, would shift and clip the next drawer's rects.
        groups_.clear();
    }
}

void ImmediateGui::DrawTexture(const GuiRect& rect, const std::string& texture,
                               const glm::vec4& color) {
    GuiCommand command;
    command.kind = GuiCommandKind::Texture;
    command.rect = rect;
    command.texture = texture;
    command.color = color;
    Record(std::move(command));
}

void ImmediateGui::Label(const GuiRect& rect, const std::string& text, const GuiStyle& style) {
    GuiCommand command;
    command.kind = GuiCommandKind::Label;
    command.rect = rect;
    command.text = text;
    command.color = style.color;
    command.style = style;
    Record(std::move(command));
}

void ImmediateGui::BeginGroup(const GuiRect& rect) {
    glm::vec2 origin{rect.x, rect.y};
    GuiRect clip{rect.x, rect.y, rect.width, rect.height};
    // Example: inside a group at (10, 10) sized 100 by 100, one at (50, 20) sized 80 by 30 gets
    // origin (60, 30) and a clip 50 wide, 30 high.
    if (!groups_.empty()) {
        origin += groups_.back().origin;
        clip = Intersect({origin.x, origin.y, rect.width, rect.height}, groups_.back().clip);
    }
    groups_.push_back({origin, clip});
}

void ImmediateGui::EndGroup() {
    if (!groups_.empty())
        groups_.pop_back();
}

void ImmediateGui::Record(GuiCommand command) {
    if (!groups_.empty()) {
        // Only the corner moves; the size stays uncut and the clip travels separately.
        command.rect.x += groups_.back().origin.x;
        command.rect.y += groups_.back().origin.y;
        command.clipped = true;
        command.clip = groups_.back().clip;
    }
    commands_.push_back(std::move(command));
}

}  // namespace engine
