// The driver script parser on any text. Parsing either gives commands or an error with a line
// number and a reason; the commands are known ones with finite numbers, in line order.

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "app/headless/Script.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using grove::fuzz::Check;
    static const std::set<std::string> kCommands = {
        "wait",      "frames",     "tap",        "hold", "tap_at", "drag",       "tap_ground",
        "tap_plant", "hold_plant", "move_plant", "dump", "quit",   "screenshot", "away"};
    std::istringstream in{std::string(grove::fuzz::AsText(data, size))};
    app::ScriptError error;
    const std::optional<std::vector<app::ScriptCommand>> commands = app::ParseScript(in, error);
    if (!commands) {
        Check(error.line >= 1 && !error.reason.empty(), "a refused script says where and why");
        return 0;
    }
    int line = 0;
    for (const app::ScriptCommand& c : *commands) {
        Check(c.line > line, "commands come in line order");
        line = c.line;
        Check(kCommands.count(c.name) != 0, "every command is a known one");
        for (double v : c.numbers)
            Check(std::isfinite(v), "every number is finite");
    }
    return 0;
}
