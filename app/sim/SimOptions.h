#pragma once
// Command line of the balancing simulator.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/Strategy.h"

namespace sim {

struct SimOptions {
    std::vector<StrategyKind> strategies;
    double hours = 8.0;
    uint64_t seed = 1;
    std::string csv;         // one row per game minute of every strategy
    std::string summary;     // JSON summary
    std::string actions;     // every purchase, upgrade, sale and battle
    std::string contentDir;  // empty: the built-in content folder
    float adFillRate = 1.0f;
    double dayHours = 16.0;  // the overnight player's hours of play before each night
    bool exact = false;      // every frame at 1/60 s, no jumps
    bool quiet = false;      // no summary on standard output
};

// Parses argv; on a bad command line returns nullopt and sets `error` (empty for --help).
std::optional<SimOptions> ParseSimOptions(int argc, char** argv, std::string& error);

extern const char* const kSimUsage;

}  // namespace sim
