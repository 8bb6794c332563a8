/*
 * Computes calendar time on demand from the chosen source plus one running offset; choosing a
 * source, even the same one again, drops the offset gathered so far.
 */
#include "engine/runtime/WallClock.h"

#include <chrono>

#include "engine/runtime/Runtime.h"

namespace engine {

double WallClock::RuntimeRealtime() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->clock().realtime : 0.0;
}

std::optional<double> WallClock::Now() const {
    switch (source_) {
        case Source::Unknown:
            return std::nullopt;
        case Source::System: {
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            return std::chrono::duration<double>(since).count() + offset_;
        }
        case Source::Set:
            // Set(1000) at real time 20, then Advance(60), reads 1000 + (25 - 20) + 60 = 1065 at
            // real time 25.
            return base_ + (RuntimeRealtime() - realtimeAtSet_) + offset_;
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
