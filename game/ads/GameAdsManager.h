#pragma once
// Boosts (auto-tap, happy time), the balloon offer, and the rewards of rewarded videos.
// The ad backend arrives with the ad network; rewards can already be granted.

#include <string>

#include "engine/core/Component.h"

namespace game {

class GameAdsManager : public engine::Component {
public:
    float AutoTap() const { return _autoTap; }
    // Sets both the remaining and the granted auto-tap time.
    void SetAutoTap(float seconds) { _autoTapRemaining = _autoTap = seconds; }

    void RewardedVideoAdRewarded(const std::string& type, int amount) {
        RewardedVideoAdRewarded(type, amount, true);
    }
    void RewardedVideoAdRewarded(const std::string& type, int amount, bool sendEvent);

    // Asks the ad backend for a rewarded video; the reward arrives through
    // RewardedVideoAdRewarded once the player has watched it.
    void ShowRewardedVideo(const std::string& type, int amount) {
        (void)type;
        (void)amount;
    }
    // Forwarded to the ad backend once it exists; counted so the timing can be checked.
    void LoadInterstitial() { ++interstitialLoads_; }
    void ShowInterstitial() { ++interstitialShows_; }
    int interstitialShowRequests() const { return interstitialShows_; }

    bool IsAutoTap() const { return _autoTapRemaining > 0.0f; }
    bool IsHappyTime() const { return _happyTime > 0.0f; }
    void AutoTapReduce(float value) { _autoTapRemaining -= value; }
    float AutoTapRemainingPercent() const { return _autoTap != 0.0f ? _autoTapRemaining / _autoTap : 0.0f; }
    float AutoTapRemaining() const { return _autoTapRemaining; }
    float HappyTime() const { return _happyTime; }

    void ChangeBalloonStatus(bool show) { ChangeBalloonStatus(show, false); }
    void ChangeBalloonStatus(bool show, bool forceShow);
    bool BalloonShown() const { return _balloonShown; }

private:
    float _autoTapRemaining = 0.0f;
    float _autoTap = 0.0f;
    float _happyTime = 0.0f;
    bool _balloonShown = false;
    int interstitialLoads_ = 0;
    int interstitialShows_ = 0;
};

}  // namespace game
