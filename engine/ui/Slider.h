#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle that grows from the left.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider : public Component {
  public:
    // Called with the new value whenever SetValue (or a new range) changes it.
    UIEvent<float> onValueChanged;
    // Stretched from the left edge to the value's fraction of the range.
    Ref<RectTransform> fillRect;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // The value is clamped into the new range (notifying when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    float value() const { return value_; }
    // Clamped to the range, rounded with wholeNumbers; notifies only on a change.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value's fraction of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    // Puts fillRect's anchors at the value.
    void UpdateVisuals();
    void OnCreate() override { UpdateVisuals(); }

  private:
    void Set(float v, bool notify);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
};

}  // namespace engine
