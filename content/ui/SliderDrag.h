#pragma once
// Lets the pointer move a slider: a press on its track or a drag along it sets the value from
// where the pointer is across the track (left edge: the minimum, right edge: the maximum).
// Goes on the slider's object, whose image takes the pointer.

#include "engine/core/Component.h"
#include "engine/ui/UI.h"

namespace content {

class SliderDrag : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler {
  public:
    void OnPointerDown(const engine::PointerEventData& eventData) override { Follow(eventData); }
    void OnBeginDrag(const engine::PointerEventData& eventData) override { Follow(eventData); }
    void OnDrag(const engine::PointerEventData& eventData) override { Follow(eventData); }

  private:
    void Follow(const engine::PointerEventData& eventData);
};

}  // namespace content
