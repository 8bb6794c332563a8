#pragma once
// The shop: a carousel of the plant kinds with their previews, names, prices and a buy button.

#include "game/ui/Menu.h"

namespace game {

class ShopMenu : public Menu {
public:
    void OnBack() override;
    // Whether the buy button may buy (a tap on an empty tile opens the shop to buy there).
    void CanPurchase(bool canPurchase) { _canPurchase = canPurchase; }
    bool canPurchase() const { return _canPurchase; }

private:
    bool _canPurchase = false;
};

}  // namespace game
