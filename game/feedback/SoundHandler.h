#pragma once
// Plays its clip as an interface sound each time it becomes active and enabled.

#include <memory>

#include "engine/core/Component.h"
#include "engine/services/AudioClip.h"

namespace game {

class SoundHandler : public engine::Component {
  public:
    std::shared_ptr<engine::AudioClip> _audio;  // authored

    void OnEnable() override;
};

}  // namespace game
