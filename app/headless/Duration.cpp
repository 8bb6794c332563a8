/*
 * Converts text to seconds with strtod and stores the result only once the checks pass, so refused
 * text leaves the caller's value alone.
 */
#include "app/headless/Duration.h"

#include <cmath>
#include <cstdlib>

namespace app {

bool ParseDuration(const std::string& text, double& seconds) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0 ||
        v > kMaxRunSeconds)
        return false;
    seconds = v;
    return true;
}

}  // namespace app
