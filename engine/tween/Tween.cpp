/*
 * Eases numbers over time and reports them to callbacks. Value adds an entry to the list; each
 * frame Advance walks the list, works out the eased values, runs the callbacks and then removes
 * ended entries. Callbacks may start or cancel tweens during the walk, so ending is a flag and
 * removal waits until the walk is over. The Tween facade passes its calls to the current runtime's
 * service.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Guard.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

// Four parabolas joined where they reach 1, with shallower dips each time. At t = 2 / 2.75 the
// second one gives 7.5625 × (0.5 / 2.75)² + 0.75 = 0.25 + 0.75 = 1.
float Bounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

// NaN fails the t > 0 test and so gives 0.
float Evaluate(Ease ease, float t) {
    // The ends are pinned so that every curve starts and lands exactly.
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::EaseInQuad:
            return t * t;
        case Ease::EaseOutQuad:
            return 1.0f - u * u;
        case Ease::EaseInOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::EaseInCubic:
            return t * t * t;
        case Ease::EaseOutCubic:
            return 1.0f - u * u * u;
        case Ease::EaseInOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::EaseOutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float v = t - 1.0f;
            // Overshoots before settling: t = 0.5 gives 1 - 0.338 + 0.425, about 1.087.
            return 1.0f + c3 * v * v * v + c1 * v * v;
        }
        case Ease::EaseOutElastic: {
            constexpr float c4 = 2.0f * std::numbers::pi_v<float> / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
        }
        case Ease::EaseOutBounce:
            return Bounce(t);
    }
    return t;
}

int Tweens::Value(float from, float to, float duration, Ease ease,
                  std::function<void(float)> onUpdate, std::function<void()> onComplete) {
    auto entry = std::make_unique<Entry>(
        Entry{nextId_++, from, to, duration, ease, std::move(onUpdate), std::move(onComplete)});
    const int id = entry->id;
    tweens_.push_back(std::move(entry));
    return id;
}

void Tweens::Cancel(int id) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(),
                           [id](const auto& e) { return e->id == id && !e->ended; });
    if (it == tweens_.end())
        return;
    (*it)->ended = true;
    // A running callback may be the one cancelled: erase only between passes. The entry dies
    // after it has left the list, in case its callbacks' captures cancel other tweens.
    if (advancing_)
        return;
    std::unique_ptr<Entry> gone = std::move(*it);
    tweens_.erase(it);
}

bool Tweens::IsRunning(int id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [id](const auto& e) { return e->id == id && !e->ended; });
}

size_t Tweens::runningCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& e) { return !e->ended; }));
}

void Tweens::OnFrame() {
    Advance(Time::deltaTime());
}

void Tweens::Advance(float seconds) {
    // A callback that calls Advance would otherwise step entries twice and erase ones the outer
    // pass still uses.
    if (advancing_)
        return;
    advancing_ = true;
    // Tweens started by the callbacks below join the list after `count` and wait a frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Holds the entry's own address, because a callback that starts a tween can make the list
        // reallocate.
        Entry* e = tweens_[i].get();
        if (e->ended)
            continue;
        e->elapsed += seconds;
        // A duration of 0 or less is settled here, so the division below is never reached with it.
        const bool done = e->duration <= 0.0f || e->elapsed >= e->duration;
        const float value =
            done ? e->to
                 : e->from + (e->to - e->from) * Evaluate(e->ease, e->elapsed / e->duration);
        // Set before the callbacks, so the tween no longer counts as running inside them, and a
        // Cancel from the last update does not hold back onComplete.
        if (done)
            e->ended = true;
        if (e->onUpdate)
            Guarded("tween update", [&] { e->onUpdate(value); });
        if (done && e->onComplete)
            Guarded("tween complete", [&] { e->onComplete(); });
    }
    // Ended entries die when this local goes out of scope, after the nulls are erased and
    // advancing_ is false, so captures that cancel tweens on destruction meet a whole list.
    std::vector<std::unique_ptr<Entry>> gone;
    for (auto& e : tweens_)
        if (e->ended)
            gone.push_back(std::move(e));
    std::erase(tweens_, nullptr);
    advancing_ = false;
}

int Tween::Value(float from, float to, float duration, Ease ease,
                 std::function<void(float)> onUpdate, std::function<void()> onComplete) {
    return Runtime::Current().GetService<Tweens>().Value(
        from, to, duration, ease, std::move(onUpdate), std::move(onComplete));
}

// Does nothing without a runtime or a Tweens service, since no tween can be running then.
void Tween::Cancel(int id) {
    if (Runtime* r = Runtime::TryCurrent())
        if (Tweens* t = r->FindService<Tweens>())
            t->Cancel(id);
}

bool Tween::IsRunning(int id) {
    Runtime* r = Runtime::TryCurrent();
    Tweens* t = r ? r->FindService<Tweens>() : nullptr;
    return t != nullptr && t->IsRunning(id);
}

}  // namespace engine
