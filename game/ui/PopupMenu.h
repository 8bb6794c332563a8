#pragma once
// Popups: shown on top of the visible menu; each switches camera handling off while open and
// restores it on close.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Menu.h"

namespace game {

class PopupMenu : public Menu {
  public:
    // Remembers camera handling and switches it off (when the hub exists).
    void OnEnable() override;
    // Closes the popup, except in the tutorial's balloon step, which only the balloon ends.
    virtual void Close();
    // Shows a value; only popups that show one override it.
    virtual void UpdateValue(int) {}

  private:
    bool _camerahandleEnabled = true;
};

// Shows the money granted by a rewarded video.
class RewardPopupMenu : public PopupMenu {
  public:
    // The amount, drawn twice (fill and outline).
    engine::Ref<engine::Text> moneyValue;
    engine::Ref<engine::Text> moneyOutline;

    void UpdateValue(int value) override;
};

// The balloon offer. Only what opening it needs is here so far: its label and amount.
class BalloonPopupMenu : public PopupMenu {
  public:
    engine::Ref<engine::Text> getIt;  // the label of the popup's button
    engine::Ref<engine::Text> moneyValue;

    // Labels the button "Get it" and shows the balloon amount of the player's level.
    void OnEnable() override;
    void GetIt(const std::string& value);
};

// The battle confirmation popup's fight button.
class FightingConfirmPopupMenu : public PopupMenu {
  public:
    // Starts the battle whatever the player's level; the outcome is the level manager's.
    void FightingConfirmClicked();
};

}  // namespace game
