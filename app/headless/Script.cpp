#include "app/headless/Script.h"

#include "app/headless/Duration.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>

namespace app {

namespace {

// Argument shapes: 'n' a name (may hold spaces; takes what the numbers leave), 'p' a path,
// 'f' a non-negative number, 'v' a viewport coordinate, 'i' a non-negative whole number,
// 'c' a local coordinate (either sign, as far as a float goes), 's' seconds of either sign up
// to ten years.
const std::map<std::string, std::string>& Commands() {
    // One letter stands for one argument, in order: "hold" with "nf" takes a name and then a
    // number of seconds. A new command needs an entry here and a branch in Driver::Execute, which
    // does nothing for a name it does not know.
    static const std::map<std::string, std::string> commands = {
        {"wait", "f"},        {"frames", "i"},        {"tap", "n"},          {"hold", "nf"},
        {"tap_at", "vv"},     {"drag", "vvvvf"},      {"tap_ground", "icc"}, {"tap_plant", "i"},
        {"hold_plant", "if"}, {"move_plant", "iicc"}, {"dump", "p"},         {"quit", ""},
        {"screenshot", "p"},  {"away", "s"},
    };
    return commands;
}

bool Blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Blanks are the same characters the word split below skips.
std::string Trim(const std::string& s) {
    auto b = std::find_if_not(s.begin(), s.end(), Blank);
    auto e = std::find_if_not(s.rbegin(), s.rend(), Blank).base();
    // For a string of blanks, the forward search ends at the end and the backward one at the
    // beginning, so b < e fails and the result is empty.
    return b < e ? std::string(b, e) : std::string();
}

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The largest whole number a count or an index may be.
constexpr double kMaxWhole = 1e9;
// Local coordinates are used as floats.
constexpr double kMaxCoordinate = std::numeric_limits<float>::max();

// Reads all of `word` as a number. NaN and the infinities are no numbers; a number too large
// for a double comes back as an infinity, for the shape's range to refuse.
std::optional<double> Number(const std::string& word) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || std::isnan(v) ||
        (std::isinf(v) && errno != ERANGE))
        return std::nullopt;
    return v;
}

std::string CheckNumber(char shape, const std::string& word, double& out) {
    std::optional<double> v = Number(word);
    if (!v)
        return "'" + word + "' is not a number";
    out = *v;
    switch (shape) {
        case 'f':
            if (out < 0)
                return "'" + word + "' must not be negative";
            if (out > kMaxRunSeconds)
                return "'" + word + "' is longer than ten years (315360000 seconds)";
            break;
        case 'i':
            if (out < 0 || out != std::floor(out) || out > kMaxWhole)
                return "'" + word + "' must be a whole number from 0 to 1000000000";
            break;
        case 's':
            if (std::fabs(out) > kMaxRunSeconds)
                return "'" + word + "' is more than ten years (315360000 seconds)";
            break;
        case 'v':
            if (out < 0 || out > 1)
                return "point off screen: '" + word + "' is outside 0..1";
            break;
        case 'c':
            if (std::fabs(out) > kMaxCoordinate)
                return "'" + word + "' is out of range (a coordinate is -3.4e38 to 3.4e38)";
            break;
        default:
            break;
    }
    if (!std::isfinite(out))  // a shape without a range of its own
        return "'" + word + "' is out of range";
    return {};
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ParseScript(std::istream& in, ScriptError& error) {
    std::vector<ScriptCommand> commands;
    std::string raw;
    // Blank and comment lines count too, so the number in an error matches the script file.
    for (int line = 1; std::getline(in, raw); ++line) {
        // Everything from the first '#' is cut, even inside a name. Without one, find gives npos
        // and substr keeps the whole line.
        std::string text = Trim(raw.substr(0, raw.find('#')));
        if (text.empty())
            continue;
        std::vector<std::string> words = Split(text);
        auto fail = [&](std::string reason) {
            error = {line, std::move(reason)};
            return std::nullopt;
        };
        auto it = Commands().find(words[0]);
        if (it == Commands().end())
            return fail("unknown command '" + words[0] + "'");
        const std::string& shape = it->second;
        ScriptCommand cmd;
        cmd.line = line;
        cmd.name = words[0];
        std::vector<std::string> args(words.begin() + 1, words.end());
        // A name or path is recognised only as the first letter of a shape; the letters after it
        // are all treated as numbers.
        const bool named = !shape.empty() && (shape[0] == 'n' || shape[0] == 'p');
        const size_t numbers = shape.size() - (named ? 1 : 0);
        if (named) {
            if (args.size() < numbers + 1)
                return fail(cmd.name + " needs " + std::to_string(shape.size()) + " argument(s)");
            // The name is every word the numbers leave over, so names may hold spaces.
            std::string name;
            // For "hold Big Button 2" there are three arguments and one number, so the loop joins
            // "Big" and "Button" and the erase leaves "2". Runs of blanks inside a name become one
            // space, since the words were split before.
            for (size_t i = 0; i + numbers < args.size(); ++i)
                name += (i ? " " : "") + args[i];
            cmd.text = name;
            args.erase(args.begin(), args.end() - static_cast<std::ptrdiff_t>(numbers));
        }
        if (args.size() != numbers)
            return fail(cmd.name + " needs " + std::to_string(shape.size()) + " argument(s), got " +
                        std::to_string(words.size() - 1));
        for (size_t i = 0; i < numbers; ++i) {
            double v = 0;
            // The offset skips the name's letter, so in "nf" the first number is checked as 'f'.
            std::string problem = CheckNumber(shape[(named ? 1 : 0) + i], args[i], v);
            if (!problem.empty())
                return fail(cmd.name + ": " + problem);
            cmd.numbers.push_back(v);
        }
        commands.push_back(std::move(cmd));
    }
    return commands;
}

}  // namespace app
