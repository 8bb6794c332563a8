#pragma once
// Command line of the window app.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct WindowOptions {
    static constexpr int kDefaultWidth = 540;  // screen points, the 9:16 reference
    static constexpr int kDefaultHeight = 960;
    static constexpr int kMaxSide = 16384;

    std::string dataDir, contentDir, script, screenshot, loadingScreenshot;
    double seconds = -1.0;  // below 0: until the window closes
    uint64_t seed = 1;
    int width = kDefaultWidth, height = kDefaultHeight;
    std::optional<double> now;
};

// Parses argv; on a bad command line returns nullopt and sets `error` (empty for --help).
std::optional<WindowOptions> ParseWindowOptions(int argc, char** argv, std::string& error);

extern const char* const kWindowUsage;

}  // namespace app
