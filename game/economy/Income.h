#pragma once
// Income: each plant's money per second (doubled in happy time), paid for whole seconds of its
// own clock, and the total the head-up display shows.

#include <cstdint>

#include "game/util/SaturatingMath.h"

namespace game::economy {

// One plant's income per second at `moneyPerSecond`; happy time doubles it (beyond int32 if
// it must: the payment saturates, not the rate).
constexpr int64_t IncomePerSecond(int32_t moneyPerSecond, bool happyTime) {
    return happyTime ? static_cast<int64_t>(moneyPerSecond) * 2 : moneyPerSecond;
}

// A tap (the player's, or auto-tap's when its coin lands) pays the level's money per tap.
constexpr int32_t AfterTap(int32_t money, int32_t moneyPerTap) {
    return SaturatingAdd(money, moneyPerTap);
}

// Pays `perSecond` for every whole second `now` has passed since `startTime`, moving the clock
// on a second at a time (so that float steps match a frame-by-frame clock); returns the money
// after, saturated.
int32_t PayWholeSeconds(float& startTime, float now, int64_t perSecond, int32_t money);

// The sum of every plant's income per second, added up without wrapping.
class IncomeTotal {
  public:
    void Add(int32_t moneyPerSecond) { _sum += moneyPerSecond; }
    // Doubled in happy time, clamped to the int32 range.
    int32_t PerSecond(bool happyTime) const;

  private:
    int64_t _sum = 0;
};

}  // namespace game::economy
