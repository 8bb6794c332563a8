#pragma once
// The look of a chunky button as its state changes: the face sinks onto its lip while pressed,
// and face and lip turn grey while the button cannot be used (not interactable, or switched
// off), so a player sees at once what is offered.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UI.h"

namespace content {

class ButtonLook : public engine::Component {
  public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> face;
    engine::Ref<engine::Image> lip;
    glm::vec4 faceColor{1.0f};
    glm::vec4 lipColor{1.0f};
    glm::vec4 offFaceColor{0.74f, 0.76f, 0.80f, 1.0f};
    glm::vec4 offLipColor{0.55f, 0.57f, 0.63f, 1.0f};
    float lipHeight = 10.0f;  // canvas units the face stands above the bottom

    void OnCreate() override { Apply(); }
    void OnLateFrame() override { Apply(); }

  private:
    void Apply();
    int shown_ = -1;  // the state last drawn: 0 off, 1 up, 2 pressed
};

}  // namespace content
