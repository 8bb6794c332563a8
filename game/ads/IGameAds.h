#pragma once
// The game's view of an advertisement backend. GameAdsManager makes one at start and calls
// Update once per frame; rewards and the opened/closed notices come back through the
// callbacks the backend was made with.

#include <string>

namespace game {

class IGameAds {
  public:
    virtual ~IGameAds() = default;

    virtual void Init() = 0;
    virtual void Update() = 0;
    // Shows a rewarded video for the reward `type` worth `amount`, when one is available.
    virtual void ShowRewardedVideo(const std::string& type, int amount) = 0;
    // Whether ShowRewardedVideo would show one now; a backend that cannot tell says yes.
    virtual bool IsRewardedVideoAvailable() const { return true; }
    virtual void LoadInterstitial() = 0;
    // Shows the loaded interstitial, when one is ready.
    virtual void ShowInterstitial() = 0;
};

}  // namespace game
