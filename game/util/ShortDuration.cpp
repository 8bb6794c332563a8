/*
 * Scans a unit table from the largest down and writes the first unit that fits, with the remainder
 * in the next smaller one.
 */
#include "game/util/ShortDuration.h"

#include <iterator>

namespace game {

std::string ShortDuration(int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    struct Unit {
        int64_t seconds;
        const char* suffix;
    };
    constexpr Unit Units[] = {{86400, " d"}, {3600, " h"}, {60, " min"}, {1, " s"}};
    for (size_t i = 0; i + 1 < std::size(Units); ++i) {
        const Unit& big = Units[i];
        if (seconds < big.seconds)
            continue;
        const Unit& small = Units[i + 1];
        std::string text = std::to_string(seconds / big.seconds);
        text.append(big.suffix);
        // Rounds down: 7199 gives 1 h, then 3599 / 60 = 59 min, and the last 59 s are dropped.
        const int64_t rest = seconds % big.seconds / small.seconds;
        if (rest > 0) {
            text.push_back(' ');
            text.append(std::to_string(rest)).append(small.suffix);
        }
        return text;
    }
    // Only 0 to 59 get here: the loop stops before the last row, which has no smaller neighbour.
    return std::to_string(seconds) + " s";
}

}  // namespace game
