/*
 * Plays one state at a time, held as an index into the state list plus the seconds spent in it.
 * Play and Rebind jump to a state's start; Advance moves the time on, follows `next` at the end of
 * a non-looping state and then calls the sampler. Enabling goes through Rebind, so a state chosen
 * by Play while disabled does not survive it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/runtime/Time.h"

namespace engine {

void Animator::AddState(AnimatorState state) {
    const int index = Find(state.name);
    // Replacing leaves the index and time alone, so a replaced current state carries on at its old
    // time.
    if (index >= 0) {
        states_[static_cast<size_t>(index)] = std::move(state);
        return;
    }
    states_.push_back(std::move(state));
    // While defaultState names a state not yet added, Rebind leaves the index at -1, so each later
    // AddState tries again.
    if (current_ < 0)
        Rebind();
}

int Animator::Find(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name)
            return static_cast<int>(i);
    // "Layer.State": the state's own name follows the last dot.
    if (auto dot = name.rfind('.'); dot != std::string_view::npos)
        return Find(name.substr(dot + 1));
    return -1;
}

bool Animator::HasState(std::string_view name) const {
    return Find(name) >= 0;
}

const AnimatorState* Animator::Current() const {
    return current_ >= 0 ? &states_[static_cast<size_t>(current_)] : nullptr;
}

bool Animator::Play(std::string_view name) {
    const int index = Find(name);
    if (index < 0)
        return false;
    current_ = index;
    time_ = 0.0f;
    return true;
}

void Animator::Rebind() {
    current_ = defaultState.empty() ? (states_.empty() ? -1 : 0) : Find(defaultState);
    time_ = 0.0f;
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    const AnimatorState* s = Current();
    return s ? s->name : kNone;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Current();
    if (s == nullptr)
        return 0.0f;
    if (s->length <= 0.0f)
        return 1.0f;
    return time_ / s->length;
}

bool Animator::finished() const {
    const AnimatorState* s = Current();
    return s != nullptr && !s->loop && s->next.empty() && time_ >= s->length;
}

void Animator::Advance(float seconds) {
    const AnimatorState* s = Current();
    if (s == nullptr)
        return;
    time_ += seconds;
    if (s->loop) {
        time_ = s->length > 0.0f ? std::fmod(time_, s->length) : 0.0f;
    } else if (time_ >= s->length) {
        // A `next` that names no known state is treated like an empty one: the state holds.
        const int next = s->next.empty() ? -1 : Find(s->next);
        if (next >= 0) {
            // The time past the end runs on in the next state.
            time_ = std::max(0.0f, time_ - s->length);
            // With length 2, time 1.9 and a step of 0.3, the next state starts at 0.2 and is posed
            // there in this same call.
            current_ = next;
            s = Current();
        } else {
            time_ = std::max(0.0f, s->length);
        }
    }
    if (s->sampler) {
        PoseSampler sampler = s->sampler;  // the state list may change meanwhile
        sampler(gameObject(), time_);
    }
}

void Animator::OnEnable() {
    Rebind();
}

void Animator::OnFrame() {
    Advance(Time::deltaTime());
}

}  // namespace engine
