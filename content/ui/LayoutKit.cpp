#include "content/ui/LayoutKit.h"

namespace content::layout {

engine::RectTransform& Element(const std::string& name, engine::RectTransform& parent,
                               glm::vec2 position, glm::vec2 size) {
    engine::RectTransform& rect = engine::ui::MakeElement(name, parent);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::RectTransform& Stretch(const std::string& name, engine::RectTransform& parent) {
    engine::RectTransform& rect = engine::ui::MakeElement(name, parent);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

engine::Image& AddImage(engine::RectTransform& rect, glm::vec4 color, bool takesPointer) {
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = takesPointer;
    return image;
}

}  // namespace content::layout
