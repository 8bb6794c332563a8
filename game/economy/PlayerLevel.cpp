#include "game/economy/PlayerLevel.h"

#include "game/util/SaturatingMath.h"

namespace game::economy {

std::optional<UserLevel> LevelUpRow(int32_t level) {
    if (!UserLevelDatabase::Contains(level) || !UserLevelDatabase::Contains(level + 1))
        return std::nullopt;
    return UserLevelDatabase::GetUserLevel(level);
}

bool LevelUpOnce(PlayerProgress& progress, const std::optional<UserLevel>& row) {
    if (!row || progress.exp < row->Exp)
        return false;
    progress.money = SaturatingAdd(progress.money, row->Reward);
    progress.level += 1;
    // Exp is at least the row's, and the table holds no negative row: no wrap here.
    progress.exp -= row->Exp;
    return true;
}

float LevelProgress(int32_t exp, const std::optional<UserLevel>& row) {
    if (!row)
        return 1.0f;
    return static_cast<float>(exp) / static_cast<float>(row->Exp);
}

}  // namespace game::economy
