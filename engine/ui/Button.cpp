/*
 * Turns pointer events into clicks and tints the target graphic to match the button's state. A
 * press is remembered until the pointer lifts or the button is disabled, and each late frame
 * applies the matching colour.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(gameObject());
}

glm::vec4 Button::stateColor() const {
    // Tested first, so the disabled colour wins over a press still held.
    if (!IsInteractable())
        return colors.disabled;
    return pressed_ ? colors.pressed : colors.normal;
}

void Button::OnCreate() {
    if (!targetGraphic)
        targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::OnLateFrame() {
    if (Graphic* g = targetGraphic.get())
        g->tint = stateColor();
}

void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic.get())
        g->tint = colors.normal;
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    // Checked afresh, since the button may have changed since the press.
    if (IsInteractable())
        onClick.Invoke();
}

}  // namespace engine
