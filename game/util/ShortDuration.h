#pragma once
// A duration as a player reads it at a glance: its two largest units, "45s", "1m 20s",
// "3h 5m", "2d 4h"; a unit that comes out 0 after the first is left out ("2m", "1h").

#include <cstdint>
#include <string>

namespace game {

// Whole seconds; below 0 reads as "0s".
std::string ShortDuration(int64_t seconds);

}  // namespace game
