#pragma once
// User-level table and offer table, both keyed by the player's level.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

struct UserLevel {
    int32_t Exp = 0;        // experience needed to leave this level
    int32_t MapIDOpen = 0;  // island a battle at this level can open
    int32_t Reward = 0;     // money paid when leaving this level

    UserLevel() = default;
    UserLevel(int32_t exp, int32_t map_id, int32_t reward)
        : Exp(exp), MapIDOpen(map_id), Reward(reward) {}
    friend bool operator==(const UserLevel&, const UserLevel&) = default;
};

class UserLevelDatabase {
  public:
    // Reads "Levels"; throws engine::FatalError when it cannot be read whole or a row has a
    // negative "Exp" or "Reward".
    static void LoadUserLevelDatabase();
    // Throws engine::EngineError for a level without a row.
    static UserLevel GetUserLevel(int id);
    // First level in text order whose MapIDOpen is `map`; -1 when none.
    static int32_t GetLevelToUnlockMap(int map);
    // Against a world of `islandCount` islands (0 first): throws engine::FatalError naming the
    // table when a row opens an island the world lacks. An island no row opens is allowed: its
    // battle bar stays empty and its battle is lost.
    static void CheckOpensIslands(int islandCount);
    static bool Contains(int id);
    // The highest level with a row (0 when empty).
    static int32_t MaxLevel();

  private:
    static std::unordered_map<int, UserLevel> _userLevelDatabase;
    static std::vector<std::pair<int, UserLevel>> _textOrder;
};

struct Offer {
    int32_t Balloon = 0;
    int32_t Random = 0;
    int32_t AutoTap = 0;    // seconds of automatic tapping
    int32_t HappyTime = 0;  // seconds of doubled income
    // Earnings while away: the share of the income per second, in percent, and the longest
    // absence that earns, in hours. A table without them gives nothing while away.
    int32_t AwayPercent = 0;
    int32_t AwayHours = 0;

    Offer() = default;
    Offer(int32_t balloon, int32_t random, int32_t auto_tap, int32_t happy_time)
        : Balloon(balloon), Random(random), AutoTap(auto_tap), HappyTime(happy_time) {}
    friend bool operator==(const Offer&, const Offer&) = default;
};

class OffersDatabase {
  public:
    // Reads "Ads"; throws engine::FatalError when it cannot be read whole, a value is negative,
    // "away_percent" is above 100 or "away_hours" above 720.
    static void LoadOffersDatabase();
    static Offer GetOffer(int id);
    static bool Contains(int id);

  private:
    static std::unordered_map<int, Offer> _offersDatabase;
};

}  // namespace game
