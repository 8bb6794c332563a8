#pragma once
// Value tweens: a number eased from one value to another over seconds of game time, reported to
// a callback once per frame.
//
//   int id = engine::Tween::Value(20.0f, 0.0f, 1.0f, engine::Ease::EaseOutCubic,
//                                 [this](float v) { Glide(v); });
//   engine::Tween::Cancel(id);
//
// The Tweens service advances every running tween once per frame, after the late per-frame
// steps, by the frame's game-time step (a time scale of 0 holds them). A tween started before
// that pass is advanced by it in the same frame; one started by a callback during the pass
// waits for the next frame. Each update reports from + (to − from) × Evaluate(ease, elapsed ÷
// duration); the last one reports exactly `to`, then onComplete runs and the tween ends. A
// duration of 0 or less ends at its first update. Callbacks may start and cancel tweens,
// including their own; a callback that throws is logged and the tween goes on.

#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/Service.h"

namespace engine {

enum class Ease {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseOutBack,
    EaseOutElastic,
    EaseOutBounce,
};

// The curve's value at `t`, clamped to [0, 1]; exactly 0 at 0 and 1 at 1. Back and elastic
// curves overshoot 1 in between.
float Evaluate(Ease ease, float t);

class Tweens : public Service {
  public:
    // Starts a tween; returns its id (> 0, never reused in a run).
    int Value(float from, float to, float duration, Ease ease, std::function<void(float)> onUpdate,
              std::function<void()> onComplete = {});
    // Ends a tween without further callbacks; unknown or finished ids are ignored.
    void Cancel(int id);
    bool IsRunning(int id) const;
    size_t runningCount() const;

    void OnFrame() override;
    // Advances every tween by `seconds` (what OnFrame does with the frame's game-time step).
    void Advance(float seconds);

  private:
    struct Entry {
        int id;
        float from, to, duration;
        Ease ease;
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
        float elapsed = 0.0f;
        bool ended = false;
    };
    // Entries stay put while their callbacks run: the list holds pointers, and ended entries
    // are only erased once no pass is under way.
    std::vector<std::unique_ptr<Entry>> tweens_;
    int nextId_ = 1;
    bool advancing_ = false;
};

// Facade over the current runtime's Tweens service.
class Tween {
  public:
    Tween() = delete;
    static int Value(float from, float to, float duration, Ease ease,
                     std::function<void(float)> onUpdate, std::function<void()> onComplete = {});
    static void Cancel(int id);
    static bool IsRunning(int id);
};

}  // namespace engine
