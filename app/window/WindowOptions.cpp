/*
 * Turns argv into a WindowOptions. The parse loop steps a CommandLine from flag to flag and hands
 * each to one reader, which takes the value, checks it and stores it in the options being built.
 * The first flag refused ends the parse with no options at all, and flags that are not given keep
 * the struct's defaults.
 */
#include "app/window/WindowOptions.h"

#include <string_view>
#include <utility>

#include "app/headless/CommandLine.h"
#include "app/headless/Duration.h"
#include "app/headless/Options.h"

namespace app {

// The default size is written out in this text, so it has to change together with kDefaultWidth
// and kDefaultHeight.
const char* const kWindowUsage =
    "usage: grove [options]\n"
    "  --seconds S        run S seconds of real time after the game level starts, then quit\n"
    "  --script FILE      run an automation script (grove-headless's) at a fixed 60 fps\n"
    "  --screenshot FILE  write the last frame as PNG when the run ends\n"
    "                     (scripts can also say: screenshot FILE)\n"
    "  --loading-screenshot FILE\n"
    "                     write the first frame with the loading bar half full as PNG\n"
    "  --data-dir DIR     the save folder (default: the platform's data folder)\n"
    "  --content-dir DIR  the content folder\n"
    "  --seed N           the random seed\n"
    "  --size WxH         the window's size in screen points (default 540x960)\n"
    "  --now SECONDS      the wall clock's start, seconds since 1970 (default: the system's\n"
    "                     clock, or none with --script, so scripted runs repeat)\n";

namespace {

// Splits at the first 'x', so "540x960" gives 540 and 960. The outputs are written only once both
// sides have parsed and are in range, so a refused size leaves them as they were.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber(std::string_view(text).substr(0, x), w) ||
        !ParseNumber(std::string_view(text).substr(x + 1), h))
        return false;
    if (w < 1 || h < 1 || w > WindowOptions::kMaxSide || h > WindowOptions::kMaxSide)
        return false;
    width = w;
    height = h;
    return true;
}

// Reads the flag `line` is at into `o`; false, with the error set, when it is not a good one.
bool ReadFlag(CommandLine& line, WindowOptions& o) {
    // Tested before a value is read, because help has none.
    if (line.Is("--help") || line.Is("-h"))
        return line.Unknown();
    std::string v;
    if (!line.Value(v))
        return false;
    // Fail runs only when the parse did not succeed, and its result is then the reader's own,
    // which stops the loop.
    if (line.Is("--seconds"))
        return ParseDuration(v, o.seconds) ||
               line.Fail("bad --seconds " + v + " (0 to 315360000, ten years)");
    if (line.Is("--seed"))
        return ParseNumber(v, o.seed) || line.Fail("bad --seed " + v);
    if (line.Is("--size"))
        return ParseSize(v, o.width, o.height) ||
               line.Fail("bad --size " + v + " (WxH, 1 to 16384 each)");
    // The field is optional so that --now 0 still counts as given; it is set only from a value
    // that parsed.
    if (line.Is("--now")) {
        double now = 0.0;
        if (!ParseWallClockStart(v, now))
            return line.Fail("bad --now " + v + " (seconds since 1970, 0 to 1e11)");
        o.now = now;
        return true;
    }
    // These flags differ only in the field they fill. A new one needs a row here, and a folder
    // also has to join the test that words the error.
    for (auto [flag, field] : {std::pair{"--script", &o.script},
                               {"--screenshot", &o.screenshot},
                               {"--loading-screenshot", &o.loadingScreenshot},
                               {"--data-dir", &o.dataDir},
                               {"--content-dir", &o.contentDir}})
        if (line.Is(flag)) {
            // Empty would quietly mean the default folder, or none.
            if (v.empty())
                return line.Fail(
                    std::string("bad ") + flag + " '' (expected a " +
                    (field == &o.dataDir || field == &o.contentDir ? "folder" : "file") + ")");
            *field = v;
            return true;
        }
    // Reached only after a value was read; a flag whose value could not be read has already been
    // refused above.
    return line.Unknown();
}

}  // namespace

std::optional<WindowOptions> ParseWindowOptions(int argc, char** argv, std::string& error) {
    WindowOptions o;
    CommandLine line(argc, argv, error);
    while (line.Next())
        if (!ReadFlag(line, o))
            return std::nullopt;
    return o;
}

}  // namespace app
