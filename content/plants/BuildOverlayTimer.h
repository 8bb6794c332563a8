#pragma once
// Runs the build-time overlay of a freshly bought plant: its bar (the child carrying the
// overlay) shows only while the island view is clear (the camera takes gestures, so no menu or
// popup is over it, as the overlay draws over everything) and goes for good once full, after
// `lifetime` seconds of game time. A plant restored from the save, or given without its build
// effect, gets no bar.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace content {

class BuildOverlayTimer : public engine::Component {
  public:
    float lifetime = 1.0f;
    engine::Ref<engine::GameObject> bar;

    void OnFirstEnable() override;
    void OnFrame() override;

  private:
    float start_ = 0.0f;
};

}  // namespace content
