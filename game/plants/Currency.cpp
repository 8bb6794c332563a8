#include "game/plants/Currency.h"

#include <cstdlib>

namespace game {

namespace {
// Whole number with its digits grouped in threes by commas.
std::string Grouped(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}
}  // namespace

std::string Currency::KiloFormat(int32_t num) {
    if (num >= 100000000)
        return Grouped(num / 1000000) + "M";
    if (num >= 10000000)
        return std::to_string(num / 1000000) + "M";
    if (num >= 100000)
        return Grouped(num / 1000) + "K";
    if (num >= 10000)
        return std::to_string(num / 1000) + "K";
    // 64-bit so the smallest int32 has a positive counterpart.
    return Grouped(static_cast<int64_t>(num));
}

std::string Currency::PerSecond(int32_t num) {
    return KiloFormat(num) + "/s";
}

std::string Currency::PerTap(int32_t num) {
    return KiloFormat(num) + "/tap";
}

}  // namespace game
