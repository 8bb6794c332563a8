/*
 * Moves, ages and removes particles, then emits new ones for the same time step. OnFrame calls
 * Simulate, which walks the emission time through EmitBetween; that turns bursts and the rate into
 * Emit calls. Particles emitted in a step are first aged in the following one. Emitting ends with
 * the last cycle, while playing lasts until the last particle is gone.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

glm::vec3 RandomDirection() {
    // A uniform height plus a uniform angle spreads directions evenly over the sphere; the max
    // keeps rounding from giving sqrt a negative value.
    const float z = Random::Range(-1.0f, 1.0f);
    const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace

void ParticleSystem::Play() {
    if (playing_)
        return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    rateCarry_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear)
        Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 direction = RandomDirection();
        Particle p;
        p.position = direction * shapeRadius;
        p.velocity = direction * startSpeed;
        p.lifetime = startLifetime;
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::EmitBetween(float from, float to) {
    // The span includes `from` but not `to`, so a burst on the border of two steps fires once.
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to)
            Emit(b.count);
    // At 10 per second, a step of 0.25 s owes 2.5: two are emitted and 0.5 is carried, so the next
    // such step emits three.
    rateCarry_ += std::max(0.0f, rateOverTime) * (to - from);
    const float whole = std::floor(rateCarry_);
    rateCarry_ -= whole;
    Emit(static_cast<int>(whole));
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds < 0.0f)
        seconds = 0.0f;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    // Emission walks the cycle boundaries the step crosses (bounded for tiny durations).
    const float cycle = std::max(duration, 0.01f);
    float left = seconds;
    for (int guard = 0; emitting_ && left > 0.0f && guard < 1000; ++guard) {
        // With a cycle of 1 s, time 0.9 and a step of 0.3, a looping system emits for 0.1 s,
        // restarts at 0 and emits for the other 0.2 s.
        const float until = std::min(time_ + left, cycle);
        EmitBetween(time_, until);
        left -= until - time_;
        time_ = until;
        if (time_ >= cycle) {
            if (looping)
                time_ = 0.0f;
            else
                emitting_ = false;
        }
    }
    if (playing_ && !emitting_ && particles_.empty())
        playing_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

void ParticleSystem::OnFrame() {
    Simulate(Time::deltaTime());
}

}  // namespace engine
