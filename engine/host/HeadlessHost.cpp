#include "engine/host/HeadlessHost.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessHost::HeadlessHost(Runtime& runtime, int framesPerSecond)
    : runtime_(runtime), step_(1.0 / (framesPerSecond > 0 ? framesPerSecond : 60)) {}

long long HeadlessHost::RunFor(double seconds) {
    // Whole frames only; rounding avoids one frame too many or too few from float error. What
    // no run could reach is refused by the callers; the bound only keeps the cast defined.
    const double wanted = seconds / step_;
    if (!(wanted > 0.0))
        return 0;
    long long frames = std::llround(std::min(wanted, 1e15));
    return RunFrames(frames);
}

long long HeadlessHost::RunFrames(long long frames) {
    long long run = 0;
    for (; run < frames && !runtime_.quitRequested(); ++run)
        Frame();
    return run;
}

}  // namespace engine
