#pragma once
// The player's level-up: experience against the user-level table, a level at a time, the
// surplus carried over and the level's reward paid.

#include <cstdint>
#include <optional>

#include "game/data/UserLevel.h"

namespace game::economy {

struct PlayerProgress {
    int32_t level = 0;
    int32_t exp = 0;
    int32_t money = 0;
    friend bool operator==(const PlayerProgress&, const PlayerProgress&) = default;
};

// The row that `level` is left by; none when the table lacks it or it is the last row, which
// is final (there is no row to go on to).
std::optional<UserLevel> LevelUpRow(int32_t level);

// One level at most: with `row` (LevelUpRow of progress.level) and at least its experience,
// the player leaves the level, keeps the surplus and is paid the reward. False when nothing
// changed.
bool LevelUpOnce(PlayerProgress& progress, const std::optional<UserLevel>& row);

// How far `exp` is towards leaving the level of `row` (LevelUpRow of the level): 1 when there
// is no row to leave it by, so the bar never asks the table for a row it lacks.
float LevelProgress(int32_t exp, const std::optional<UserLevel>& row);

}  // namespace game::economy
