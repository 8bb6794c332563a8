#pragma once
// App-event analytics stand-in. Every event becomes one JSON line in analytics.jsonl in the
// data folder (when there is one), written as it happens so a killed process loses nothing:
//
//   {"name":"plant_buy","params":[["idplant",3],["levelmain",1]],"time":12.35}
//
// "params" keeps the order sent and is left out when there are none; "time" is game time.
// The latest events are also kept in memory.

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/Service.h"

namespace engine {

using AnalyticsParams = std::vector<std::pair<std::string, int64_t>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    float time = 0.0f;  // game time when sent
};

class AnalyticsSdk : public Service {
  public:
    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, AnalyticsParams params);
    void LogEvent(std::string_view name, std::string_view paramName, int64_t value);

    // The latest events, oldest first (at most kMaxKept), and how many were sent in all.
    const std::deque<AnalyticsEvent>& events() const { return events_; }
    size_t totalEvents() const { return total_; }
    void ClearEvents() { events_.clear(); }

    // The file line of an event, without the newline.
    static std::string FormatLine(const AnalyticsEvent& event);

    static constexpr size_t kMaxKept = 100000;
    static constexpr const char* kFileName = "analytics.jsonl";

  private:
    void Record(AnalyticsEvent event);

    std::deque<AnalyticsEvent> events_;
    size_t total_ = 0;
    std::ofstream file_;
    bool fileTried_ = false;  // one attempt: a folder that cannot be written stays so
    int folderRemade_ = 0;    // the runtime's count of the data folder made again
};

}  // namespace engine
