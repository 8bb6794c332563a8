#pragma once
// Install attribution: initialised on construction, started by Init(); it takes no events.

#include <string>

#include "game/analytics/IGameAnalytics.h"

namespace game {

class AttributionAnalytics : public IGameAnalytics {
  public:
    AttributionAnalytics(const std::string& devKey, const std::string& appID);

    void Init() override;
    void LogEvent(std::string_view) override {}
    void Update() override {}
};

}  // namespace game
