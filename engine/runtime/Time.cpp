/*
 * Each reading looks up the current runtime's clock afresh, so nothing is held between calls, and
 * the float versions narrow the double ones.
 */
#include "engine/runtime/Time.h"

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
const Clock* CurrentClock() {
    Runtime* r = Runtime::TryCurrent();
    return r ? &r->clock() : nullptr;
}
}  // namespace

float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    const Clock* c = CurrentClock();
    return c ? c->time : 0.0;
}
float Time::deltaTime() {
    const Clock* c = CurrentClock();
    if (!c)
        return 0.0f;
    // Code shared by frame and physics steps thus advances by the right amount in either, without
    // knowing which one called it.
    return static_cast<float>(c->inPhysicsStep ? Clock::kFixedDeltaTime : c->deltaTime);
}
float Time::unscaledDeltaTime() {
    const Clock* c = CurrentClock();
    return c ? static_cast<float>(c->unscaledDeltaTime) : 0.0f;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeAsDouble());
}
double Time::realtimeAsDouble() {
    const Clock* c = CurrentClock();
    return c ? c->realtime : 0.0;
}
float Time::fixedDeltaTime() {
    return static_cast<float>(Clock::kFixedDeltaTime);
}
long long Time::frameCount() {
    const Clock* c = CurrentClock();
    return c ? c->frameCount : 0;
}
float Time::timeScale() {
    const Clock* c = CurrentClock();
    // With no runtime the scale reads 1, not 0.
    return c ? c->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    // Negative scales are stored as 0; without a runtime the call does nothing.
    if (Runtime* r = Runtime::TryCurrent())
        r->clock().timeScale = scale < 0.0f ? 0.0f : scale;
}

}  // namespace engine
