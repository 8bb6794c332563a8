#pragma once
// Calendar time, for what must count while the app is not running (earnings while away):
// seconds since the Unix epoch. Unknown until the host says where it comes from, so runs that
// never set it (tests, scripted runs) behave the same whenever they run.
//
//   auto& clock = Runtime::Current().GetService<WallClock>();
//   clock.UseSystemClock();          // a player's app
//   clock.Set(1767225600.0);         // a test: from now on it advances with the real time
//   if (auto now = clock.Now()) ...  // nullopt while unknown

#include <optional>

#include "engine/runtime/Service.h"

namespace engine {

class WallClock : public Service {
  public:
    // The time now, or nullopt while the clock is unknown. A time before 1970 is no calendar
    // time (a clock not yet set, or set back past it), so it reads as unknown too.
    std::optional<double> Now() const;
    // Whether a source was given (Now() may still be nullopt, before 1970).
    bool known() const { return source_ != Source::Unknown; }

    // The operating system's calendar clock, seconds since 1970 (64-bit in every build).
    static double SystemSeconds();
    // `seconds` as a calendar time: nullopt when before 1970 or not finite.
    static std::optional<double> Known(double seconds);

    // Reads the operating system's calendar clock from now on.
    void UseSystemClock();
    // Reads `seconds` now and from then on advances with the runtime's real time, so a run
    // at a fixed time step reads the same times on every run.
    void Set(double seconds);
    // Moves the clock by `seconds` (negative: set back), as the time passing while the app is
    // away; no effect while unknown.
    void Advance(double seconds);

  private:
    enum class Source { Unknown, System, Set };
    static double RuntimeRealtime();

    Source source_ = Source::Unknown;
    double base_ = 0.0;  // Set: the time read at `realtimeAtSet_`
    double realtimeAtSet_ = 0.0;
    double offset_ = 0.0;  // what Advance added
};

}  // namespace engine
