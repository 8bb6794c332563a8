#pragma once
// Earnings while away. When the game starts, or comes back from the background, after at
// least a minute away by the wall clock, the "Welcome back" popup offers what the grove earned
// meanwhile (AwayEarnings, with the figures of the offers table): "Collect" takes it, "Double
// it" plays a rewarded video for twice as much; without a finished video the single amount is
// collected all the same. Nothing is offered before the tutorial has been viewed: a first
// part that was left restarts as a new game anyway.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/AwayEarnings.h"
#include "game/ui/PopupMenu.h"

namespace game {

class WelcomeBackPopupMenu : public PopupMenu {
  public:
    // Authored with the layout.
    engine::Ref<engine::Text> moneyValue;  // the amount
    engine::Ref<engine::Text> awayTime;    // how long the player was away
    engine::Ref<engine::Text> capNote;     // shown when the absence ran past the cap
    engine::Ref<engine::Button> collectButton;
    engine::Ref<engine::Button> doubleButton;

    // Opens the popup for `earnings`; while it is open, another absence adds to what it shows.
    void Show(const AwayEarnings& earnings, int32_t capHours);
    // Adds the amount to the money and closes.
    void CollectClicked();
    // Asks for a rewarded video; the money comes once it has ended, twice over if it was
    // watched to the end.
    void DoubleClicked();

    const AwayEarnings& Earnings() const { return _earnings; }
    bool WaitingForVideo() const { return _waiting; }

  private:
    void Grant(bool doubled);
    void Refresh();

    AwayEarnings _earnings;
    int32_t _capHours = 0;
    bool _waiting = false;
};

// On the hub's object, where it hears the app pause and come back.
class WelcomeBack : public engine::Component {
  public:
    engine::Ref<WelcomeBackPopupMenu> popup;  // authored

    // The first frame offers what the absence before this start earned.
    void OnFrame() override;
    void OnApplicationPause(bool paused) override;

    // What an absence since `lastSeen` earns now, for the player's level and income; nothing
    // while the tutorial has not been viewed or the wall clock is unknown.
    AwayEarnings EarningsSince(std::optional<double> lastSeen) const;
    // Shows the popup for the absence since `lastSeen` when it earned anything.
    void OfferEarningsSince(std::optional<double> lastSeen);

  private:
    bool _startChecked = false;
    std::optional<double> _pausedAt;
};

}  // namespace game
