/*
 * Keeps a list of clip states and moves the playing ones forward. Play, Rewind and Stop edit only
 * a state's bookkeeping; the pose is applied later, when OnFrame passes the frame's step to
 * Advance. Play clears the other states, so at most one clip plays at a time. Names resolve
 * through Find, a linear search, and an unknown name changes nothing.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/runtime/Time.h"

namespace engine {

void Animation::AddClip(AnimationClip clip) {
    if (State* s = Find(clip.name)) {
        *s = State{std::move(clip)};
        return;
    }
    states_.push_back(State{std::move(clip)});
}

Animation::State* Animation::Find(std::string_view name) {
    auto it = std::find_if(states_.begin(), states_.end(),
                           [&](const State& s) { return s.clip.name == name; });
    return it == states_.end() ? nullptr : &*it;
}

const Animation::State* Animation::GetState(std::string_view name) const {
    return const_cast<Animation*>(this)->Find(name);
}

Animation::State* Animation::Default() {
    // A defaultClip that matches no added clip gives null rather than the first clip, so Play()
    // then returns false.
    if (!defaultClip.empty())
        return Find(defaultClip);
    return states_.empty() ? nullptr : &states_.front();
}

bool Animation::Play() {
    State* s = Default();
    return s != nullptr && Play(s->clip.name);
}

bool Animation::Play(std::string_view name) {
    State* target = Find(name);
    if (target == nullptr)
        return false;
    for (State& s : states_) {
        if (&s == target)
            continue;
        s.playing = false;
        s.time = 0.0f;
    }
    target->playing = true;
    ++target->playCount;
    return true;
}

void Animation::Rewind(std::string_view name) {
    if (State* s = Find(name))
        s->time = 0.0f;
}

void Animation::Rewind() {
    for (State& s : states_)
        s.time = 0.0f;
}

void Animation::Stop(std::string_view name) {
    if (State* s = Find(name)) {
        s->playing = false;
        s->time = 0.0f;
    }
}

void Animation::Stop() {
    for (State& s : states_) {
        s.playing = false;
        s.time = 0.0f;
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    const State* s = GetState(name);
    return s != nullptr && s->playing;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

std::string Animation::playingClip() const {
    for (const State& s : states_)
        if (s.playing)
            return s.clip.name;
    return {};
}

void Animation::Advance(float seconds) {
    // By index: a sampler may add clips.
    for (size_t i = 0; i < states_.size(); ++i) {
        State& s = states_[i];
        if (!s.playing)
            continue;
        s.time += seconds;
        // With length 0.3 and time 0.25, a step of 0.1 reaches 0.35: a Loop clip poses at 0.05 and
        // goes on from there, a Once clip poses at 0.3 while its stored time returns to 0. Hence
        // the separate pose time.
        float pose = s.time;
        if (s.clip.wrapMode == WrapMode::Loop) {
            s.time = s.clip.length > 0.0f ? std::fmod(s.time, s.clip.length) : 0.0f;
            pose = s.time;
        } else if (s.time >= s.clip.length) {
            pose = std::max(0.0f, s.clip.length);
            // Stopped before the sampler runs, so a sampler that plays this clip again is not
            // undone.
            s.playing = false;
            s.time = 0.0f;
        }
        if (s.clip.sampler) {
            PoseSampler sampler = s.clip.sampler;  // the clip list may change meanwhile
            // Nothing may use `s` after this call: a clip added by the sampler can reallocate the
            // vector and leave the reference dangling.
            sampler(gameObject(), pose);
        }
    }
}

void Animation::OnEnable() {
    if (playAutomatically)
        Play();
}

void Animation::OnFrame() {
    Advance(Time::deltaTime());
}

}  // namespace engine
