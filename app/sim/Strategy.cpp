/*
 * Works out what a simulated player could do next and picks one move. ReadCatalogue takes the
 * shop's kinds from the tables; OpenMoves combines them with the live plants and the cell from
 * FirstFreeCell into a list of moves, and Choose ranks that list by price or by payback without
 * looking at the money. AnythingAffordable asks the money question separately, using the same
 * price rules as OpenMoves but without building the list, so a change to one set of rules must be
 * made in the other.
 */
#include "app/sim/Strategy.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/PlantDatabase.h"
#include "game/data/UserLevel.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"

namespace sim {

namespace {

// The islands' lawns are five build cells of 3 across, centred on the ground's origin.
constexpr float kCell = 3.0f;
// The 2.0f in FirstFreeCell is the middle index of these five cells and has to follow this count.
constexpr int kCellsAcross = 5;

// Dereferences the instance unchecked, so everything here needs a running game.
game::GameManager& Hub() {
    return *game::GameManager::Instance();
}

// Height is ignored. Positions match when they are less than 1.5 apart on both x and z, so a plant
// slightly off its cell's centre still occupies it.
bool SameCell(const glm::vec3& a, const glm::vec3& b) {
    return std::abs(a.x - b.x) < 0.5f * kCell && std::abs(a.z - b.z) < 0.5f * kCell;
}

}  // namespace

// The order is that of play when every strategy runs. The list is built once, so the returned
// reference stays valid.
const std::vector<std::pair<std::string, StrategyKind>>& StrategyNames() {
    static const std::vector<std::pair<std::string, StrategyKind>> names = {
        {"cheapest-first", StrategyKind::CheapestFirst},
        {"best-payback", StrategyKind::BestPayback},
        {"active-tapper", StrategyKind::ActiveTapper},
        {"ad-watcher", StrategyKind::AdWatcher},
        {"overnight", StrategyKind::Overnight},
    };
    return names;
}

std::string NameOf(StrategyKind kind) {
    for (const auto& [name, k] : StrategyNames())
        if (k == kind)
            return name;
    return "?";
}

std::optional<Cell> FirstFreeCell() {
    game::GameManager& hub = Hub();
    const auto& islands = hub.LevelManager()->GetIslandBlocks();
    // UnlockMap counts from 0 and is capped at the last island: 4 with three islands gives 2. With
    // no islands the cap is -1 and the loop never runs.
    const int open = std::min<int>(hub.GameState().UnlockMap, static_cast<int>(islands.size()) - 1);
    const auto& plants = hub.PlantManager()->GetPlants();
    for (int map = 0; map <= open; ++map) {
        // An island won in battle takes plants once its castle has fallen and it shows.
        if (!islands[map] || !islands[map]->activeInHierarchy())
            continue;
        for (int row = 0; row < kCellsAcross; ++row)
            for (int col = 0; col < kCellsAcross; ++col) {
                // Centres run from -6 to 6 in steps of 3: column 0 and row 1 give x = -6, z = -3.
                const glm::vec3 at((static_cast<float>(col) - 2.0f) * kCell, 0.0f,
                                   (static_cast<float>(row) - 2.0f) * kCell);
                const bool taken = std::any_of(plants.begin(), plants.end(), [&](const auto& p) {
                    return p->Map() == map && p->GO() &&
                           SameCell(p->GO()->transform().localPosition(), at);
                });
                if (!taken)
                    return Cell{map, at};
            }
    }
    return std::nullopt;
}

std::vector<KindOffer> ReadCatalogue() {
    std::vector<KindOffer> kinds;
    for (const auto& so : Hub().PlantManager()->PlantSODatabase()) {
        if (!so || so->id < 0)
            continue;
        const game::PlantDataset data = game::PlantDatabase::GetPlantDataset(so->id);
        // Capped at the table's last usable row: from level 0 with a MaxLevel of 8, this reads
        // level 7 instead of 10.
        const int raised =
            std::min<int>(so->currentLevel + kReplaceLevels, data.GetPlantInfo().MaxLevel() - 1);
        kinds.push_back({so->id, so->currentLevel, data.GetPlantInfo().Price(),
                         data.GetPlantLevel(so->currentLevel).M_s, data.GetPlantLevel(raised).M_s});
    }
    return kinds;
}

// Upgrades come first in grove order, then the catalogue's kinds in theirs. Choose keeps the first
// of equal moves, so this order settles ties.
std::vector<Move> OpenMoves(const std::vector<KindOffer>& kinds) {
    game::GameManager& hub = Hub();
    std::vector<Move> moves;
    const auto& plants = hub.PlantManager()->GetPlants();
    for (const auto& p : plants) {
        if (p->Level() >= p->MaxLevel())
            continue;
        const game::PlantLevel next =
            game::PlantDatabase::GetPlantLevelInfo(p->ID(), p->Level() + 1);
        Move m;
        m.type = Move::Type::Upgrade;
        m.plant = p.get();
        m.kind = p->ID();
        m.cost = p->CurrentPlantLevel().UpgradeCost;
        // An upgrade costing 100 needs 101 in hand but takes only 100, which is why moneyNeeded
        // and cost differ here and match for the other moves.
        m.moneyNeeded = m.cost + 1;  // strictly more money than the cost
        m.gain = static_cast<int64_t>(next.M_s) - p->CurrentPlantLevel().M_s;
        moves.push_back(m);
    }
    const std::optional<Cell> cell = FirstFreeCell();
    for (const KindOffer& k : kinds) {
        const int32_t price = k.price;
        const int32_t income = k.income;
        if (cell) {
            Move m;
            m.type = Move::Type::Buy;
            m.kind = k.id;
            m.cell = *cell;
            m.cost = m.moneyNeeded = price;
            m.gain = income;
            moves.push_back(m);
        } else {
            for (const auto& p : plants) {
                // Only a plant at its top level is given up, and only for a kind whose raised
                // income is strictly higher, so equal kinds are never swapped back and forth.
                if (p->Level() < p->MaxLevel() || k.incomeRaised <= p->CurrentPlantLevel().M_s ||
                    !p->GO())
                    continue;
                Move m;
                m.type = Move::Type::Replace;
                m.plant = p.get();
                m.kind = k.id;
                m.cell = Cell{p->Map(), p->GO()->transform().localPosition()};
                // The sale pays part of the price: a price of 500 with a sell value of 200 needs
                // 300. A sale worth more than the price counts as 0, not as a profit.
                m.moneyNeeded = std::max<int64_t>(0, price - p->CurrentPlantLevel().SellValue);
                m.cost = m.moneyNeeded;
                // Measured against the raised income, not the starting one, so it is positive even
                // if the new plant earns less at first.
                m.gain = k.incomeRaised - p->CurrentPlantLevel().M_s;
                moves.push_back(m);
            }
        }
    }
    return moves;
}

// The move returned may cost more than the player has; its moneyNeeded says how much to wait for.
// Every strategy other than CheapestFirst chooses by payback.
std::optional<Move> Choose(StrategyKind kind, const std::vector<KindOffer>& kinds) {
    const std::vector<Move> moves = OpenMoves(kinds);
    const Move* best = nullptr;
    if (kind == StrategyKind::CheapestFirst) {
        // The cheapest thing on offer, upgrades first on a tie, then in grove and shop order.
        for (const Move& m : moves)
            if (best == nullptr || m.moneyNeeded < best->moneyNeeded)
                best = &m;
    } else {
        // The move that pays for itself soonest: cost over the income it adds.
        double bestPayback = 0.0;
        for (const Move& m : moves) {
            // Also keeps zero out of the division below.
            if (m.gain <= 0)
                continue;
            // Seconds until the cost is earned back: 100 for 4 a second takes 25, 300 for 20 a
            // second takes 15, so the dearer move wins.
            const double payback = static_cast<double>(m.cost) / static_cast<double>(m.gain);
            if (best == nullptr || payback < bestPayback) {
                best = &m;
                bestPayback = payback;
            }
        }
        // Upgrades that add no income still give experience: cheapest of them last.
        if (best == nullptr)
            for (const Move& m : moves)
                if (m.type == Move::Type::Upgrade && (best == nullptr || m.cost < best->cost))
                    best = &m;
    }
    if (best == nullptr)
        return std::nullopt;
    // Returned as a copy, since `best` points into the local list.
    return *best;
}

bool AnythingAffordable(const std::vector<KindOffer>& kinds, bool freeCell) {
    game::GameManager& hub = Hub();
    const game::GameState& state = hub.GameState();
    const int64_t money = state.Money;
    if (BattleWinnable())
        return true;
    // `richest` lets the loop below skip the search through the kinds for a finished plant that
    // none of them out-earns.
    int32_t cheapest = INT32_MAX, richest = 0;
    for (const KindOffer& k : kinds) {
        cheapest = std::min(cheapest, k.price);
        richest = std::max(richest, k.incomeRaised);
    }
    if (freeCell && money >= cheapest)
        return true;
    for (const auto& p : hub.PlantManager()->GetPlants()) {
        const game::PlantLevel& row = p->CurrentPlantLevel();
        if (p->Level() < p->MaxLevel()) {
            // Strictly more than the cost, matching the extra 1 in OpenMoves.
            if (money > row.UpgradeCost)
                return true;
        } else if (!freeCell && row.M_s < richest) {
            for (const KindOffer& k : kinds)
                if (k.incomeRaised > row.M_s && money + row.SellValue >= k.price)
                    return true;
        }
    }
    return false;
}

bool BattleWinnable() {
    game::GameManager& hub = Hub();
    const game::GameState& state = hub.GameState();
    const int islands = static_cast<int>(hub.LevelManager()->GetIslandBlocks().size());
    // With three islands and UnlockMap at 2 there is nothing left to open. The level's row is
    // looked up only after Contains has confirmed it.
    if (state.UnlockMap + 1 >= islands || !game::UserLevelDatabase::Contains(state.Level))
        return false;
    // The player's level must allow an island beyond the last open one: a MapIDOpen of 2 with
    // UnlockMap at 1 passes, 1 with 1 does not.
    return game::UserLevelDatabase::GetUserLevel(state.Level).MapIDOpen > state.UnlockMap;
}

}  // namespace sim
