#pragma once
// Walks a command line flag by flag for the apps' option readers (grove-headless, grove, the
// browser build and grove-sim), so they all take values, read numbers and end on help or an
// unknown flag the same way.

#include <charconv>
#include <string>
#include <string_view>

namespace app {

class CommandLine {
  public:
    // Reports what went wrong in `error`; the reader stops at the first failure.
    CommandLine(int argc, char** argv, std::string& error);

    // Moves to the next flag; false after the last.
    bool Next();
    bool Is(std::string_view flag) const { return flag_ == flag; }

    // The argument after the flag; false, with "FLAG needs a value", when there is none.
    bool Value(std::string& out);

    // Fails with `message`. Always false.
    bool Fail(std::string message);

    // The flag is none of the reader's: for --help or -h the error is left empty (the caller
    // prints the usage), otherwise "unknown option FLAG". Always false.
    bool Unknown();

  private:
    int argc_;
    char** argv_;
    int at_ = 0;
    std::string_view flag_;
    std::string& error_;
};

// For a command line a reader refused: prints `program: error` (none after --help) and the
// usage to standard error, and gives the exit status, 0 after --help and 2 for a mistake.
int RefuseCommandLine(const char* program, const std::string& error, const char* usage);

// Reads all of `text` as a whole number of type T; false for anything else, out of range
// included. (Not for floating point: the browser build's library has no such from_chars.)
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace app
