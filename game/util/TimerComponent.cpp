#include "game/util/TimerComponent.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Time.h"

namespace game {

void TimerComponent::DelayedCall(float delay, std::function<void()> action,
                                 engine::Component* target, bool forceEvenIfTargetIsInactive) {
    SetEnabled(true);
    _delayedActions.emplace_back(engine::Time::realtimeSinceStartup() + delay, std::move(action),
                                 target, forceEvenIfTargetIsInactive);
}

void TimerComponent::OnFrame() {
    const float now = engine::Time::realtimeSinceStartup();

    // Gathered before any callback runs, so calls scheduled by callbacks wait for a later pass.
    // An empty vector holds no storage: nothing is allocated in a frame with nothing due.
    std::vector<std::list<DelayedAction>::iterator> due;
    for (auto it = _delayedActions.begin(); it != _delayedActions.end(); ++it)
        if (it->timeToExecute <= now)
            due.push_back(it);
    if (due.empty())
        return;

    for (auto it : due) {
        // Off the list before it runs: a callback that throws is never run twice, and the due
        // calls after it stay pending for the next pass.
        DelayedAction record = std::move(*it);
        _delayedActions.erase(it);
        if (!record.action)
            continue;
        if (record.forceEvenIfTargetIsInactive) {
            record.action();
            continue;
        }
        engine::Component* owner = record.target.get();
        if (owner != nullptr && owner->gameObject().activeInHierarchy())
            record.action();
    }

    if (_delayedActions.empty())
        SetEnabled(false);
}

void TimerComponent::DropPending() {
    _delayedActions.clear();
    SetEnabled(false);
}

}  // namespace game
