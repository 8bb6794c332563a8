#pragma once
// Haptics in the browser: each kind as a short vibration pattern through the page's vibration
// call. Browsers without one (most desktops, iOS Safari) feel nothing, and nothing fails.

#include "engine/services/HapticsLibrary.h"

namespace app {

class WebHapticOutput : public engine::HapticOutput {
  public:
    void Play(engine::HapticType type) override;
};

}  // namespace app
