#pragma once
// A clickable control. Its graphic (an image on the same object) takes the pointer hits; a
// click calls onClick while the button is interactable.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    // Tints of the target graphic by state.
    struct ColorBlock {
        glm::vec4 normal{1.0f};
        glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
        glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    bool interactable = true;
    UIEvent<> onClick;
    // Tinted by the state each frame; the graphic on the button's object when left empty.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // Interactable, and so is every enabled canvas group on it and above it.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    glm::vec4 stateColor() const;

    void OnCreate() override;
    void OnLateFrame() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

  private:
    bool pressed_ = false;
};

}  // namespace engine
