#include "app/sim/SimOptions.h"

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

constexpr double kMaxHours = 1000.0;

bool ParseDouble(std::string_view text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

std::optional<SimOptions> ParseSimOptions(int argc, char** argv, std::string& error) {
    SimOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--strategy") {
            if (!value(v))
                return std::nullopt;
            o.strategies.clear();
            for (const auto& [name, kind] : StrategyNames())
                if (v == "all" || v == name)
                    o.strategies.push_back(kind);
            if (o.strategies.empty()) {
                error = "--strategy: unknown strategy '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--hours") {
            if (!value(v))
                return std::nullopt;
            if (!ParseDouble(v, o.hours) || !(o.hours > 0.0) || o.hours > kMaxHours) {
                error = "--hours: expected game hours above 0 and up to 1000, got " + v;
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            if (!value(v))
                return std::nullopt;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || ptr != v.data() + v.size()) {
                error = "--seed: not a whole number: " + v;
                return std::nullopt;
            }
        } else if (arg == "--ad-fill") {
            if (!value(v))
                return std::nullopt;
            double fill = 0.0;
            if (!ParseDouble(v, fill) || fill < 0.0 || fill > 1.0) {
                error = "--ad-fill: expected a share from 0 to 1, got " + v;
                return std::nullopt;
            }
            o.adFillRate = static_cast<float>(fill);
        } else if (arg == "--day-hours") {
            if (!value(v))
                return std::nullopt;
            if (!ParseDouble(v, o.dayHours) || !(o.dayHours > 0.0) || o.dayHours > kMaxHours) {
                error = "--day-hours: expected game hours above 0 and up to 1000, got " + v;
                return std::nullopt;
            }
        } else if (arg == "--csv") {
            if (!value(o.csv))
                return std::nullopt;
        } else if (arg == "--summary") {
            if (!value(o.summary))
                return std::nullopt;
        } else if (arg == "--actions") {
            if (!value(o.actions))
                return std::nullopt;
        } else if (arg == "--content") {
            if (!value(o.contentDir))
                return std::nullopt;
        } else if (arg == "--exact") {
            o.exact = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            error.clear();
            return std::nullopt;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    if (o.strategies.empty())
        for (const auto& entry : StrategyNames())
            o.strategies.push_back(entry.second);
    return o;
}

}  // namespace sim
