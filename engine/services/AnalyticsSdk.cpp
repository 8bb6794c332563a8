/*
 * Turns each logged event into a JSON line in a file and an entry in a bounded list in memory. The
 * LogEvent overloads stamp the game time and pass the event to Record, which opens the file on
 * first use, writes and flushes the line, and then stores the event. Without a usable file the
 * events are still counted and kept in memory.
 */
#include "engine/services/AnalyticsSdk.h"

#include <cstdio>

#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/json/Record.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

// Appends `s` as a quoted JSON string. Bytes from 0x20 up, other than quote and backslash, are
// copied as they are, so UTF-8 text passes unchanged.
void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as
                // control characters without the cast.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                    out += esc;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

void AnalyticsSdk::LogEvent(std::string_view name) {
    Record({std::string(name), {}, Time::time()});
}

void AnalyticsSdk::LogEvent(std::string_view name, AnalyticsParams params) {
    Record({std::string(name), std::move(params), Time::time()});
}

void AnalyticsSdk::LogEvent(std::string_view name, std::string_view paramName, int64_t value) {
    Record({std::string(name), {{std::string(paramName), value}}, Time::time()});
}

// Parameters are written as an array of pairs, not as an object, so a name sent twice keeps both
// values.
std::string AnalyticsSdk::FormatLine(const AnalyticsEvent& event) {
    std::string out = "{\"name\":";
    AppendJsonString(out, event.name);
    if (!event.params.empty()) {
        out += ",\"params\":[";
        for (size_t i = 0; i < event.params.size(); ++i) {
            if (i)
                out += ',';
            out += '[';
            AppendJsonString(out, event.params[i].first);
            out += ',';
            out += std::to_string(event.params[i].second);
            out += ']';
        }
        out += ']';
    }
    out += ",\"time\":";
    out += FormatFloat(event.time);
    out += '}';
    return out;
}

void AnalyticsSdk::Record(AnalyticsEvent event) {
    // A data folder made again holds a new file: the open one was deleted with the folder.
    if (Runtime* runtime = Runtime::TryCurrent();
        runtime && runtime->dataFolderRemade() != folderRemade_) {
        folderRemade_ = runtime->dataFolderRemade();
        file_.close();
        fileTried_ = false;
    }
    if (!fileTried_) {
        // Set before the attempt, so a missing folder or a failed open is not tried, or logged,
        // again for each event; only a remade folder resets it.
        fileTried_ = true;
        const std::string folder = Application::persistentDataPath();
        if (!folder.empty()) {
            const std::string path = folder + "/" + kFileName;
            // Appending keeps the lines of earlier runs, and binary mode keeps the newline a
            // single byte on every platform.
            file_.open(path, std::ios::app | std::ios::binary);
            if (!file_.is_open())
                Log::Error("ANALYTICS: cannot open " + path);
        }
    }
    if (file_.is_open()) {
        file_ << FormatLine(event) << '\n';
        file_.flush();
    }
    // Counts on when old events are dropped or ClearEvents empties the list.
    ++total_;
    if (events_.size() >= kMaxKept)
        events_.pop_front();
    // The move comes last because FormatLine above still reads the event.
    events_.push_back(std::move(event));
}

}  // namespace engine
