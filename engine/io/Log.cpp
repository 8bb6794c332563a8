/*
 * Sends log lines through Logger::Write, which puts "~" for the home folder once and hands the
 * result to stderr, the open file and the sinks, in that order. The Log functions look up the
 * current runtime's Logger and fall back to stderr when there is none. Repeating failures stay in
 * a map by key from the first WriteFailure until EndFailure or EndAllFailures takes them out.
 * Trouble with the file is itself reported through Write, so the file has to be closed before that
 * report.
 */
#include "engine/io/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// A character that may go on a path's name, so a match that runs into one is another folder.
bool InName(char c) {
    // The cast is needed because isalnum is undefined for a negative char, which a byte outside
    // ASCII can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == '~';
}

const char* PrefixOf(LogLevel level) {
    return level == LogLevel::Error ? "ERROR: " : "INFO: ";
}

}  // namespace

std::string ShortenHome(std::string_view text, std::string_view home) {
    if (home.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // The search moves on by one character, so a rejected match cannot hide one that overlaps it.
    for (size_t at = text.find(home); at != std::string_view::npos; at = text.find(home, at + 1)) {
        const size_t end = at + home.size();
        // In "/mnt/home/al" the match for "/home/al" follows a 't', so it belongs to another path
        // and stays.
        const bool startsPath = at == 0 || (!InName(text[at - 1]) && text[at - 1] != '/');
        // A full stop closes a sentence when nothing of a name follows it.
        const bool endsFolder = end == text.size() || text[end] == '/' ||
                                (text[end] == '.' ? end + 1 == text.size() || !InName(text[end + 1])
                                                  : !InName(text[end]));
        // A match that begins before `from` lies inside a folder already replaced. With home
        // "/home/al", a text ending in "/home/al." gets "~.", while "/home/al.bak" stays because
        // 'b' follows the full stop.
        if (at < from || !startsPath || !endsFolder)
            continue;
        out.append(text.substr(from, at - from));
        out += '~';
        from = end;
    }
    out.append(text.substr(from));
    return out;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return {};
    std::string folder(home);
    // ShortenHome looks at the character after the match, so a slash left on the end would make
    // "/home/al/x" fail on the 'x'. "/" alone becomes empty, which turns the shortening off.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string WithThousands(uint64_t n) {
    std::string digits = std::to_string(n);
    // Works from the right so that the positions still to come do not shift: 1234567 becomes
    // "1234,567" at i = 7, then "1,234,567" at i = 4. Stopping at 3 keeps "123" from getting a
    // leading comma.
    for (size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, 1, ',');
    return digits;
}

Logger::Logger() : home_(HomeFolder()) {}

void Logger::Write(LogLevel level, std::string_view text) {
    const char* prefix = PrefixOf(level);
    LogLine line{level, ShortenHome(text, home_)};
    if (toStderr_)
        std::cerr << prefix << line.text << '\n';
    if (file_.is_open())
        WriteToFile(prefix + line.text + '\n');
    // Sinks get the level and the text without the prefix. A sink must not add or remove sinks,
    // since that would invalidate this loop.
    for (auto& [id, sink] : sinks_)
        sink(line);
}

void Logger::WriteToFile(const std::string& line) {
    // A cap of 0 means no limit, and an empty file takes even a line longer than the cap. With a
    // cap of 100 and 90 bytes written, a line of 10 still fits and one of 11 rotates first. When
    // Rotate fails it has already reported why.
    if (fileCap_ > 0 && fileBytes_ > 0 && fileBytes_ + line.size() > fileCap_ && !Rotate())
        return;
    file_ << line;
    // Flushing each line brings a write error out here, where the check below can tie it to this
    // line and errno still tells the cause.
    file_.flush();
    if (!file_) {
        // A full disk or a file size limit: the rest of the run's lines would be cut anyway.
        StopFile("cannot write " + filePath_ + ": " + std::strerror(errno));
        return;
    }
    fileBytes_ += line.size();
}

bool Logger::Rotate() {
    file_.close();
    const std::string older = filePath_ + ".1";
    if (std::rename(filePath_.c_str(), older.c_str()) != 0) {
        StopFile(filePath_ + " is full and cannot become " + older + ": " + std::strerror(errno));
        return false;
    }
    file_.open(filePath_, std::ios::trunc);
    if (!file_.is_open()) {
        StopFile("cannot start a new " + filePath_ + ": " + std::strerror(errno));
        return false;
    }
    fileBytes_ = 0;
    // Written straight to the file, so stderr and the sinks do not see it; passing by Write is
    // also why the home folder is shortened here.
    const std::string note = std::string(PrefixOf(LogLevel::Info)) +
                             "LOG: the lines before these are in " + ShortenHome(older, home_) +
                             '\n';
    file_ << note;
    file_.flush();
    // The note counts towards the cap. If writing it failed, the stream keeps its error state and
    // WriteToFile stops the file after the next line.
    fileBytes_ = note.size();
    return true;
}

void Logger::StopFile(const std::string& why) {
    // Closing first keeps the Write below from coming back into WriteToFile.
    file_.close();
    Write(LogLevel::Error, "LOG: " + why + "; later lines go to stderr only");
}

bool Logger::OpenFile(const std::string& path) {
    file_.close();
    filePath_ = path;
    fileBytes_ = 0;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    const std::string older = path + ".1";
    // One run's lines stay together: a file at the cap starts this run as the older one.
    const bool rotated =
        !ec && fileCap_ > 0 && size >= fileCap_ && std::rename(path.c_str(), older.c_str()) == 0;
    file_.open(path, std::ios::app);
    // Lines are appended, so the old size counts towards the cap. If the rename above failed, this
    // is at or past the cap and the first line tries to rotate again.
    if (!ec && !rotated)
        fileBytes_ = size;
    return file_.is_open();
}

void Logger::WriteFailure(std::string_view key, std::string_view what, std::string_view text) {
    auto it = failures_.find(key);
    if (it == failures_.end())
        it = failures_.emplace(std::string(key), Failure{}).first;
    Failure& failure = it->second;
    failure.what = what;
    failure.last = text;
    ++failure.count;
    // Only the writing stops here; the count and the last text above are already updated. Texts A,
    // A, B write two lines and count 3.
    if (failure.texts.size() >= kMaxTextsPerFailure ||
        std::find(failure.texts.begin(), failure.texts.end(), text) != failure.texts.end())
        return;
    failure.texts.emplace_back(text);
    Write(LogLevel::Error, text);
}

void Logger::EndFailure(std::string_view key) {
    auto it = failures_.find(key);
    if (it == failures_.end())
        return;
    const Failure failure = std::move(it->second);
    // With the entry gone, the next failure under this key counts from 1 and has its text written
    // again.
    failures_.erase(it);
    Write(LogLevel::Info,
          failure.what + " works again (it failed " +
              (failure.count == 1 ? std::string("once")
                                  : WithThousands(failure.count) + " times in a row") +
              ")");
}

void Logger::EndAllFailures() {
    auto failures = std::move(failures_);
    failures_.clear();
    for (const auto& [key, failure] : failures) {
        // A single failure already had its text written, so a summary would add nothing.
        if (failure.count < 2)
            continue;
        // Where several texts were written, which one lasted is news.
        const bool oneText = failure.texts.size() == 1 && failure.texts[0] == failure.last;
        Write(LogLevel::Error, failure.what + " failed " + WithThousands(failure.count) +
                                   " times in a row, up to the end of the run" +
                                   (oneText ? "" : " (the last: " + failure.last + ")"));
    }
}

int Logger::AddSink(Sink sink) {
    // Ids start at 1 and are not used again after a removal, so an old id cannot remove a newer
    // sink.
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
        std::cerr << PrefixOf(level) << text << '\n';
}
}  // namespace

void Log::Info(std::string_view text) {
    WriteCurrent(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    WriteCurrent(LogLevel::Error, text);
}

void Log::Failure(std::string_view key, std::string_view what, std::string_view text) {
    // Counting needs a runtime's Logger; without one, each repeat is written.
    if (Runtime* r = Runtime::TryCurrent())
        r->log().WriteFailure(key, what, text);
    else
        WriteCurrent(LogLevel::Error, text);
}

void Log::FailureEnded(std::string_view key) {
    if (Runtime* r = Runtime::TryCurrent())
        r->log().EndFailure(key);
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the capture must stay at one address while it is registered.
    sink_ = Runtime::Current().log().AddSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() {
    // The runtime may be gone by now, and its sinks with it. Ids belong to one Logger, so a
    // runtime current here has to be the one the constructor used.
    if (Runtime* r = Runtime::TryCurrent())
        r->log().RemoveSink(sink_);
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    // Compares with the shortened text, so a search for the full home path finds nothing.
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const LogLine& l) { return l.level == level; });
}

}  // namespace engine
