#pragma once
// Buying a plant in the shop: the whole price, from money that covers it.

#include <cstdint>

namespace game::economy {

// The buy button is live, and a purchase goes through, with at least the price.
constexpr bool CanBuy(int32_t money, int32_t price) {
    return money >= price;
}

// Money left after a purchase that CanBuy allowed (never below the price, so it cannot wrap).
constexpr int32_t AfterPurchase(int32_t money, int32_t price) {
    return money - price;
}

// Whole seconds of `income` per second that repay `price` (a negative price as 0), rounded
// up; -1 when the plant earns nothing.
constexpr int64_t PaybackSeconds(int32_t price, int32_t income) {
    if (income <= 0)
        return -1;
    const int64_t p = price > 0 ? price : 0;
    return (p + income - 1) / income;
}

}  // namespace game::economy
