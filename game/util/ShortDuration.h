#pragma once
// A duration as a player reads it at a glance, the one way every duration on screen is written:
// its two largest units, "45 s", "1 min 20 s", "3 h 5 min", "2 d 4 h"; a unit that comes out 0
// after the first is left out ("2 min", "1 h").

#include <cstdint>
#include <string>

namespace game {

// Whole seconds; below 0 reads as "0 s".
std::string ShortDuration(int64_t seconds);

}  // namespace game
