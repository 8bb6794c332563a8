#pragma once
// The special offers menu: random gift, happy time and balloon.

#include "game/ui/Menu.h"

namespace game {

class SpecialOfferMenu : public Menu {
  public:
    void OnBack() override;
    // Opens the balloon offer popup.
    void BalloonClicked();
};

}  // namespace game
