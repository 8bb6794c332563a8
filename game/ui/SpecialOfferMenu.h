#pragma once
// The special offers menu: random gift, happy time and balloon. The same component on the
// balloon in the island view makes a press on the balloon's collider open the balloon offer.

#include "engine/ui/PointerEvents.h"
#include "game/ui/Menu.h"

namespace game {

class SpecialOfferMenu : public Menu, public engine::IPointerDownHandler {
  public:
    void OnBack() override;
    // Rewarded videos for the offers of the player's level; they open no popup of their own.
    void RandomGiftClicked();
    void HappyTimeClicked();
    // Opens the balloon offer popup.
    void BalloonClicked();
    // Only presses on a world collider count, and only while no interface control is pressed;
    // presses on the menu's own interface do nothing.
    void OnPointerDown(const engine::PointerEventData& eventData) override;
};

// A panel telling that more is on the way. It is not one of the five menus: the tutorial hides
// it during its first part and shows it again at the end.
class CommingSoon : public AnimatedMenu {
  public:
    // What the panel shows; shown only once every island is open, since until then there are
    // islands to win, not islands to wait for.
    engine::Ref<engine::GameObject> banner;

    void OnBack() override;
    void OnEnable() override;
    void OnFrame() override;

  private:
    void ShowWhenNoIslandIsLeft();
};

}  // namespace game
