#pragma once
// A self-contained camera controller: a one-finger (or mouse) drag moves the camera along its
// local z within fixed bounds in short smooth steps; a pinch (or the wheel) changes the field
// of view within fixed bounds.

#include <array>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace game {

class CameraHandler : public engine::Component {
  public:
    static constexpr float PanSpeed = 30.0f;        // z units per full screen height
    static constexpr float ZoomSpeedTouch = 0.05f;  // degrees per pixel of pinch
    static constexpr float ZoomSpeedMouse = 0.5f;   // degrees per wheel unit
    static constexpr bool InputReverse = true;
    static constexpr std::array<float, 2> BoundsZ{-10.0f, 27.0f};
    static constexpr std::array<float, 2> ZoomBounds{30.0f, 55.0f};

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    void HandleTouch();
    void HandleMouse();
    void PanCamera(glm::vec3 newPanPosition);
    void ZoomCamera(float offset, float speed);
    engine::Routine LerpPosition(glm::vec3 offset, float duration);

    bool PanActive() const { return _panActive; }
    bool ZoomActive() const { return _zoomActive; }
    bool IgnoreMoving() const { return _ignoreMoving; }
    glm::vec3 PendingPanPosition() const { return _panPosition; }

  private:
    engine::Ref<engine::Camera> _cam;
    bool _panActive = false;
    glm::vec3 _lastPanPosition{0.0f};
    glm::vec3 _panPosition{0.0f};
    bool _ignoreMoving = false;
    int _panFingerId = 0;
    bool _zoomActive = false;
    std::array<glm::vec2, 2> _lastZoomPositions{};
};

}  // namespace game
