#pragma once
// Popups: shown on top of the visible menu; each switches camera handling off while open and
// restores it on close.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "game/ui/Menu.h"

namespace game {

class PopupMenu : public Menu {
  public:
    // Remembers camera handling and switches it off (when the hub exists).
    void OnEnable() override;
    // Counts the time the popup spends covered.
    void OnFrame() override;
    // Real seconds spent open since it was last shown while it could not be seen: under an ad
    // or under an open popup drawn over it. A timed popup does not count them as its stay.
    float HiddenSeconds() const { return _hiddenSeconds; }
    // An ad shows, or an open popup (or conversation) is drawn over this one.
    bool Covered() const;
    // Restores camera handling and hides the popup, except in the tutorial's balloon step,
    // which only taking the balloon ends.
    virtual void Close();
    // Shows a value; only popups that show one override it.
    virtual void UpdateValue(int) {}

  private:
    bool _cameraHandleEnabled = true;
    float _hiddenSeconds = 0.0f;
};

// Shows the money granted by a rewarded video.
class RewardPopupMenu : public PopupMenu {
  public:
    // The amount, drawn twice (fill and outline).
    engine::Ref<engine::Text> moneyValue;
    engine::Ref<engine::Text> moneyOutline;

    void UpdateValue(int value) override;
    // The balloon offer; in the tutorial's balloon step it is granted at once, without a
    // purchase event.
    void BalloonClicked();
};

// The balloon offer: money of the player's level for a rewarded video.
class BalloonPopupMenu : public PopupMenu {
  public:
    static constexpr const char* Free = "Free";
    engine::Ref<engine::Text> getIt;  // the label of the popup's button
    engine::Ref<engine::Text> moneyValue;
    // The button's video mark, hidden while the button says Free.
    engine::Ref<engine::GameObject> videoBadge;

    // Labels the button "Get it" and shows the balloon amount of the player's level.
    void OnEnable() override;
    void GetIt(const std::string& value);
    // Asks for the video, or in the tutorial's balloon step grants the balloon at once (with
    // its purchase event) and moves the tutorial on; then closes.
    void BalloonClicked();
};

// The auto-tap offer: seconds of automatic tapping for a rewarded video.
class AutotapPopupMenu : public PopupMenu {
  public:
    void AutoTapClicked();
};

// The battle confirmation popup's fight button.
class FightingConfirmPopupMenu : public PopupMenu {
  public:
    // Starts the battle whatever the player's level; the outcome is the level manager's.
    void FightingConfirmClicked();
};

// The two-page conversation after the tutorial battle is lost. A press anywhere on it turns
// the page; the second press moves the tutorial on, closes the popup and destroys it.
class BattleLoseConvension : public PopupMenu, public engine::IPointerDownHandler {
  public:
    engine::Ref<engine::GameObject> complain;
    engine::Ref<engine::GameObject> explain;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    int CurrentStep() const { return _currentStep; }

  private:
    int _currentStep = 0;
};

}  // namespace game
