// The user-level table loader on any text. Loading either fills the table or throws
// FatalError; a table that loaded answers for each of its levels, and the island lookups
// agree with the rows.

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"
#include "game/data/UserLevel.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/TableKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::UserLevelDatabase;
    using grove::fuzz::Check;
    grove::fuzz::QuietRuntime().resources().SetText("Levels",
                                                    std::string(grove::fuzz::AsText(data, size)));
    try {
        UserLevelDatabase::LoadUserLevelDatabase();
    } catch (const engine::FatalError&) {
        return 0;
    }
    const std::vector<int> levels = grove::fuzz::TableKeys("Levels");
    int32_t highest = 0;
    for (int level : levels) {
        Check(UserLevelDatabase::Contains(level), "every key is a level");
        const game::UserLevel row = UserLevelDatabase::GetUserLevel(level);
        const int32_t opener = UserLevelDatabase::GetLevelToUnlockMap(row.MapIDOpen);
        Check(opener != -1 && UserLevelDatabase::GetUserLevel(opener).MapIDOpen == row.MapIDOpen,
              "a row's island is opened by a level with that island");
        highest = std::max(highest, level);
    }
    Check(UserLevelDatabase::MaxLevel() == highest, "the highest level is the highest key");
    return 0;
}
