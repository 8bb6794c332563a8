#pragma once
// The short money text of the head-up display and the shop's prices, and of rates: every
// amount per second or per tap on screen is written by PerSecond or PerTap ("22/s", "264/tap").

#include <cstdint>
#include <string>

namespace game {

class Currency {
  public:
    // 15,500 → "15K", 1,234,567 → "1,234K", 12,345,678 → "12M"; never rounds up.
    static std::string KiloFormat(int32_t num);
    // An income: 22 → "22/s", 15,500 → "15K/s".
    static std::string PerSecond(int32_t num);
    // Money per tap: 264 → "264/tap".
    static std::string PerTap(int32_t num);
};

}  // namespace game
