#pragma once
// A quiet runtime for engine tests: no data folder, no stderr noise.

#include "engine/runtime/Runtime.h"

namespace engine::testing {

inline RuntimeOptions QuietOptions() {
    RuntimeOptions o;
    o.logToStderr = false;
    o.logToFile = false;
    return o;
}

}  // namespace engine::testing
