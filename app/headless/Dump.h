#pragma once
// The state dump of the headless game: what tests and QA check after a script.

#include <string>

namespace app {

// The dump as JSON text.
std::string MakeStateDump();
// Writes the dump; returns an empty string or what failed.
std::string WriteStateDump(const std::string& path);

}  // namespace app
