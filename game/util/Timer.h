#pragma once
// Delayed calls: run a callback once, some seconds of real time later, on the main thread.
//
//   Timer::DelayedCall(0.5f, [this] { ShowPopup(); }, this);
//
// A call runs only if its owner still exists and is active in the hierarchy when it falls due,
// unless it was forced; otherwise it is dropped silently. One driver component checks the
// pending calls once per frame and switches itself off while nothing is pending.

#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace game {

class TimerComponent;

// One pending call, owned by the driver.
class DelayedAction {
  public:
    DelayedAction(float timeToExecute, std::function<void()> action, engine::Component* target,
                  bool forceEvenIfTargetIsInactive)
        : timeToExecute(timeToExecute),
          action(std::move(action)),
          target(target),
          forceEvenIfTargetIsInactive(forceEvenIfTargetIsInactive) {}

    float timeToExecute;  // real time since start at or after which the call is due
    std::function<void()> action;
    engine::Ref<engine::Component> target;  // weak: a destroyed owner reads as empty
    bool forceEvenIfTargetIsInactive;
};

// Kept for tools that schedule outside play; the running game never makes one.
class DelayedEditorAction {
  public:
    DelayedEditorAction(double timeToExecute, std::function<void()> action,
                        engine::Component* actionTarget, bool forceEvenIfTargetIsGone)
        : TimeToExecute(timeToExecute),
          Action(std::move(action)),
          ActionTarget(actionTarget),
          ForceEvenIfTargetIsGone(forceEvenIfTargetIsGone) {}

    double TimeToExecute;
    std::function<void()> Action;
    engine::Ref<engine::Component> ActionTarget;
    bool ForceEvenIfTargetIsGone;
};

class Timer {
  public:
    Timer() = delete;

    // Runs `action` once, `delay` seconds of real time from now (0 or less: at the driver's next
    // pass). Ignored when the game is not playing or no driver can be had. Cannot be cancelled.
    static void DelayedCall(float delay, std::function<void()> action,
                            engine::Component* actionTarget,
                            bool forceEvenIfObjectIsInactive = false);
    // DelayedCall with a delay of 0.
    static void AtEndOfFrame(std::function<void()> action, engine::Component* actionTarget,
                             bool forceEvenIfObjectIsInactive = false);

    // The driver, found or made on demand; nullptr only while quitting or with no runtime.
    static TimerComponent* timerComponent();

    // Set by the application's quitting notice; once set, no new driver is made.
    static bool IsQuitting() { return _isQuitting; }
    static void SetQuitting(bool quitting) { _isQuitting = quitting; }

    static bool IsFirstFrame();

    // A fresh wait for a routine, in game (scaled) or real seconds.
    static engine::WaitSeconds GetWaitForSecondsInstruction(float seconds);
    static engine::WaitRealSeconds GetWaitForSecondsRealtimeInstruction(float seconds);

    // Run when the game loads: subscribes to the quitting notice (once per process) and
    // starts the game not quitting.
    static void OnLoad();
    // Nothing runs outside play.
    static void EditorUpdate() {}

  private:
    // Weak, so it reads empty once its world is torn down and the next runtime gets a new one.
    static engine::Ref<TimerComponent> _timerComponent;
    static bool _isQuitting;
};

}  // namespace game
