#pragma once
// Information and error lines: to stderr, to log.txt in the data folder, and to any capture
// a test installs.
//
// The home folder shows as "~" in every line (the file, stderr and captures alike), so a log
// sent along with a bug report does not carry the player's user name. The file is capped: past
// the cap it becomes the older generation (log.txt.1, replacing the one before) and a new file
// starts, so the data folder never holds more than two caps of log. A failure that comes back
// at every try (a save every 3 seconds) is written once and then counted.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// `text` with every whole-folder mention of `home` (a path without trailing slash) as "~":
// "/home/al/x" becomes "~/x", "/home/alice" stays.
std::string ShortenHome(std::string_view text, std::string_view home);
// The home folder of $HOME as ShortenHome takes it; empty when unset, relative or "/".
std::string HomeFolder();
// 1109 as "1,109".
std::string WithThousands(uint64_t n);

class Logger {
  public:
    using Sink = std::function<void(const LogLine&)>;
    static constexpr uint64_t kDefaultFileCap = 1024 * 1024;
    // How many different texts of one repeating failure are written before the rest are only
    // counted.
    static constexpr size_t kMaxTextsPerFailure = 8;

    Logger();

    void Write(LogLevel level, std::string_view text);
    void SetStderr(bool on) { toStderr_ = on; }
    // Appends every later line to `path` (created if missing); false when it cannot be opened.
    // A file already at the cap first becomes the older generation (`path` + ".1").
    bool OpenFile(const std::string& path);
    void CloseFile() { file_.close(); }
    // The file's size at which it is rotated (tests use a small one).
    void SetFileCap(uint64_t bytes) { fileCap_ = bytes; }
    // The folder written as "~" (empty: none). HomeFolder() unless set.
    void SetHome(std::string home) { home_ = std::move(home); }

    // An error that may come back at every try: written the first time `text` comes under
    // `key`, counted when it comes again. `what` names the work that fails ("Saving the
    // game"), for the line that ends the failure.
    void WriteFailure(std::string_view key, std::string_view what, std::string_view text);
    // The work under `key` succeeded: when it had failed, one line says how many times.
    void EndFailure(std::string_view key);
    // The run ends: one line for each failure that lasts, when it failed more than once.
    void EndAllFailures();

    int AddSink(Sink sink);
    void RemoveSink(int id);

  private:
    struct Failure {
        std::string what;
        std::vector<std::string> texts;  // those written
        std::string last;
        uint64_t count = 0;
    };
    void WriteToFile(const std::string& line);
    bool Rotate();
    // Stops writing to the file, saying why on stderr.
    void StopFile(const std::string& why);

    bool toStderr_ = true;
    std::string home_;
    std::ofstream file_;
    std::string filePath_;
    uint64_t fileBytes_ = 0;
    uint64_t fileCap_ = kDefaultFileCap;
    std::map<std::string, Failure, std::less<>> failures_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSink_ = 1;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    // Logger::WriteFailure and EndFailure of the current runtime.
    static void Failure(std::string_view key, std::string_view what, std::string_view text);
    static void FailureEnded(std::string_view key);
};

// Collects the lines written while it lives (tests).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;
    size_t Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    int sink_ = 0;
};

}  // namespace engine
