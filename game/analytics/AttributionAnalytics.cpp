/*
 * Hands the key and app id to the attribution SDK in the constructor and starts it in Init(), so
 * construction has to come first.
 */
#include "game/analytics/AttributionAnalytics.h"

#include "engine/runtime/Runtime.h"
#include "engine/services/AttributionSdk.h"

namespace game {

AttributionAnalytics::AttributionAnalytics(const std::string& devKey, const std::string& appID) {
    engine::Runtime::Current().GetService<engine::AttributionSdk>().Init(devKey, appID);
}

void AttributionAnalytics::Init() {
    engine::Runtime::Current().GetService<engine::AttributionSdk>().Start();
}

}  // namespace game
