#pragma once
// Boosts (auto-tap, happy time), the balloon offer, and the rewards of rewarded videos; the
// interstitials asked for after battles. Advertisements come from the ad backend (IGameAds),
// made at first enable with the app keys of the settings.
//
// App keys come from `settings.json` in the data folder or from the environment (see
// LoadSecrets); they are secrets, never logged and never in the code.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ads/IGameAds.h"
#include "game/core/AuthoredRefs.h"

namespace game {

// One balloon spot per island: where it floats when shown, and where it hides, off view.
struct Balloon {
    engine::Ref<engine::GameObject> visibleBalloon;
    engine::Ref<engine::GameObject> invisibleBalloon;
};

class GameAdsManager : public engine::Component {
  public:
    // Secrets: filled from the settings at creation, empty when none are given.
    std::string mediationAndroidAppKey;
    std::string mediationIosAppKey;
    // Authored: the balloon in the island view (an animator among its children), and its
    // spots, one per island in island order.
    engine::Ref<engine::GameObject> balloonOffer;
    std::vector<Balloon> balloons;

    static constexpr float BalloonTimeDelta = 30.0f;
    static constexpr float BalloonUpdatePositionTimeDelta = 1.5f;
    static constexpr float BalloonMoveSeconds = 1.0f;
    // The notice when a rewarded video is closed before its end.
    static constexpr const char* WatchToTheEnd = "Watch to the end to get the reward";

    GameAdsManager();
    ~GameAdsManager() override;

    // Reads the secrets; hands the attribution ones to analytics before its first enable.
    void OnCreate() override;
    // The balloon and its spots, by their fields' names, with whether each is bound.
    void ForEachAuthoredRef(const AuthoredRefVisitor& visit) const;
    // Makes and initialises the backend, asks for the first interstitial, places the balloon.
    void OnFirstEnable() override;
    // Backend tick, happy-time countdown, balloon appearance and repositioning.
    void OnFrame() override;
    // The app went to the background (true) or came back (false); forwarded to the ad SDK.
    void OnApplicationPause(bool paused) override;

    float AutoTap() const { return _autoTap; }
    // Sets both the remaining and the granted auto-tap time.
    void SetAutoTap(float seconds) { _autoTapRemaining = _autoTap = seconds; }

    void RewardedVideoAdRewarded(const std::string& type, int amount) {
        RewardedVideoAdRewarded(type, amount, true);
    }
    void RewardedVideoAdRewarded(const std::string& type, int amount, bool sendEvent);

    // Asks the ad backend for a rewarded video; the reward arrives through
    // RewardedVideoAdRewarded once the player has watched it to the end.
    void ShowRewardedVideo(const std::string& type, int amount);
    // The same for a reward its asker grants itself: `done` runs once, with true when the
    // video was watched to the end, with false when there was none, it was closed early, or it
    // did not open within VideoOpenTimeout seconds of real time. A new request ends the one
    // still waiting, unrewarded.
    void ShowRewardedVideo(const std::string& type, int amount,
                           std::function<void(bool rewarded)> done);
    static constexpr float VideoOpenTimeout = 3.0f;
    // Forwarded to the ad backend; the requests are also counted.
    void LoadInterstitial();
    void ShowInterstitial();
    int InterstitialShowRequests() const { return _interstitialShows; }
    int InterstitialLoadRequests() const { return _interstitialLoads; }

    // Music pauses while an advertisement is on screen.
    void AdOpened();
    void AdClosed();

    bool IsAutoTap() const { return _autoTapRemaining > 0.0f; }
    bool IsHappyTime() const { return _happyTimeRemaining > 0.0f; }
    void AutoTapReduce(float value) { _autoTapRemaining -= value; }
    float AutoTapRemainingPercent() const {
        return _autoTap != 0.0f ? _autoTapRemaining / _autoTap : 0.0f;
    }
    float AutoTapRemaining() const { return _autoTapRemaining; }
    // Happy time granted by the last happy-time reward, seconds.
    float HappyTime() const { return _happyTime; }
    // Happy time left, seconds of game time: it runs out on every frame, wherever the player
    // is, and income doubles while it is above 0.
    float HappyTimeRemaining() const { return _happyTimeRemaining; }

    void ChangeBalloonStatus(bool show) { ChangeBalloonStatus(show, false); }
    // Only once the tutorial has been viewed, or when forced.
    void ChangeBalloonStatus(bool show, bool forceShow);
    bool BalloonShown() const { return _balloonShown; }
    // Glides the balloon to the spot nearest the screen centre (shown) or to its hiding spot,
    // over 1 s; a glide still under way is stopped first.
    void UpdateBalloonPosition(bool statusChanging);
    // Index of the spot nearest the screen centre among the unlocked islands; ties go to the
    // lower index.
    int BalloonNearCenter() const;

    IGameAds* GameAds() const { return _gameAds.get(); }
    // Replaces the backend (nullptr: none; requests then only count).
    void SetGameAds(std::unique_ptr<IGameAds> gameAds) { _gameAds = std::move(gameAds); }

  private:
    bool _balloonShown = false;
    float _timeCounting = 0.0f;
    float _balloonUpdateTimeCounting = 0.0f;
    std::unique_ptr<IGameAds> _gameAds;
    // The balloon's running glide: a new one replaces it, so a hiding glide that is still
    // under way cannot switch off a balloon that has just been shown.
    engine::RoutineId _balloonMove{};
    float _autoTapRemaining = 0.0f;
    float _autoTap = 0.0f;
    float _happyTime = 0.0f;
    float _happyTimeRemaining = 0.0f;
    int _interstitialLoads = 0;
    int _interstitialShows = 0;
    // The request of ShowRewardedVideo with an outcome callback still waiting.
    void FinishVideo(bool rewarded);
    std::function<void(bool)> _videoDone;
    std::string _videoType;
    bool _videoOpened = false;
    float _videoWaited = 0.0f;  // real seconds since the request, until the video opens
};

}  // namespace game
