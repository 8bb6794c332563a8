/*
 * Passes events to the analytics SDK and times the engagement event. Init() sets the start of the
 * first interval, and Update() compares game time with it on each frame. The overloads with
 * parameters are not part of the backend interface.
 */
#include "game/analytics/AppEventAnalytics.h"

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "game/analytics/StringConstants.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"

namespace game {

namespace {
engine::AnalyticsSdk& Sdk() {
    return engine::Runtime::Current().GetService<engine::AnalyticsSdk>();
}
}  // namespace

void AppEventAnalytics::Init() {
    _startTime = engine::Time::time();
}

void AppEventAnalytics::LogEvent(std::string_view name) {
    Sdk().LogEvent(name);
}

void AppEventAnalytics::LogEvent(std::string_view name, engine::AnalyticsParams parameters) {
    Sdk().LogEvent(name, std::move(parameters));
}

void AppEventAnalytics::LogEvent(std::string_view name, std::string_view parameterName,
                                 int64_t parameterValue) {
    Sdk().LogEvent(name, parameterName, parameterValue);
}

void AppEventAnalytics::Update() {
    if (engine::Time::time() - _startTime < DeltaTimeToSendEngage)
        return;
    // Moves on by one interval instead of jumping to the current time, so no interval is skipped.
    // With a start of 0 and a frame at 35 s, three successive frames move it to 10, 20 and 30,
    // then 35 - 30 is below 10 and it waits.
    _startTime += DeltaTimeToSendEngage;
    // Without a loaded game there is no level to report; that tick is lost.
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState())
        return;
    LogEvent(StringConstants::AnalyticsEventGameEngagement,
             StringConstants::AnalyticsParamLevelMain, hub->GameState().Level);
}

}  // namespace game
