#pragma once
// Selling a plant at its top level: the level row's sell value, paid whole.

#include <cstdint>

#include "game/data/PlantLevel.h"
#include "game/util/SaturatingMath.h"

namespace game::economy {

// What selling a plant at this level row pays.
constexpr int32_t SaleValue(const PlantLevel& row) {
    return row.SellValue;
}

// Money after the sale.
constexpr int32_t AfterSale(int32_t money, const PlantLevel& row) {
    return SaturatingAdd(money, SaleValue(row));
}

}  // namespace game::economy
