/*
 * Moves a slider by mapping the pointer's x to a fraction of its track.
 */
#include "content/ui/SliderDrag.h"

#include "engine/core/GameObject.h"

namespace content {

void SliderDrag::Follow(const engine::PointerEventData& eventData) {
    auto* slider = gameObject().GetComponent<engine::Slider>();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (slider == nullptr || rect == nullptr)
        return;
    const engine::ui::Rect r = rect->ScreenRect();
    // A track without width would divide by zero; at x 100 and width 200, pointer 150 gives 0.25.
    if (r.width <= 0.0f)
        return;
    // Clamped by the slider itself.
    slider->SetNormalizedValue((eventData.position.x - r.x) / r.width);
}

}  // namespace content
