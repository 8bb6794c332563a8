#pragma once
// Lengths of game time given on a command line or in a script.

#include <string>

namespace app {

// Ten years: far beyond any run, and small enough that its frame count cannot overflow.
constexpr double kMaxRunSeconds = 10.0 * 365.0 * 24.0 * 3600.0;

// A decimal number of seconds from 0 to kMaxRunSeconds; false for anything else (text,
// trailing characters, negative, not finite, too long).
bool ParseDuration(const std::string& text, double& seconds);

}  // namespace app
