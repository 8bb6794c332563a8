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
    bool report = false;  // print a summary of what happened
};

// Parses argv; on a bad command line returns nullopt and sets `error`.
std::optional<HeadlessOptions> ParseHeadlessOptions(int argc, char** argv, std::string& error);

extern const char* const kHeadlessUsage;

}  // namespace app
