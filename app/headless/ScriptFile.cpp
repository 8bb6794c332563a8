// Reading a script from its file; apart from the parser, which the fuzz target builds alone.
#include "app/headless/Script.h"

#include <iostream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

#include "engine/io/DurableFile.h"

namespace app {

namespace {

// Far beyond any script written by hand or by a tool, and small enough to read whole.
constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;
constexpr const char* kMaxScriptSize = "4 MB";

// The script's whole text, or why it cannot be read. A path must name a regular file: a
// folder or a device reads as an empty or endless script.
std::optional<std::string> ReadScriptText(const std::string& path, std::string& why) {
    if (path == "-") {
        std::string text;
        std::istreambuf_iterator<char> it(std::cin), end;
        for (; it != end && text.size() <= kMaxScriptBytes; ++it)
            text.push_back(*it);
        if (text.size() > kMaxScriptBytes) {
            why = std::string("standard input holds more than ") + kMaxScriptSize;
            return std::nullopt;
        }
        return text;
    }
    // Said here in the script's words; the read below checks the opened file again.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
            return std::nullopt;
        }
        if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
            why = "it is larger than " + std::string(kMaxScriptSize) + " (" +
                  std::to_string(st.st_size) + " bytes)";
            return std::nullopt;
        }
    }
    engine::FileRead file = engine::ReadRegularFile(path, kMaxScriptBytes);
    if (file.status == engine::FileRead::Status::Read)
        return std::move(file.text);
    why = file.status == engine::FileRead::Status::Missing ? "no such file" : file.error;
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> LoadScriptFile(const std::string& path,
                                                         const std::string& program) {
    std::string why;
    std::optional<std::string> text = ReadScriptText(path, why);
    if (!text) {
        std::cerr << program << ": cannot read script " << path << ": " << why << '\n';
        return std::nullopt;
    }
    std::istringstream in(std::move(*text));
    ScriptError error;
    std::optional<std::vector<ScriptCommand>> commands = ParseScript(in, error);
    if (!commands)
        std::cerr << "script:" << error.line << ": " << error.reason << '\n';
    return commands;
}

}  // namespace app
