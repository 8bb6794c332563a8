#pragma once
// Runs a runtime without window or sound at a fixed time step, so runs are repeatable.

#include "engine/runtime/Runtime.h"

namespace engine {

class HeadlessHost {
  public:
    HeadlessHost(Runtime& runtime, int framesPerSecond = 60);

    double frameTime() const { return step_; }
    void Frame() { runtime_.RunFrame(step_); }
    // Runs frames until `seconds` more of real time have passed (or a quit was asked).
    // Returns the frames run.
    long long RunFor(double seconds);
    long long RunFrames(long long frames);

  private:
    Runtime& runtime_;
    double step_;
};

}  // namespace engine
