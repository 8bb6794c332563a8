/*
 * Turns an absence into money in steps: measure, round to seconds, drop short absences, cap, then
 * take the percentage. The sums use 64 bits and are narrowed only at the end.
 */
#include "game/core/AwayEarnings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/util/SaturatingMath.h"

namespace game {

AwayEarnings ComputeAwayEarnings(std::optional<double> lastSeen, std::optional<double> now,
                                 int32_t incomePerSecond, const AwayRule& rule) {
    AwayEarnings e;
    if (!lastSeen || !now || !std::isfinite(*lastSeen) || !std::isfinite(*now))
        return e;
    const double away = *now - *lastSeen;
    if (!(away > 0.0))
        return e;
    // Far beyond any cap, and still inside int64.
    constexpr double Longest = 1e15;
    e.secondsAway = static_cast<int64_t>(std::round(std::min(away, Longest)));
    // The test uses the rounded value, so 59.6 s counts as 60 and earns. A shorter absence still
    // reports its secondsAway.
    if (e.secondsAway < AwayEarnings::MinSeconds)
        return e;
    const int64_t cap =
        static_cast<int64_t>(std::clamp(rule.capHours, 0, AwayRule::MaxCapHours)) * 3600;
    e.secondsPaid = std::min(e.secondsAway, cap);
    const int64_t income = std::max(incomePerSecond, 0);
    // Multiplying before dividing keeps small incomes from rounding to zero. Income 50 at 20
    // percent, away 3 h with a 2 h cap: 50 x 20 x 7200 / 100 = 72000.
    const int64_t percent = std::clamp(rule.percent, 0, 100);
    // At most 2^31 x 100 x 720 h in seconds: well inside int64.
    const int64_t amount = income * percent * e.secondsPaid / 100;
    e.amount = static_cast<int32_t>(std::min<int64_t>(amount, std::numeric_limits<int32_t>::max()));
    return e;
}

int32_t CollectAwayEarnings(int32_t money, int32_t amount, bool doubled) {
    // Widened before doubling, so twice the largest int32 still fits.
    const int64_t granted = static_cast<int64_t>(std::max(amount, 0)) * (doubled ? 2 : 1);
    return SaturatingAdd(money, granted);
}

}  // namespace game
