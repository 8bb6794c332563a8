#pragma once
// Clip playback on an object: named clips of a given length, played and rewound by name.
//
//   auto& anim = go.AddComponent<engine::Animation>();
//   anim.AddClip({"Pulse", 0.3f, engine::WrapMode::Once,
//                 [](engine::GameObject& o, float t) { o.transform().SetLocalScale(...); }});
//   anim.Rewind("Pulse");
//   anim.Play("Pulse");
//
// A clip is data: a name, a length in seconds, a wrap mode and an optional sampler that applies
// the pose at a clip time (seconds, 0..length). Playing clips advance by the frame's game-time
// step in OnFrame and then apply their pose. A Once clip that reaches its end applies the pose
// at its length, stops and rewinds to 0; a Loop clip wraps around. Playing a clip stops every
// other clip (rewinding it) and leaves a clip that is already playing where it is; to restart
// one, Rewind it as well. Stopping rewinds.
//
// The animation components (Animation, Animator, ParticleSystem) run early in execution order,
// after the hub and before the game's own components: they are set up before any game
// component's creation step, and a clip played during a frame's per-frame steps first advances
// in the next frame.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Applies a pose to the animated object at a clip or state time in seconds.
using PoseSampler = std::function<void(GameObject& object, float time)>;

// Execution order of the animation components.
inline constexpr int kAnimationExecutionOrder = -500;

enum class WrapMode { Once, Loop };

struct AnimationClip {
    AnimationClip() = default;
    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once,
                  PoseSampler sampler = {})
        : name(std::move(name)), length(length), wrapMode(wrapMode), sampler(std::move(sampler)) {}

    std::string name;
    float length = 1.0f;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    PoseSampler sampler;  // may be empty
};

class Animation : public Component {
  public:
    // One clip and where it is.
    struct State {
        AnimationClip clip;
        float time = 0.0f;  // seconds into the clip
        bool playing = false;
        int playCount = 0;  // Play calls that named it (or reached it as the default)
        float normalizedTime() const { return clip.length > 0.0f ? time / clip.length : 0.0f; }
    };

    // Plays the default clip whenever the component is enabled and active.
    bool playAutomatically = false;
    // The clip Play() plays; empty: the first clip added.
    std::string defaultClip;

    // Adds a clip, or replaces the one of the same name (its state restarts).
    void AddClip(AnimationClip clip);

    // False when there is no such clip (nothing changes).
    bool Play();
    bool Play(std::string_view name);
    void Rewind(std::string_view name);
    void Rewind();
    void Stop(std::string_view name);
    void Stop();

    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;  // any clip
    const State* GetState(std::string_view name) const;
    const std::vector<State>& states() const { return states_; }
    // The first playing clip's name, or empty.
    std::string playingClip() const;

    // Advances the playing clips by `seconds` and applies their poses (what OnFrame does).
    void Advance(float seconds);

    int ExecutionOrder() const override { return kAnimationExecutionOrder; }
    void OnEnable() override;
    void OnFrame() override;

  private:
    State* Find(std::string_view name);
    State* Default();

    std::vector<State> states_;
};

}  // namespace engine
