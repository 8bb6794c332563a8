/*
 * Turns the simulator's argument list into a SimOptions. ParseSimOptions moves one CommandLine
 * through the arguments and hands each flag to ReadFlag, which checks the value and stores it; the
 * first flag that is refused ends the parse. Hours go through ReadHours, and both hours and the ad
 * share rest on ParseFinite. If no strategy was named, the whole StrategyNames list is filled in
 * at the end.
 */
#include "app/sim/SimOptions.h"

#include "app/headless/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace sim {

const char* const kSimUsage =
    "usage: grove-sim [--strategy NAME|all] [--hours H] [--seed N] [--csv FILE]\n"
    "                 [--summary FILE] [--actions FILE] [--content DIR] [--ad-fill F]\n"
    "                 [--day-hours H] [--exact] [--quiet]\n"
    "strategies: cheapest-first, best-payback, active-tapper, ad-watcher, overnight\n"
    "            (all: every one)\n";

namespace {

// The error text in ReadHours spells this limit out as 1000, so the two must change together.
constexpr double kMaxHours = 1000.0;

using app::CommandLine;

// True only when the whole text is one finite number. On failure `out` may already have been
// written.
bool ParseFinite(std::string_view text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check refuses trailing text such as "8h", where parsing stops at the h; isfinite is
    // needed because from_chars also accepts "inf" and "nan".
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// Game hours above 0 and up to kMaxHours.
bool ReadHours(CommandLine& line, const char* flag, double& out) {
    std::string v;
    return line.Value(v) && ((ParseFinite(v, out) && out > 0.0 && out <= kMaxHours) ||
                             line.Fail(std::string(flag) +
                                       ": expected game hours above 0 and up to 1000, got " + v));
}

// Reads the flag `line` is at into `o`; false, with the error set, when it is not a good one.
bool ReadFlag(CommandLine& line, SimOptions& o) {
    std::string v;
    if (line.Is("--strategy")) {
        if (!line.Value(v))
            return false;
        // A later --strategy replaces an earlier one instead of adding to it.
        o.strategies.clear();
        for (const auto& [name, kind] : StrategyNames())
            if (v == "all" || v == name)
                o.strategies.push_back(kind);
        // An empty list here means that no name matched.
        return !o.strategies.empty() || line.Fail("--strategy: unknown strategy '" + v + "'");
    }
    if (line.Is("--hours"))
        return ReadHours(line, "--hours", o.hours);
    if (line.Is("--day-hours"))
        return ReadHours(line, "--day-hours", o.dayHours);
    if (line.Is("--seed"))
        return line.Value(v) &&
               (app::ParseNumber(v, o.seed) || line.Fail("--seed: not a whole number: " + v));
    if (line.Is("--ad-fill")) {
        double fill = 0.0;
        if (!line.Value(v))
            return false;
        if (!ParseFinite(v, fill) || fill < 0.0 || fill > 1.0)
            return line.Fail("--ad-fill: expected a share from 0 to 1, got " + v);
        // Stored only once the range check has passed; both 0 and 1 are allowed.
        o.adFillRate = static_cast<float>(fill);
        return true;
    }
    if (line.Is("--csv"))
        return line.Value(o.csv);
    if (line.Is("--summary"))
        return line.Value(o.summary);
    if (line.Is("--actions"))
        return line.Value(o.actions);
    if (line.Is("--content"))
        return line.Value(o.contentDir);
    if (line.Is("--exact")) {
        o.exact = true;
        return true;
    }
    if (line.Is("--quiet")) {
        o.quiet = true;
        return true;
    }
    return line.Unknown();
}

}  // namespace

std::optional<SimOptions> ParseSimOptions(int argc, char** argv, std::string& error) {
    SimOptions o;
    CommandLine line(argc, argv, error);
    while (line.Next())
        if (!ReadFlag(line, o))
            return std::nullopt;
    // Filled in after the loop, so that an explicit --strategy is not mixed with the defaults.
    if (o.strategies.empty())
        for (const auto& entry : StrategyNames())
            o.strategies.push_back(entry.second);
    return o;
}

}  // namespace sim
