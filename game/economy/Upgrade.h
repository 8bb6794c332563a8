#pragma once
// Upgrading a plant: what it costs, when the player can pay, the experience it earns, and where
// a new range of levels (a new model) begins.

#include <cstdint>

#include "game/util/SaturatingMath.h"

namespace game::economy {

// The upgrade button is live at equality with the cost, below the top level and outside the
// lock after a range level-up...
constexpr bool UpgradeButtonLive(int32_t level, int32_t maxLevel, int32_t money, int32_t cost,
                                 bool locked) {
    return level < maxLevel && money >= cost && !locked;
}

// ... but the upgrade itself needs strictly more money than the cost.
constexpr bool CanPayUpgrade(int32_t money, int32_t cost) {
    return money > cost;
}

// Money after paying for an upgrade.
constexpr int32_t AfterUpgrade(int32_t money, int32_t cost) {
    return SaturatingSub(money, cost);
}

// The player's experience after one upgrade of a kind worth `kindExp`, whatever the level.
constexpr int32_t ExpAfterUpgrade(int32_t exp, int32_t kindExp) {
    return SaturatingAdd(exp, kindExp);
}

// `level` is the first of a range: reaching it replaces the plant's model.
constexpr bool StartsRange(int32_t level, int32_t rangeLevel) {
    return level % rangeLevel == 0;
}

// How many ranges levels 0 to `maxLevel` span (1 for a kind without ranges).
constexpr int32_t RangeCount(int32_t maxLevel, int32_t rangeLevel) {
    return rangeLevel > 0 ? maxLevel / rangeLevel + 1 : 1;
}

}  // namespace game::economy
