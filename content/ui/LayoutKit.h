#pragma once
// Small builders shared by the interface layouts: placed and stretched elements, images.

#include <string>

#include <glm/glm.hpp>

#include "engine/ui/UI.h"

namespace content::layout {

// A centre-anchored element at `position` (canvas units from the parent's centre).
engine::RectTransform& Element(const std::string& name, engine::RectTransform& parent,
                               glm::vec2 position, glm::vec2 size);

// An element covering its whole parent.
engine::RectTransform& Stretch(const std::string& name, engine::RectTransform& parent);

// A plain coloured image; `takesPointer` decides whether it counts as "over the interface".
engine::Image& AddImage(engine::RectTransform& rect, glm::vec4 color, bool takesPointer);

}  // namespace content::layout
