#pragma once
// Inertia for the island camera rig: while a pan runs it samples the rig's position and the
// camera's orthographic size; when the pan ends the rig glides on in the direction and at the
// speed of the last movement, slowing to rest along an easing curve.

#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/tween/Tween.h"

namespace game {

class PanZoomEasingBehavior : public engine::Component {
  public:
    struct DataCache {
        glm::vec3 panPosition{0.0f};  // rig world position
        float panTime = 0.0f;         // game time of the sample
        float viewportSize = 0.0f;    // orthographic size of the reference camera
    };

    // Authored.
    engine::Ease tweenType = engine::Ease::EaseOutCubic;
    float tweenDuration = 1.0f;
    float cacheInterval = 0.066f;

    void OnCreate() override;
    void OnFirstEnable() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { ClearTweens(); }
    void OnLateFrame() override;

    void HandlePanStart(engine::PanZoom& sender);
    void HandlePanEnd(engine::PanZoom& sender);
    void InitQueue();
    void UpdateCacheQueue();
    void StartEndTween();
    void ClearTweens();

    const std::vector<int>& TweenList() const { return _tweenList; }
    const std::deque<DataCache>& DataQueue() const { return _dataQueue; }

  private:
    DataCache Sample() const;
    void Glide(float speed);
    engine::PanZoom* Pz();

    engine::Ref<engine::PanZoom> _pz;
    engine::Ref<engine::Camera> _pzCam;
    engine::Ref<engine::VirtualCamera> _virtualCamera;
    std::vector<int> _tweenList;
    float _lastCacheTime = 0.0f;
    std::deque<DataCache> _dataQueue;
    glm::vec3 _velocity{0.0f};
    int _startedId = 0;
    int _endedId = 0;
};

}  // namespace game
