#pragma once
// The short money text of the head-up display and the shop's prices.

#include <cstdint>
#include <string>

namespace game {

class Currency {
  public:
    // 15,500 → "15K", 1,234,567 → "1,234K", 12,345,678 → "12M"; never rounds up.
    static std::string KiloFormat(int32_t num);
};

}  // namespace game
