/*
 * Pays income for elapsed seconds and totals the rate, keeping both results within int32.
 */
#include "game/economy/Income.h"

#include <algorithm>
#include <limits>

namespace game::economy {

int32_t PayWholeSeconds(float& startTime, float now, int64_t perSecond, int32_t money) {
    while (now - startTime >= 1.0f) {
        // Advancing by whole seconds keeps the remainder: from 10.0 to 12.5 it pays twice and
        // leaves the clock at 12.0.
        startTime += 1.0f;
        money = SaturatingAdd(money, perSecond);
    }
    return money;
}

int32_t IncomeTotal::PerSecond(bool happyTime) const {
    // Doubled in 64 bits before clamping, so a sum of 1500000000 gives 2147483647 instead of
    // wrapping.
    const int64_t sum = happyTime ? _sum * 2 : _sum;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace game::economy
