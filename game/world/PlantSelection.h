#pragma once
// Puts the main camera on a focusable object and back: the camera becomes its child at a fixed
// offset, and returns to where it was.

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class PlantSelection : public engine::Component {
  public:
    void OnFirstEnable() override { _mainCamera = engine::Camera::main(); }
    void OnSelected();
    void OnDeselected();

  private:
    engine::Ref<engine::Camera> _mainCamera;
    glm::vec3 _storedLocalPosition{0.0f};
};

}  // namespace game
