#pragma once
// A state player: named states of a given length, one current state, played by name.
//
//   auto& animator = castle.AddComponent<engine::Animator>();
//   animator.AddState({"Fall", 2.0f, false, "", FallPose});
//   animator.SetEnabled(false);  // stands still until enabled
//
// The current state advances by the frame's game-time step in OnFrame while the component is
// enabled and its object active (a disabled animator holds), then applies its pose through the
// state's sampler (time in seconds). A looping state wraps around; any other state stops at its
// end, holding its last pose, or moves on to its `next` state when one is named.
//
// Enabling the component (also at creation) resets it, as Rebind does, to the default state at
// time 0. A state name may carry its layer ("Base Layer.Upgrade" finds "Upgrade").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animation.h"

namespace engine {

struct AnimatorState {
    AnimatorState() = default;
    AnimatorState(std::string name, float length, bool loop = false, std::string next = {},
                  PoseSampler sampler = {})
        : name(std::move(name)),
          length(length),
          loop(loop),
          next(std::move(next)),
          sampler(std::move(sampler)) {}

    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::string next;     // state that follows the end of a non-looping one; empty: hold
    PoseSampler sampler;  // may be empty
};

class Animator : public Component {
  public:
    // The state the animator starts in; empty: the first state added.
    std::string defaultState;

    // Adds a state, or replaces the one of the same name.
    void AddState(AnimatorState state);
    bool HasState(std::string_view name) const;

    // Makes `name` the current state from its start; false (nothing changes) when unknown.
    bool Play(std::string_view name);
    // Back to the default state at time 0 (no state when there are none).
    void Rebind();

    // Empty while there is no current state.
    const std::string& currentState() const;
    float time() const { return time_; }  // seconds into the current state
    // time ÷ length: wraps in [0, 1) for a looping state, 1 at the end of a held one.
    float normalizedTime() const;
    // A non-looping state without a next one has reached its end.
    bool finished() const;

    // Advances the current state by `seconds` and applies its pose (what OnFrame does).
    void Advance(float seconds);

    int ExecutionOrder() const override { return kAnimationExecutionOrder; }
    void OnEnable() override;
    void OnFrame() override;

  private:
    int Find(std::string_view name) const;
    const AnimatorState* Current() const;

    std::vector<AnimatorState> states_;
    int current_ = -1;
    float time_ = 0.0f;
};

}  // namespace engine
