#pragma once
// Keeps the top layers of a canvas (the popups, then the hints that point into them) as its
// last children, in order, so that whatever is added to the canvas while the game runs (flying
// coins, effect copies) draws under them and never covers a popup.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace content {

class CanvasLayers : public engine::Component {
  public:
    // Direct children of this object, bottom to top.
    std::vector<engine::Ref<engine::GameObject>> top;

    void OnLateFrame() override { Restack(); }
    // Moves the layers last if anything has come after them; cheap when nothing has.
    void Restack();
};

}  // namespace content
