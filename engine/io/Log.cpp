/*
 * Passes each line to stderr, the open log file and the registered sinks, in that order. The
 * static calls use the current runtime's logger and write straight to stderr when there is no
 * runtime. A capture is one more sink, registered when built and removed by its id when destroyed.
 */
#include "engine/io/Log.h"

#include <algorithm>
#include <iostream>

#include "engine/runtime/Runtime.h"

namespace engine {

void Logger::Write(LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Error ? "ERROR: " : "INFO: ";
    if (toStderr_)
        std::cerr << prefix << text << '\n';
    if (file_.is_open()) {
        file_ << prefix << text << '\n';
        // Flushed line by line, so the lines before a crash are not lost in the stream's buffer.
        file_.flush();
    }
    LogLine line{level, std::string(text)};
    // A sink must not add or remove sinks while it runs: that changes the vector under this loop.
    for (auto& [id, sink] : sinks_)
        sink(line);
}

bool Logger::OpenFile(const std::string& path) {
    // An ofstream that is already open refuses another open, so the old file is closed first.
    file_.close();
    file_.open(path, std::ios::app);
    return file_.is_open();
}

int Logger::AddSink(Sink sink) {
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Logger::RemoveSink(int id) {
    std::erase_if(sinks_, [&](auto& s) { return s.first == id; });
}

namespace {
void WriteCurrent(LogLevel level, std::string_view text) {
    if (Runtime* r = Runtime::TryCurrent())
        r->log().Write(level, text);
    else
        std::cerr << (level == LogLevel::Error ? "ERROR: " : "INFO: ") << text << '\n';
}
}  // namespace

void Log::Info(std::string_view text) {
    WriteCurrent(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    WriteCurrent(LogLevel::Error, text);
}

LogCapture::LogCapture() {
    sink_ = Runtime::Current().log().AddSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() {
    // The sink holds `this`, so it must go before the capture does, unless the runtime went first.
    if (Runtime* r = Runtime::TryCurrent())
        r->log().RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const LogLine& l) { return l.level == level; });
}

}  // namespace engine
