#pragma once
// Information and error lines: to stderr, to log.txt in the data folder, and to any capture
// a test installs.

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Logger {
  public:
    using Sink = std::function<void(const LogLine&)>;

    void Write(LogLevel level, std::string_view text);
    void SetStderr(bool on) { toStderr_ = on; }
    // Appends every later line to `path` (created if missing); false when it cannot be opened.
    bool OpenFile(const std::string& path);
    int AddSink(Sink sink);
    void RemoveSink(int id);

  private:
    bool toStderr_ = true;
    std::ofstream file_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSink_ = 1;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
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
