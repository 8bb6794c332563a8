/*
 * Gathers the figures of one simulated run. Observe compares the game state with what it saw last,
 * notes when levels and islands were reached, follows money peaks and the stretches with nothing
 * affordable, and writes a CSV row for each game minute. Times are those of the call that first
 * sees a change, so Observe has to run often. A negative waitingSince_ means no wait is open;
 * Finish closes an open one and returns the summary.
 */
#include "app/sim/Recorder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/sim/SimGame.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/UserLevel.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"

namespace sim {

// The column order must match what Row writes.
const char* const kCsvHeader =
    "strategy,minute,time,money,income,level,exp,plants,islands,battles,kinds,newest,taps,ads";

Recorder::Recorder(SimGame& game, std::string strategy, std::vector<KindOffer> kinds,
                   std::ostream* csv, std::ostream* actions)
    : game_(game), kinds_(std::move(kinds)), csv_(csv), actions_(actions) {
    summary_.strategy = std::move(strategy);
    // Stops at the first missing level, so the level table must have no gaps.
    while (game::UserLevelDatabase::Contains(topLevel_ + 1))
        ++topLevel_;
}

bool Recorder::FreeCell() {
    game::GameManager& hub = *game::GameManager::Instance();
    const size_t plants = hub.PlantManager()->GetPlants().size();
    int islands = 0;
    for (const auto& block : hub.LevelManager()->GetIslandBlocks())
        if (block && block->activeInHierarchy())
            ++islands;
    // The search for a free cell runs again only when the number of plants or active islands has
    // changed; otherwise the last answer stands.
    if (plants != cellPlants_ || islands != cellIslands_) {
        cellPlants_ = plants;
        cellIslands_ = islands;
        cellFree_ = FirstFreeCell().has_value();
    }
    return cellFree_;
}

void Recorder::Observe() {
    game::GameManager* hub = game::GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState())
        return;
    const game::GameState& s = hub->GameState();
    const double now = game_.Now();
    // One step at a time, so each level gets its own entry: a jump from 3 to 5 at 900 s adds 900
    // twice.
    while (lastLevel_ < s.Level) {
        ++lastLevel_;
        summary_.levels.push_back(lastLevel_ == 1 ? 0.0 : now);
    }
    while (lastMap_ < s.UnlockMap) {
        ++lastMap_;
        summary_.islands.push_back(lastMap_ == 0 ? 0.0 : now);
    }
    summary_.moneyPeak = std::max<int64_t>(summary_.moneyPeak, s.Money);
    if (s.Level < topLevel_)
        summary_.moneyPeakBeforeTop = std::max<int64_t>(summary_.moneyPeakBeforeTop, s.Money);
    // Only once the tutorial is over: it decides what may be bought before that.
    if (s.TutorialViewed && s.BattleTutorialViewed) {
        const bool affordable = AnythingAffordable(kinds_, FreeCell());
        if (!affordable && waitingSince_ < 0.0)
            waitingSince_ = now;
        if (affordable && waitingSince_ >= 0.0) {
            EndWait(now);
            waitingSince_ = -1.0;
        }
    }
    if (s.Level >= topLevel_ && !reachedTop_) {
        reachedTop_ = true;
        // A wait under way counts up to the top level.
        if (waitingSince_ >= 0.0)
            summary_.longestWaitBeforeTop =
                std::max(summary_.longestWaitBeforeTop, now - waitingSince_);
    }
    // A jump in time writes every minute it passed, all with the present state: with row 3 due and
    // the clock at 305 s, rows 3, 4 and 5 are written.
    while (now >= static_cast<double>(nextRow_) * 60.0 - 1e-6) {
        Row();
        ++nextRow_;
    }
}

void Recorder::Row() {
    if (csv_ == nullptr)
        return;
    game::GameManager& hub = *game::GameManager::Instance();
    const game::GameState& s = hub.GameState();
    const auto& plants = hub.PlantManager()->GetPlants();
    // Being sorted, the set gives the number of different kinds and, as its last element, the
    // highest id for the `newest` column.
    std::set<int> kinds;
    for (const auto& p : plants)
        kinds.insert(p->ID());
    *csv_ << summary_.strategy << ',' << nextRow_ << ',' << game_.Now() << ',' << s.Money << ','
          << hub.PlantManager()->GetTotalMoneyPerSecond() << ',' << s.Level << ',' << s.Exp << ','
          << plants.size() << ',' << s.UnlockMap + 1 << ',' << summary_.battles << ','
          << kinds.size() << ',' << (kinds.empty() ? 0 : *kinds.rbegin()) << ',' << summary_.taps
          << ',' << summary_.ads << '\n';
}

void Recorder::Log(const std::string& what, int kind, const Cell& cell, int level) {
    if (actions_ == nullptr)
        return;
    *actions_ << game_.Now() << '\t' << what << '\t' << kind << '\t' << cell.map << '\t'
              << cell.local.x << '\t' << cell.local.z << '\t' << level << '\n';
}

// Needs an open wait and does not clear waitingSince_; that is left to the caller. Of equally long
// waits the first is kept.
void Recorder::EndWait(double now) {
    const double wait = now - waitingSince_;
    if (wait > summary_.longestWait) {
        summary_.longestWait = wait;
        summary_.longestWaitFrom = waitingSince_;
    }
    if (!reachedTop_)
        summary_.longestWaitBeforeTop = std::max(summary_.longestWaitBeforeTop, wait);
}

RunSummary Recorder::Finish(double wallSeconds) {
    const double now = game_.Now();
    if (waitingSince_ >= 0.0)
        EndWait(now);
    summary_.gameSeconds = now;
    summary_.wallSeconds = wallSeconds;
    summary_.errors = game_.errorLines();
    summary_.frames = game_.frames();
    return summary_;
}

}  // namespace sim
