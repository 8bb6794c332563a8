#pragma once
// The driver behind Timer: keeps the pending calls in scheduling order and runs the due ones
// from its per-frame step. It is disabled whenever nothing is pending.

#include <functional>
#include <list>

#include "engine/core/Component.h"
#include "game/util/Timer.h"

namespace game {

class TimerComponent : public engine::Component {
  public:
    // Callers use Timer::DelayedCall; this is the driver's half. Enables the driver.
    void DelayedCall(float delay, std::function<void()> action, engine::Component* target,
                     bool forceEvenIfTargetIsInactive);

    // Runs the due calls in scheduling order. A call scheduled meanwhile waits for a later pass.
    void OnFrame() override;

    const std::list<DelayedAction>& DelayedActions() const { return _delayedActions; }
    // Forgets every pending call (their owners are about to go with their level).
    void DropPending();

  private:
    // A list, so records can be taken out while callbacks append new ones.
    std::list<DelayedAction> _delayedActions;
};

}  // namespace game
