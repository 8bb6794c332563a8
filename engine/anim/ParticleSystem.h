#pragma once
// Particle simulation: emission, motion and death of plain particles (drawing is the
// renderer's). Particles live in the system's local space: positions are relative to its
// object.
//
// A playing system emits for `duration` seconds: `rateOverTime` particles per second and each
// burst once when the system time passes the burst's time; a looping system then starts a new
// cycle, any other stops emitting and stops playing once its last particle has died. Emit adds
// particles at once, playing or not. Every frame (game time) each particle ages, falls by
// `gravity` and moves by its velocity; it dies when its age reaches its lifetime. New particles
// start at a random point of a sphere of `shapeRadius` around the object, moving outwards at
// `startSpeed`, with the start lifetime, size and colour.
//
// With playOnAwake the system plays each time it becomes enabled and active; disabling it
// stops it and clears its particles.

#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animation.h"

namespace engine {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;  // seconds
    float lifetime = 1.0f;
    float size = 1.0f;
    glm::vec4 color{1.0f};
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 0;
};

class ParticleSystem : public Component {
  public:
    float duration = 1.0f;  // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;
    int maxParticles = 1000;

    float startLifetime = 1.0f;
    float startSpeed = 1.0f;
    float startSize = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec3 gravity{0.0f};  // units per second squared

    float rateOverTime = 0.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float shapeRadius = 0.0f;
    // Glows: the particles' colours add to what is behind them instead of covering it.
    bool additive = false;

    // Starts a new cycle at time 0; a system already playing goes on.
    void Play();
    // Stops emitting; the particles live on unless cleared.
    void Stop(bool clear = false);
    void Clear();
    // Adds up to `count` particles now (never beyond maxParticles).
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }  // seconds into the current cycle

    // Runs the simulation for `seconds` (what OnFrame does with the frame's game-time step).
    void Simulate(float seconds);

    int ExecutionOrder() const override { return kAnimationExecutionOrder; }
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    void EmitBetween(float from, float to);

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float rateCarry_ = 0.0f;  // fraction of a particle owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
