#pragma once
// Read access to the current runtime's clock (all zero when no runtime runs).

namespace engine {

class Time {
  public:
    static float time();  // game time, seconds
    static double timeAsDouble();
    static float deltaTime();  // inside a physics step: the fixed step
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static double realtimeAsDouble();
    static float fixedDeltaTime();
    static long long frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
};

}  // namespace engine
