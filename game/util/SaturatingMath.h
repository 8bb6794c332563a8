#pragma once
// Money and experience never wrap: a sum beyond the int32 range stops at its limit.

#include <cstdint>
#include <limits>

namespace game {

constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

constexpr int32_t SaturatingSub(int32_t a, int64_t b) {
    return SaturatingAdd(a, -b);
}

}  // namespace game
