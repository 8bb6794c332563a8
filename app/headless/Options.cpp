/*
 * Turns argv into HeadlessOptions. ParseHeadlessOptions steps through the flags with a
 * CommandLine, and ReadFlag matches one flag and stores its value; the first failure ends the
 * parse and drops the half-filled options. Error texts reach the caller through the string
 * CommandLine refers to. Flags left out keep the struct's defaults, and a repeated flag overwrites
 * what it set before.
 */
#include "app/headless/Options.h"

#include "app/headless/CommandLine.h"
#include "app/headless/Duration.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app {

const char* const kHeadlessUsage =
    "usage: grove-headless [--data-dir DIR] [--content DIR] [--seed N] [--fps N]\n"
    "                      [--seconds S | --script FILE] [--dump FILE] [--ads fill=F,video=S]\n"
    "                      [--report] [--now SECONDS_SINCE_1970]\n";

bool ParseWallClockStart(const std::string& text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Comparing `end` with the end of the text refuses trailing characters, as in "12x". Empty
    // text would pass that comparison, so it has its own test, and isfinite catches NaN, which
    // passes both range tests.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0 ||
        v > 1e11)
        return false;
    out = v;
    return true;
}

namespace {

// "fill=F,video=S", either part optional: fill in [0, 1], video seconds above 0.
bool ParseAds(const std::string& text, HeadlessOptions& o, CommandLine& line) {
    size_t start = 0;
    // With `<=`, a trailing comma still yields one last, empty part, which is refused for having
    // no '='. In "fill=1," the comma is at 6, so start becomes 7, equal to the size.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t eq = part.find('=');
        double v = 0;
        std::string key = part.substr(0, eq);
        // ParseDuration already refuses negative numbers, so fill needs only its upper bound
        // below.
        if (eq == std::string::npos || !ParseDuration(part.substr(eq + 1), v))
            return line.Fail("--ads: expected fill=F,video=S, got " + text);
        if (key == "fill" && v <= 1.0) {
            o.adFillRate = static_cast<float>(v);
        } else if (key == "video" && v > 0.0) {
            o.adVideoSeconds = static_cast<float>(v);
        } else {
            return line.Fail("--ads: bad part '" + part +
                             "' (fill is 0..1, video is seconds above 0)");
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// A path flag's value; an empty one would quietly mean the default folder, or none.
bool PathValue(CommandLine& line, const char* flag, const char* what, std::string& out) {
    // Fail is always false, so `test || line.Fail(...)` gives true or sets the error. When Value
    // fails it has set its own message, and && keeps it from being replaced.
    return line.Value(out) &&
           (!out.empty() || line.Fail(std::string(flag) + ": expected " + what + ", got ''"));
}

// Reads the flag `line` is at into `o`; false, with the error set, when it is not a good one.
bool ReadFlag(CommandLine& line, HeadlessOptions& o, bool& secondsGiven) {
    std::string v;
    if (line.Is("--data-dir"))
        return PathValue(line, "--data-dir", "a folder", o.dataDir);
    if (line.Is("--content"))
        return PathValue(line, "--content", "a folder", o.contentDir);
    // The seed is unsigned, so "-1" is refused rather than wrapped to a huge number.
    if (line.Is("--seed"))
        return line.Value(v) &&
               (ParseNumber(v, o.seed) || line.Fail("--seed: not a whole number: " + v));
    if (line.Is("--fps"))
        return line.Value(v) && ((ParseNumber(v, o.fps) && o.fps >= 1 && o.fps <= 1000) ||
                                 line.Fail("--fps: expected 1 to 1000, got " + v));
    if (line.Is("--seconds")) {
        // Recorded apart because o.seconds has a default: its value cannot tell "--seconds 10"
        // from no flag at all.
        secondsGiven = true;
        return line.Value(v) &&
               (ParseDuration(v, o.seconds) ||
                line.Fail("--seconds: expected 0 to 315360000 seconds (ten years), got " + v));
    }
    if (line.Is("--script"))
        return PathValue(line, "--script", "a file, or - for standard input", o.script);
    if (line.Is("--dump"))
        return PathValue(line, "--dump", "a file", o.dump);
    if (line.Is("--ads"))
        return line.Value(v) && ParseAds(v, o, line);
    if (line.Is("--now")) {
        // Read into a local first, so that o.now stays empty unless the value is good.
        double now = 0.0;
        if (!line.Value(v))
            return false;
        if (!ParseWallClockStart(v, now))
            return line.Fail("--now: expected seconds since 1970 (0 to 1e11), got " + v);
        o.now = now;
        return true;
    }
    if (line.Is("--report")) {
        o.report = true;
        return true;
    }
    return line.Unknown();
}

}  // namespace

std::optional<HeadlessOptions> ParseHeadlessOptions(int argc, char** argv, std::string& error) {
    HeadlessOptions o;
    bool secondsGiven = false;
    CommandLine line(argc, argv, error);
    // --help also ends here with nullopt; the empty error is what tells it from a mistake.
    while (line.Next())
        if (!ReadFlag(line, o, secondsGiven))
            return std::nullopt;
    // Checked after the loop so that the order of the two flags does not matter. A non-empty
    // script means the flag was given, since PathValue refuses an empty one.
    if (secondsGiven && !o.script.empty()) {
        error = "--seconds and --script cannot be combined";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
