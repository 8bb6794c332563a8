#pragma once
// The automation script: one command a line, '#' starts a comment, blank lines are skipped.

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::string text;             // object name for tap and hold, path for dump
    std::vector<double> numbers;  // the numeric arguments in order
};

struct ScriptError {
    int line = 0;
    std::string reason;
};

// Parses the whole script up front so a typo anywhere fails before the game runs.
// Returns nullopt and fills `error` on the first line that cannot run.
std::optional<std::vector<ScriptCommand>> ParseScript(std::istream& in, ScriptError& error);

// Reads and checks a script file ("-": standard input), a regular file of at most 4 MB. On
// failure prints "<program>: cannot read script PATH: why" or "script:LINE: reason" to stderr
// and returns nullopt.
std::optional<std::vector<ScriptCommand>> LoadScriptFile(const std::string& path,
                                                         const std::string& program);

}  // namespace app
