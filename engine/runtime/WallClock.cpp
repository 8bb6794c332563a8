#include "engine/runtime/WallClock.h"

#include <chrono>
#include <cmath>

#ifdef __EMSCRIPTEN__
// Emscripten's Date.now() (declared in emscripten/html5.h, which only the device folders
// include).
extern "C" double emscripten_date_now(void);
#endif

#include "engine/runtime/Runtime.h"

namespace engine {

double WallClock::SystemSeconds() {
#ifdef __EMSCRIPTEN__
    // The browser's Date.now(), in milliseconds as a double: the C library here keeps seconds
    // in 32 bits, which turn negative in 2038.
    return emscripten_date_now() / 1000.0;
#else
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
#endif
}

std::optional<double> WallClock::Known(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0)
        return std::nullopt;
    return seconds;
}

double WallClock::RuntimeRealtime() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->clock().realtime : 0.0;
}

std::optional<double> WallClock::Now() const {
    switch (source_) {
        case Source::Unknown:
            return std::nullopt;
        case Source::System:
            return Known(SystemSeconds() + offset_);
        case Source::Set:
            return Known(base_ + (RuntimeRealtime() - realtimeAtSet_) + offset_);
    }
    return std::nullopt;
}

void WallClock::UseSystemClock() {
    source_ = Source::System;
    offset_ = 0.0;
}

void WallClock::Set(double seconds) {
    source_ = Source::Set;
    base_ = seconds;
    realtimeAtSet_ = RuntimeRealtime();
    offset_ = 0.0;
}

void WallClock::Advance(double seconds) {
    if (known())
        offset_ += seconds;
}

}  // namespace engine
