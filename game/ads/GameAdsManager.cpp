#include "game/ads/GameAdsManager.h"

#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/util/SaturatingMath.h"

namespace game {

void GameAdsManager::RewardedVideoAdRewarded(const std::string& type, int amount, bool sendEvent) {
    GameManager* hub = GameManager::Instance();
    GameState& state = hub->GameState();
    GameAnalyticsManager* analytics = hub->GameAnalyticsManager();
    if (type == "random") {
        state.Money = SaturatingAdd(state.Money, amount);
        hub->MenuManager()->DisplayRewardPopup(amount);
        if (sendEvent) analytics->BuyRandom(amount);
    } else if (type == "balloon") {
        state.Money = SaturatingAdd(state.Money, amount);
        hub->MenuManager()->DisplayRewardPopup(amount);
        ChangeBalloonStatus(false, true);
        if (sendEvent) analytics->BuyBalloon(amount);
    } else if (type == "happy_time") {
        _happyTime = static_cast<float>(amount);
        if (sendEvent) analytics->BuyHappyTime(amount);
    } else if (type == "auto_tap") {
        _autoTapRemaining = _autoTap = static_cast<float>(amount);
        if (sendEvent) analytics->BuyAutoTap(amount);
    }
}

void GameAdsManager::ChangeBalloonStatus(bool show, bool forceShow) {
    GameTutorialManager* tutorial = GameManager::Instance()->GameTutorialManager();
    if (!forceShow && !(tutorial && tutorial->TutorialViewed())) return;
    _balloonShown = show;
}

}  // namespace game
