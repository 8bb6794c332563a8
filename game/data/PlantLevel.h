#pragma once
// One level row of a plant kind.

#include <cstdint>
#include <vector>

#include "engine/json/Json.h"

namespace game {

struct PlantLevel {
    int32_t Level = 0;  // as written in the row; lookups go by position
    int32_t M_s = 0;
    int32_t M_tap = 0;
    int32_t UpgradeCost = 0;
    int32_t SellValue = 0;

    PlantLevel() = default;
    PlantLevel(int32_t level, int32_t ms, int32_t mtap, int32_t upgradeCost, int32_t sellValue)
        : Level(level), M_s(ms), M_tap(mtap), UpgradeCost(upgradeCost), SellValue(sellValue) {}

    // One row per element, in order.
    static std::vector<PlantLevel> FromArray(const engine::JsonNode& array);

    friend bool operator==(const PlantLevel&, const PlantLevel&) = default;
};

}  // namespace game
