/*
 * Keeps a slider's value within its range and mirrors it in the fill rectangle. The setters all
 * end in Set, which clamps, rounds, stores, moves the fill and only then notifies, so a listener
 * already sees the new value and the new fill.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_)
        return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(min_ + (max_ - min_) * v);
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs its lower bound first, so the ends are sorted: min 10 and max 0 clamp to
    // 0..10.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (wholeNumbers_)
        v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();  // a new range moves the fill even when the value stays
    if (changed && notify)
        onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    if (RectTransform* fill = fillRect.get())
        fill->SetAnchors({0.0f, 0.0f}, {normalizedValue(), 1.0f});
}

}  // namespace engine
