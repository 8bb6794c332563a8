#include "engine/host/HeadlessHost.h"

#include <cmath>

namespace engine {

HeadlessHost::HeadlessHost(Runtime& runtime, int framesPerSecond)
    : runtime_(runtime), step_(1.0 / (framesPerSecond > 0 ? framesPerSecond : 60)) {}

long long HeadlessHost::RunFor(double seconds) {
    // Whole frames only; rounding avoids one frame too many or too few from float error.
    long long frames = static_cast<long long>(std::llround(seconds / step_));
    return RunFrames(frames);
}

long long HeadlessHost::RunFrames(long long frames) {
    long long run = 0;
    for (; run < frames && !runtime_.quitRequested(); ++run)
        Frame();
    return run;
}

}  // namespace engine
