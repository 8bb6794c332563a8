#include "app/headless/Options.h"

#include "app/headless/Duration.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app {

const char* const kHeadlessUsage =
    "usage: grove-headless [--data-dir DIR] [--content DIR] [--seed N] [--fps N]\n"
    "                      [--seconds S | --script FILE] [--dump FILE] [--ads fill=F,video=S]\n"
    "                      [--report] [--now SECONDS_SINCE_1970]\n";

namespace {

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    return ParseDuration(text, out);
}

// "fill=F,video=S", either part optional: fill in [0, 1], video seconds above 0.
bool ParseAds(const std::string& text, HeadlessOptions& o, std::string& error) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t eq = part.find('=');
        double v = 0;
        std::string key = part.substr(0, eq);
        if (eq == std::string::npos || !ParseSeconds(part.substr(eq + 1), v)) {
            error = "--ads: expected fill=F,video=S, got " + text;
            return false;
        }
        if (key == "fill" && v <= 1.0) {
            o.adFillRate = static_cast<float>(v);
        } else if (key == "video" && v > 0.0) {
            o.adVideoSeconds = static_cast<float>(v);
        } else {
            error = "--ads: bad part '" + part + "' (fill is 0..1, video is seconds above 0)";
            return false;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

bool ParseWallClockStart(const std::string& text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0 ||
        v > 1e11)
        return false;
    out = v;
    return true;
}

std::optional<HeadlessOptions> ParseHeadlessOptions(int argc, char** argv, std::string& error) {
    HeadlessOptions o;
    bool secondsGiven = false;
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
            if (!v)
                return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--content") {
            const char* v = value("--content");
            if (!v)
                return std::nullopt;
            o.contentDir = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v)
                return std::nullopt;
            if (!ParseNumber(std::string_view(v), o.seed)) {
                error = std::string("--seed: not a whole number: ") + v;
                return std::nullopt;
            }
        } else if (arg == "--fps") {
            const char* v = value("--fps");
            if (!v)
                return std::nullopt;
            if (!ParseNumber(std::string_view(v), o.fps) || o.fps < 1 || o.fps > 1000) {
                error = std::string("--fps: expected 1 to 1000, got ") + v;
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            const char* v = value("--seconds");
            if (!v)
                return std::nullopt;
            if (!ParseSeconds(v, o.seconds)) {
                error =
                    std::string("--seconds: expected 0 to 315360000 seconds (ten years), got ") + v;
                return std::nullopt;
            }
            secondsGiven = true;
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v)
                return std::nullopt;
            o.script = v;
        } else if (arg == "--dump") {
            const char* v = value("--dump");
            if (!v)
                return std::nullopt;
            o.dump = v;
        } else if (arg == "--ads") {
            const char* v = value("--ads");
            if (!v || !ParseAds(v, o, error))
                return std::nullopt;
        } else if (arg == "--now") {
            const char* v = value("--now");
            if (!v)
                return std::nullopt;
            double now = 0.0;
            if (!ParseWallClockStart(v, now)) {
                error = std::string("--now: expected seconds since 1970 (0 to 1e11), got ") + v;
                return std::nullopt;
            }
            o.now = now;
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
    if (secondsGiven && !o.script.empty()) {
        error = "--seconds and --script cannot be combined";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
