/*
 * Loads the user level and offer tables and answers lookups in them. Each load fills local
 * containers and moves them into the static ones only after its checks pass, so a load that throws
 * leaves the earlier content in place. Levels are held twice: a hash map serves lookups by number,
 * and a list in text order serves the scans. CheckOpensIslands is a separate step because it needs
 * the island count, and it must follow the load, as it has no rows to check before.
 */
#include "game/data/UserLevel.h"

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"
#include "game/core/AwayEarnings.h"
#include "game/data/ContentTable.h"

namespace game {

std::unordered_map<int, UserLevel> UserLevelDatabase::_userLevelDatabase;
std::vector<std::pair<int, UserLevel>> UserLevelDatabase::_textOrder;
std::unordered_map<int, Offer> OffersDatabase::_offersDatabase;

void UserLevelDatabase::LoadUserLevelDatabase() {
    std::unordered_map<int, UserLevel> table;
    std::vector<std::pair<int, UserLevel>> order;
    ReadContentTable("Levels", [&](int id, const engine::JsonNode& v) {
        UserLevel row(v["Exp"].AsInt(), v["Map_ID_open"].AsInt(), v["Reward"].AsInt());
        // Throwing inside the callback lets ReadContentTable add the table and key to the error.
        RequireNotNegative(row.Exp, "Exp");
        RequireNotNegative(row.Reward, "Reward");
        // Both containers get the same rows, since ReadContentTable refuses a repeated key;
        // emplace alone would silently keep the first while the list took both.
        table.emplace(id, row);
        order.emplace_back(id, row);
    });
    // Players start at level 1, and -1 means "no level" to the island lookup.
    int32_t top = 0;
    for (const auto& [level, row] : order) {
        if (level < 1)
            FailContentTable("Levels",
                             "key \"" + std::to_string(level) + "\": player levels start at 1");
        // With keys 1, 2 and 4, top ends at 4 and the loop below fails on 3. It stops short of top
        // because a row supplied that value.
        top = std::max(top, level);
    }
    // Players climb one level at a time: a level without a row would stop them there for good.
    for (int32_t level = 1; level < top; ++level)
        if (table.count(level) == 0)
            FailContentTable("Levels", "no row for level " + std::to_string(level) +
                                           ", though the table goes up to " + std::to_string(top));
    _userLevelDatabase = std::move(table);
    _textOrder = std::move(order);
}

UserLevel UserLevelDatabase::GetUserLevel(int id) {
    auto it = _userLevelDatabase.find(id);
    if (it == _userLevelDatabase.end())
        throw engine::EngineError("User level table has no level " + std::to_string(id));
    return it->second;
}

// The first match in text order wins: if level 5 is written before level 3 and both open map 2,
// the result is 5. Since the load refuses keys below 1, -1 cannot be mistaken for a level.
int32_t UserLevelDatabase::GetLevelToUnlockMap(int map) {
    for (const auto& [level, row] : _textOrder)
        if (row.MapIDOpen == map)
            return level;
    return -1;
}

bool UserLevelDatabase::Contains(int id) {
    return _userLevelDatabase.count(id) != 0;
}

void UserLevelDatabase::CheckOpensIslands(int islandCount) {
    // A count below 1 is treated as one island, so last is never negative. With 4 islands last is
    // 3, and a row that opens map 4 is fatal.
    const int last = std::max(islandCount, 1) - 1;
    const std::string islands = "the islands run from 0 to " + std::to_string(last);
    for (const auto& [level, row] : _textOrder)
        if (row.MapIDOpen < 0 || row.MapIDOpen > last)
            FailContentTable("Levels", "key \"" + std::to_string(level) +
                                           "\": \"Map_ID_open\" is " +
                                           std::to_string(row.MapIDOpen) + ", but " + islands);
}

// Gives 0 when no rows are loaded, which StateBounds reads as an unknown highest level.
int32_t UserLevelDatabase::MaxLevel() {
    int32_t best = 0;
    for (const auto& [level, row] : _textOrder)
        best = std::max(best, level);
    return best;
}

void OffersDatabase::LoadOffersDatabase() {
    std::unordered_map<int, Offer> table;
    ReadContentTable("Ads", [&](int id, const engine::JsonNode& v) {
        Offer offer(v["balloon"].AsInt(), v["random"].AsInt(), v["autotap"].AsInt(),
                    v["happytime"].AsInt());
        // The constructor takes only the first four values, so the away values are set afterwards,
        // before the checks.
        offer.AwayPercent = v["away_percent"].AsInt();
        offer.AwayHours = v["away_hours"].AsInt();
        RequireNotNegative(offer.Balloon, "balloon");
        RequireNotNegative(offer.Random, "random");
        RequireNotNegative(offer.AutoTap, "autotap");
        RequireNotNegative(offer.HappyTime, "happytime");
        RequireNotNegative(offer.AwayPercent, "away_percent");
        RequireNotNegative(offer.AwayHours, "away_hours");
        // Together with the check for negatives this keeps the percentage within 0 to 100, both
        // ends allowed.
        RequireAtMost(offer.AwayPercent, 100, "away_percent");
        RequireAtMost(offer.AwayHours, AwayRule::MaxCapHours, "away_hours");
        table.emplace(id, offer);
    });
    _offersDatabase = std::move(table);
}

// Throws for an unknown id, so callers that are unsure ask Contains first. The result is a copy,
// which a later reload cannot invalidate.
Offer OffersDatabase::GetOffer(int id) {
    auto it = _offersDatabase.find(id);
    if (it == _offersDatabase.end())
        throw engine::EngineError("Offer table has no level " + std::to_string(id));
    return it->second;
}

bool OffersDatabase::Contains(int id) {
    return _offersDatabase.count(id) != 0;
}

}  // namespace game
