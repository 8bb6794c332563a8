#include "app/headless/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app {

const char* const kHeadlessUsage =
    "usage: grove-headless [--data-dir DIR] [--content DIR] [--seed N] [--fps N]\n"
    "                      [--seconds S] [--report]\n";

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out >= 0.0;
}

}  // namespace

std::optional<HeadlessOptions> ParseHeadlessOptions(int argc, char** argv, std::string& error) {
    HeadlessOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(flag) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--content") {
            const char* v = value("--content");
            if (!v) return std::nullopt;
            o.contentDir = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseNumber(std::string_view(v), o.seed)) {
                error = std::string("--seed: not a whole number: ") + v;
                return std::nullopt;
            }
        } else if (arg == "--fps") {
            const char* v = value("--fps");
            if (!v) return std::nullopt;
            if (!ParseNumber(std::string_view(v), o.fps) || o.fps < 1 || o.fps > 1000) {
                error = std::string("--fps: expected 1 to 1000, got ") + v;
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            const char* v = value("--seconds");
            if (!v) return std::nullopt;
            if (!ParseSeconds(v, o.seconds)) {
                error = std::string("--seconds: expected a number of seconds, got ") + v;
                return std::nullopt;
            }
        } else if (arg == "--report") {
            o.report = true;
        } else if (arg == "--help" || arg == "-h") {
            error.clear();
            return std::nullopt;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
