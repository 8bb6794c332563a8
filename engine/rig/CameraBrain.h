#pragma once
// Puts the camera on its own object on the live virtual camera's shot, every late frame.
//
// When the live virtual camera changes, the camera blends over `defaultBlend` seconds of game
// time from where it is at that moment (the previous shot, or the point an unfinished blend had
// reached, or wherever other code put it) to the new shot: position and lens eased with
// `blendEase`, rotation slerped along the same curve. The frame of the change already advances
// the blend by its step; a blend of 0 or less cuts. After the blend, the camera follows the live
// shot exactly. The first live camera after the brain is enabled is cut to. With no live
// virtual camera the camera stays where it is.
//
// The lens is applied to a Camera on the same object (field of view, orthographic size, clip
// planes); its projection mode is left alone. The brain runs after other late steps, so shots
// moved in a late step are seen in the same frame.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/tween/Tween.h"

namespace engine {

class CameraBrain : public Component {
  public:
    float defaultBlend = 2.0f;  // seconds
    Ease blendEase = Ease::EaseInOutCubic;

    // The live virtual camera as of the last late step, or nullptr.
    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }

    int ExecutionOrder() const override { return 1000; }
    void OnEnable() override;
    void OnLateFrame() override;

  private:
    CameraShot Current() const;
    void Apply(const CameraShot& shot);

    Ref<VirtualCamera> live_;
    bool hadLive_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    CameraShot blendFrom_;
};

}  // namespace engine
