#pragma once
// The ad backend over the ad-mediation SDK (engine::AdNetwork): one rewarded-video unit and
// one interstitial unit. A rewarded video's reward is handed back only once the SDK has
// confirmed it and the video has been closed; an interstitial is reloaded after each close
// and after each failed load. Every SDK event is reported to analytics under its fixed name.
//
// The app key is a secret: it is passed to the SDK and nowhere else.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/IGameAds.h"

namespace game {

class GameAnalyticsManager;

class MediationAds : public IGameAds {
  public:
    // The Android key on Android, the first key everywhere else. Analytics is the hub's.
    MediationAds(std::string ios_app_key, std::string android_app_key,
                 std::function<void(const std::string&, int)> rewarded_callback,
                 std::function<void()> openedCallback, std::function<void()> closedCallback);
    // Unsubscribes every handler from the SDK.
    ~MediationAds() override;
    MediationAds(const MediationAds&) = delete;
    MediationAds& operator=(const MediationAds&) = delete;

    // Initialises the SDK for the rewarded-video unit, then the interstitial unit, then
    // subscribes the handlers below.
    void Init() override;
    void Update() override {}
    void ShowRewardedVideo(const std::string& type, int amount) override;
    bool IsRewardedVideoAvailable() const override { return _sdk.IsRewardedVideoAvailable(); }
    void LoadInterstitial() override;
    void ShowInterstitial() override;

    // SDK event handlers, in subscription order.
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const engine::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const engine::AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClickedEvent(const engine::AdPlacement& placement);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const engine::AdPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const engine::AdError& error);

    // Called when a rewarded video closes before it earned its reward (closed early).
    void SetNotRewardedCallback(std::function<void()> callback) {
        _notRewardedCallback = std::move(callback);
    }

    bool HasRewarded() const { return _hasRewarded; }
    const std::string& RewardedType() const { return _rewardedType; }
    int RewardedAmount() const { return _rewardedAmount; }
    bool UsesAppKey(const std::string& key) const { return _appKey == key; }

  private:
    void Log(const char* name);

    std::string _appKey;
    engine::Ref<GameAnalyticsManager> _gameAnalyticsManager;
    bool _hasRewarded = false;
    std::function<void(const std::string&, int)> _rewardedCallback;
    std::function<void()> _openedCallback;
    std::function<void()> _closedCallback;
    std::function<void()> _notRewardedCallback;
    int _rewardedAmount = 0;
    std::string _rewardedType;

    engine::AdNetwork& _sdk;
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace game
