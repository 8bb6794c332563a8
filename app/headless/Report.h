#pragma once
// A short human summary of a headless run.

#include <iosfwd>

namespace app {

void PrintReport(std::ostream& out, double seconds);

}  // namespace app
