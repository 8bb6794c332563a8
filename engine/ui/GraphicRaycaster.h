#pragma once
// Finds the graphics of one canvas under a screen point. It sits on the canvas's object.
//
// A graphic takes a pointer hit when it and its object are enabled and active, it is a
// raycast target, no enabled canvas group on it or above it has blocksRaycasts off, the point
// lies inside its rectangle, and inside every enabled rect mask above it. Its alpha does not
// matter. Later in depth-first tree order draws on top, so it comes first.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public Component {
  public:
    // Every graphic under the screen point (pixels from the lower left), topmost first; empty
    // while the canvas on this object is missing, disabled or inactive.
    std::vector<RaycastResult> Raycast(const glm::vec2& screenPoint) const;
    // Appends the graphics under eventData.position, topmost first.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    Canvas* canvas() const;

    // The enabled raycasters of the current runtime's world, in the order they were enabled.
    static std::vector<GraphicRaycaster*> Enabled();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
