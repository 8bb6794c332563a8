#pragma once
// What the grove earns while the player is away: a share of the income per second for the
// time the game was closed or in the background, up to a cap. Pure, so every edge of it can
// be tried without a clock.

#include <cstdint>
#include <optional>

namespace game {

// The offers table's figures for the player's level.
struct AwayRule {
    static constexpr int32_t MaxCapHours = 720;  // thirty days; a larger cap counts as this

    int32_t percent = 0;   // share of the income per second earned while away, 0 to 100
    int32_t capHours = 0;  // the longest absence that still earns
};

struct AwayEarnings {
    // Shorter absences earn nothing: a glance at another app is no visit.
    static constexpr int64_t MinSeconds = 60;

    int64_t secondsAway = 0;  // as measured (0 when unknown or when the clock went back)
    int64_t secondsPaid = 0;  // what earns: secondsAway up to the cap
    int32_t amount = 0;       // money for it, never negative

    friend bool operator==(const AwayEarnings&, const AwayEarnings&) = default;
};

// The earnings for an absence from `lastSeen` to `now` (seconds since the Unix epoch; nullopt
// when not known, which earns nothing). A clock set back earns nothing; one jumped forward
// earns at most the cap.
AwayEarnings ComputeAwayEarnings(std::optional<double> lastSeen, std::optional<double> now,
                                 int32_t incomePerSecond, const AwayRule& rule);

// The money after collecting `amount`, twice over when doubled; it stops at the int32 limit.
int32_t CollectAwayEarnings(int32_t money, int32_t amount, bool doubled);

}  // namespace game
