#pragma once
// A panel for tuning a camera by hand while the game runs: sliders for its world position,
// rotation and field of view, and a text line with all seven values.

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/ui/Menu.h"

namespace game {

class CameraDebugging : public Menu {
  public:
    // Authored.
    engine::Ref<engine::Camera> cam;                           // empty: the main camera
    std::vector<engine::Ref<engine::Slider>> camera_position;  // x, y, z; used only with 3
    std::vector<engine::Ref<engine::Slider>> camera_rotation;  // Euler x, y, z; used only with 3
    engine::Ref<engine::Slider> camera_fov;
    engine::Ref<engine::Text> debug_info;

    void OnFirstEnable() override;

    void PositionChanged(engine::Slider& slider, int index);
    void RotationChanged(engine::Slider& slider, int index);
    void FOVChanged(engine::Slider& slider);
    void InfoUpdate();
};

}  // namespace game
