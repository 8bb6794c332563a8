#pragma once
// Ad-mediation stand-in, always in test mode: two ad units (rewarded video, interstitial),
// loads that complete after a short delay of real time or fail at a configurable fill rate,
// and an on-screen ad drawn as a full-screen overlay with a countdown and a close button.
//
//   AdNetwork& ads = Runtime::Current().GetService<AdNetwork>();
//   ads.Init(appKey, {AdNetwork::kRewardedVideoUnit});
//   ads.rewardedVideoAdRewarded.Add([](const AdPlacement&) { ... });
//
// Events reach their handlers on the main thread: they are queued as they happen and
// delivered in the service's frame step, oldest first (an event raised by a handler waits for
// the next frame). A rewarded video reports opened, started, ended, rewarded, closed; closed
// before its end it reports opened, started, closed. An interstitial reports opened, show
// succeeded, closed. Showing with nothing loaded reports show failed. The rewarded-video unit
// loads by itself after its initialisation and after each video; interstitials load on request.
//
// The app key is a secret: it is held in memory only, never logged, written or handed out.
// Fill outcomes are drawn from the engine's seeded random source, and only when the fill rate
// lies strictly between 0 and 1, so a full fill leaves the game's random sequence untouched.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/runtime/Service.h"

namespace engine {

class GameObject;
class Text;

struct AdError {
    int code = 0;
    std::string description;
};

struct AdPlacement {
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

// Handlers of one SDK event; Add returns an id for Remove.
template <class... Args>
class AdEvent {
  public:
    int Add(std::function<void(Args...)> handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void Remove(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == id) {
                handlers_.erase(it);
                return;
            }
    }
    size_t handlerCount() const { return handlers_.size(); }
    // Calls a copy of the list, so handlers may subscribe or unsubscribe meanwhile.
    void Invoke(const Args&... args) const {
        const auto handlers = handlers_;
        for (const auto& h : handlers)
            if (h.second)
                h.second(args...);
    }

  private:
    std::vector<std::pair<int, std::function<void(Args...)>>> handlers_;
    int lastId_ = 0;
};

class AdNetwork : public Service {
  public:
    static constexpr const char* kRewardedVideoUnit = "rewardedVideo";
    static constexpr const char* kInterstitialUnit = "interstitial";
    // Sorting order of the overlay's canvas: above every interface of the game.
    static constexpr int kOverlaySortingOrder = 32000;

    AdNetwork();
    ~AdNetwork() override;

    // --- Test-mode settings (any time; a load already running keeps its outcome) ---
    // Share of loads that succeed, clamped to 0..1 (default 1).
    void SetFillRate(float rate);
    float fillRate() const { return fillRate_; }
    // Length of a rewarded video, seconds of real time (default 5).
    void SetVideoSeconds(float seconds);
    float videoSeconds() const { return videoSeconds_; }
    // How long a load takes, seconds of real time (default 0.5).
    void SetLoadSeconds(float seconds);
    float loadSeconds() const { return loadSeconds_; }

    // --- The SDK's operations ---
    // Makes the listed units usable (unknown names are ignored with an error line). The
    // rewarded-video unit starts loading its first video at once.
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    bool IsUnitInitialised(const std::string& adUnit) const;
    bool hasAppKey() const { return !appKey_.empty(); }

    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo();
    // Starts a load unless one is running or one is ready (those only report again).
    void LoadInterstitial();
    bool IsInterstitialReady() const;
    void ShowInterstitial();
    // The app went to the background (true) or came back (false): the on-screen countdown
    // holds meanwhile.
    void OnApplicationPause(bool paused);
    bool paused() const { return paused_; }

    // --- Events (see the header comment for their order) ---
    AdEvent<> interstitialAdReady;
    AdEvent<AdError> interstitialAdLoadFailed;
    AdEvent<> interstitialAdShowSucceeded;
    AdEvent<AdError> interstitialAdShowFailed;
    AdEvent<> interstitialAdClicked;
    AdEvent<> interstitialAdOpened;
    AdEvent<> interstitialAdClosed;
    AdEvent<> rewardedVideoAdOpened;
    AdEvent<AdPlacement> rewardedVideoAdClicked;
    AdEvent<> rewardedVideoAdClosed;
    AdEvent<bool> rewardedVideoAvailabilityChanged;
    AdEvent<> rewardedVideoAdStarted;
    AdEvent<> rewardedVideoAdEnded;
    AdEvent<AdPlacement> rewardedVideoAdRewarded;
    AdEvent<AdError> rewardedVideoAdShowFailed;

    // --- The ad on screen ---
    enum class Showing { None, RewardedVideo, Interstitial };
    Showing showing() const { return showing_; }
    // Seconds of the video still to play (0 for an interstitial or when nothing shows).
    float remainingSeconds() const { return remaining_; }
    // What the overlay's AdClose button does: closes the ad on screen. A rewarded video closed
    // before its end earns nothing.
    void Close();
    // What a tap on the ad itself does: reports a click.
    void Click();
    // The overlay's root object while an ad shows, else nullptr.
    GameObject* overlay() const;

    // Advances loads and the countdown, then delivers the queued events.
    void OnFrame() override;

  private:
    struct Load {
        bool running = false;
        bool succeeds = false;
        double doneAt = 0.0;  // real time
    };

    bool DrawFill();
    void StartLoad(Load& load);
    void Queue(std::function<void()> delivery);
    void BeginShow(Showing what);
    void EndShow();
    void UpdateOverlayText();

    std::string appKey_;
    bool rewardedInitialised_ = false;
    bool interstitialInitialised_ = false;
    float fillRate_ = 1.0f;
    float videoSeconds_ = 5.0f;
    float loadSeconds_ = 0.5f;
    bool paused_ = false;

    Load rewardedLoad_;
    bool rewardedAvailable_ = false;
    Load interstitialLoad_;
    bool interstitialReady_ = false;

    Showing showing_ = Showing::None;
    float remaining_ = 0.0f;
    bool videoEnded_ = false;
    Ref<GameObject> overlay_;
    Ref<Text> countdown_;

    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
