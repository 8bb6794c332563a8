#pragma once
// Lets the pointer move a slider: a press on its track or a drag along it sets the value from
// where the pointer is across the track (left edge: the minimum, right edge: the maximum).
// Goes on the slider's object, whose image takes the pointer.

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class SliderDrag : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler {
  public:
    void OnPointerDown(const PointerEventData& eventData) override { Follow(eventData); }
    void OnBeginDrag(const PointerEventData& eventData) override { Follow(eventData); }
    void OnDrag(const PointerEventData& eventData) override { Follow(eventData); }

  private:
    void Follow(const PointerEventData& eventData);
};

}  // namespace engine
