#pragma once
// Command line of the headless game.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct HeadlessOptions {
    std::string dataDir;     // empty: the platform's data folder
    std::string contentDir;  // empty: the built-in content folder
    uint64_t seed = 1;
    int fps = 60;
    double seconds = 10.0;
    std::string script;           // a script file, "-" for standard input; empty: run `seconds`
    std::string dump;             // write a state dump here at the end
    float adFillRate = 1.0f;      // share of ad requests the simulated network fills
    float adVideoSeconds = 5.0f;  // length of a simulated video
    bool report = false;          // print a summary of what happened
    // The wall clock as the game level starts, seconds since 1970; from there it advances with
    // the run's time. Without it the wall clock is unknown, so nothing is earned while away
    // and a seeded run is the same whenever it runs.
    std::optional<double> now;
};

// "--now" values: seconds since 1970, 0 to 1e11; false for anything else.
bool ParseWallClockStart(const std::string& text, double& out);

// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<HeadlessOptions> ParseHeadlessOptions(int argc, char** argv, std::string& error);

extern const char* const kHeadlessUsage;

}  // namespace app
