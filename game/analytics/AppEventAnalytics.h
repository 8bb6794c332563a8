#pragma once
// The app-event analytics backend: forwards events to the analytics SDK and sends
// "game_engagement" every 10 s of game time.

#include <cstdint>
#include <string_view>

#include "engine/services/AnalyticsSdk.h"
#include "game/analytics/IGameAnalytics.h"

namespace game {

class AppEventAnalytics : public IGameAnalytics {
  public:
    // Starts the engagement clock at the current game time.
    void Init() override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, engine::AnalyticsParams parameters);
    void LogEvent(std::string_view name, std::string_view parameterName, int64_t parameterValue);
    // At most one engagement event per frame, so a long frame catches up over the next ones.
    void Update() override;

    float StartTime() const { return _startTime; }

    static constexpr float DeltaTimeToSendEngage = 10.0f;

  private:
    float _startTime = 0.0f;
};

}  // namespace game
