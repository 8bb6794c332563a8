/*
 * Turns a pointer position into a slider value through the element's screen rectangle: with a left
 * edge at 100 and width 200, a pointer at x 150 gives 0.25 of the range.
 */
#include "engine/ui/SliderDrag.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

void SliderDrag::Follow(const PointerEventData& eventData) {
    auto* slider = gameObject().GetComponent<Slider>();
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (slider == nullptr || rect == nullptr)
        return;
    const ui::Rect r = rect->ScreenRect();
    if (r.width <= 0.0f)
        return;
    // Clamped by the slider itself.
    slider->SetNormalizedValue((eventData.position.x - r.x) / r.width);
}

}  // namespace engine
