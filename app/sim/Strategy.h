#pragma once
// What a simulated player wants to do next, from what the game shows it: the plants with their
// levels and figures, the shop's kinds and prices, the free build cells and the money. The
// choice depends on the grove only, never on the money or the clock, so a run at 60 frames a
// second and a run that jumps through waits make the same choices in the same order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace game {
class Plant;
}

namespace sim {

// Overnight plays as BestPayback, but closes the game for the night (Bot::kNightHours after
// every Bot::kDayHours of play, or --day-hours) and collects the welcome-back money.
enum class StrategyKind { CheapestFirst, BestPayback, ActiveTapper, AdWatcher, Overnight };

// Names on the command line, in the order `all` plays them.
const std::vector<std::pair<std::string, StrategyKind>>& StrategyNames();
std::string NameOf(StrategyKind kind);

// A build cell: an island and the cell's centre in the island ground's frame.
struct Cell {
    int map = 0;
    glm::vec3 local{0.0f};
};

struct Move {
    enum class Type { Upgrade, Buy, Replace };
    Type type = Type::Upgrade;
    game::Plant* plant = nullptr;  // upgraded or sold
    int kind = 0;                  // bought
    Cell cell;                     // where a bought plant goes
    int64_t moneyNeeded = 0;       // money that makes it go through (upgrades need one more)
    int64_t cost = 0;              // what it takes out of the money, sales counted
    int64_t gain = 0;              // income per second it adds
};

// The shop's kinds with their price and starting income, read once from the tables.
struct KindOffer {
    int id = 0;
    int startLevel = 0;
    int32_t price = 0;
    int32_t income = 0;
    // Income once raised kReplaceLevels levels: a finished plant is worth replacing by a kind
    // that out-earns it by then.
    int32_t incomeRaised = 0;
};
constexpr int kReplaceLevels = 10;
std::vector<KindOffer> ReadCatalogue();

// Every move open now: upgrades below the top level, purchases for the first free cell, and
// (with no free cell) finished plants replaced by a kind that out-earns them within
// kReplaceLevels upgrades.
std::vector<Move> OpenMoves(const std::vector<KindOffer>& kinds);
// The first free cell of the open islands, in island order then row by row.
std::optional<Cell> FirstFreeCell();
// The move the strategy takes next; nullopt when it has none.
std::optional<Move> Choose(StrategyKind kind, const std::vector<KindOffer>& kinds);
// Whether any move (or a battle that can be won) could be paid for with the money there is.
// `freeCell` says whether a free cell exists (the caller keeps it, as finding one is slow).
// A battle now would open the next island.
bool BattleWinnable();
bool AnythingAffordable(const std::vector<KindOffer>& kinds, bool freeCell);

}  // namespace sim
