#pragma once
// Watches one simulated game after every frame: the moments of each player level and island,
// the longest stretch with nothing affordable, the money peak, and one CSV row per game minute.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim/Strategy.h"

namespace sim {

class SimGame;

struct RunSummary {
    std::string strategy;
    std::vector<double> islands;  // game seconds at which island i opened (0 for the first)
    std::vector<double> levels;   // game seconds at which player level i + 1 was reached
    double longestWait = 0.0;     // longest stretch with nothing affordable, seconds
    double longestWaitFrom = 0.0;
    int64_t moneyPeak = 0;
    // The same two while the player is below the tables' top level (the game's goal).
    double longestWaitBeforeTop = 0.0;
    int64_t moneyPeakBeforeTop = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    int64_t taps = 0;
    int64_t ads = 0;
    int battles = 0;
    double awaySeconds = 0.0;  // calendar seconds with the game closed (no game time passes)
    int64_t awayEarned = 0;    // what the welcome-back popups paid
    int errors = 0;
    long long frames = 0;
};

// The CSV's first line.
extern const char* const kCsvHeader;

class Recorder {
  public:
    // `csv` (may be null) gets a row at every whole game minute; `actions` (may be null) one
    // line per purchase, upgrade, sale and battle.
    Recorder(SimGame& game, std::string strategy, std::vector<KindOffer> kinds, std::ostream* csv,
             std::ostream* actions);

    // After every frame.
    void Observe();
    // The bot's doings, for the action log and the counters.
    void Log(const std::string& what, int kind, const Cell& cell, int level);
    void CountTaps(int64_t n) { summary_.taps += n; }
    void CountAd() { ++summary_.ads; }
    void CountBattle() { ++summary_.battles; }
    void CountAway(double seconds) { summary_.awaySeconds += seconds; }
    void CountAwayEarnings(int64_t amount) { summary_.awayEarned += amount; }

    RunSummary Finish(double wallSeconds);
    const RunSummary& summary() const { return summary_; }

  private:
    void Row();
    void EndWait(double now);
    bool FreeCell();

    SimGame& game_;
    std::vector<KindOffer> kinds_;
    std::ostream* csv_;
    std::ostream* actions_;
    RunSummary summary_;
    long long nextRow_ = 0;  // minute of the next row
    int lastLevel_ = 0;
    int lastMap_ = -1;
    int topLevel_ = 0;  // the tables' last player level
    bool reachedTop_ = false;
    double waitingSince_ = -1.0;  // since when nothing is affordable; < 0: something is
    // The free-cell answer for the grove it was found for.
    size_t cellPlants_ = SIZE_MAX;
    int cellIslands_ = -1;
    bool cellFree_ = false;
};

}  // namespace sim
