#pragma once
// The frame clock: game time (scaled), real time (unscaled), frame time and frame count.

namespace engine {

struct Clock {
    static constexpr double kFixedDeltaTime = 0.02;

    double time = 0.0;       // game time since start, scaled
    double realtime = 0.0;   // real time since start
    double deltaTime = 0.0;  // this frame's game-time step
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;  // game time of the last physics step
    float timeScale = 1.0f;
    long long frameCount = 0;
    bool inPhysicsStep = false;

    // Starts a frame that took `realDelta` seconds.
    void Advance(double realDelta) {
        ++frameCount;
        unscaledDeltaTime = realDelta;
        realtime += realDelta;
        deltaTime = realDelta * static_cast<double>(timeScale);
        time += deltaTime;
    }
};

}  // namespace engine
