/*
 * Steps through argv with one index that both flags and their values move. A reader calls Next,
 * compares the flag with Is, and takes its value with Value before calling Next again. Failing
 * calls return false, so a reader can hand their result straight back.
 */
#include "app/headless/CommandLine.h"

#include <iostream>
#include <utility>

namespace app {

CommandLine::CommandLine(int argc, char** argv, std::string& error)
    : argc_(argc), argv_(argv), error_(error) {}

bool CommandLine::Next() {
    // The index starts at 0, so the first call already skips the program name in argv[0].
    if (++at_ >= argc_)
        return false;
    flag_ = argv_[at_];
    return true;
}

bool CommandLine::Value(std::string& out) {
    if (at_ + 1 >= argc_) {
        error_ = std::string(flag_) + " needs a value";
        return false;
    }
    // Advancing here makes the following Next pass over the value, while flag_ still names the
    // flag for later messages.
    out = argv_[++at_];
    return true;
}

bool CommandLine::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool CommandLine::Unknown() {
    if (flag_ == "--help" || flag_ == "-h")
        error_.clear();
    else
        error_ = "unknown option " + std::string(flag_);
    return false;
}

int RefuseCommandLine(const char* program, const std::string& error, const char* usage) {
    if (!error.empty())
        std::cerr << program << ": " << error << '\n';
    std::cerr << usage;
    return error.empty() ? 0 : 2;
}

}  // namespace app
