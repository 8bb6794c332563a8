/*
 * Connects the ad SDK's events to the game's callbacks and to analytics. Init() must run before
 * any SDK event can reach the handlers, because that is where they are subscribed.
 * ShowRewardedVideo() stores the pending reward, the rewarded event marks it as earned, and the
 * closed event pays it out or reports that it was not earned. Interstitials keep no such state:
 * their handlers log, reload and pass on opening and closing. Both kinds of ad share the same
 * opened and closed callbacks.
 */
#include "game/ads/MediationAds.h"

#include "engine/runtime/Runtime.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/analytics/StringConstants.h"
#include "game/core/GameManager.h"

namespace game {

namespace SC = StringConstants;

MediationAds::MediationAds(std::string ios_app_key, std::string android_app_key,
                           std::function<void(const std::string&, int)> rewarded_callback,
                           std::function<void()> openedCallback,
                           std::function<void()> closedCallback)
    : _appKey(std::move(ios_app_key)),
      _rewardedCallback(std::move(rewarded_callback)),
      _openedCallback(std::move(openedCallback)),
      _closedCallback(std::move(closedCallback)),
      _sdk(engine::Runtime::Current().GetService<engine::AdNetwork>()) {
#if defined(__ANDROID__)
    // Replaces the key that the initialiser list stored, so UsesAppKey() compares with the Android
    // key on this platform.
    _appKey = std::move(android_app_key);
#else
    (void)android_app_key;
#endif
    // The analytics manager is looked up once, here. If no hub exists at this point, Log() stays
    // silent for the life of this object, even if a hub appears later.
    if (GameManager* hub = GameManager::Instance())
        _gameAnalyticsManager = hub->GameAnalyticsManager();
}

MediationAds::~MediationAds() {
    // Each handler captured `this`, so one left subscribed would be called on a destroyed object
    // at the next SDK event.
    for (auto& unsubscribe : _unsubscribe)
        unsubscribe();
}

namespace {

// Adds the handler and returns a function that removes it again by its id. The returned function
// holds a reference to the event, so the event must outlive it; here the events belong to the SDK
// service.
template <class Event, class Handler>
std::function<void()> Subscribe(Event& event, Handler handler) {
    const int id = event.Add(std::move(handler));
    return [&event, id] { event.Remove(id); };
}

}  // namespace

void MediationAds::Init() {
    _sdk.Init(_appKey, {engine::AdNetwork::kRewardedVideoUnit});
    _sdk.Init(_appKey, {engine::AdNetwork::kInterstitialUnit});
    // A second Init() initialises the SDK units again but must not add the handlers twice, or each
    // SDK event would be logged twice and each close would run the callbacks twice.
    if (!_unsubscribe.empty())
        return;  // already subscribed
    engine::AdNetwork& s = _sdk;
    auto& u = _unsubscribe;
    u.push_back(Subscribe(s.interstitialAdReady, [this] { InterstitialAdReadyEvent(); }));
    u.push_back(Subscribe(s.interstitialAdLoadFailed,
                          [this](const engine::AdError& e) { InterstitialAdLoadFailedEvent(e); }));
    u.push_back(
        Subscribe(s.interstitialAdShowSucceeded, [this] { InterstitialAdShowSucceededEvent(); }));
    u.push_back(Subscribe(s.interstitialAdShowFailed,
                          [this](const engine::AdError& e) { InterstitialAdShowFailedEvent(e); }));
    u.push_back(Subscribe(s.interstitialAdClicked, [this] { InterstitialAdClickedEvent(); }));
    u.push_back(Subscribe(s.interstitialAdOpened, [this] { InterstitialAdOpenedEvent(); }));
    u.push_back(Subscribe(s.interstitialAdClosed, [this] { InterstitialAdClosedEvent(); }));
    u.push_back(Subscribe(s.rewardedVideoAdOpened, [this] { RewardedVideoAdOpenedEvent(); }));
    u.push_back(Subscribe(s.rewardedVideoAdClicked, [this](const engine::AdPlacement& p) {
        RewardedVideoAdClickedEvent(p);
    }));
    u.push_back(Subscribe(s.rewardedVideoAdClosed, [this] { RewardedVideoAdClosedEvent(); }));
    u.push_back(Subscribe(s.rewardedVideoAvailabilityChanged,
                          [this](bool a) { RewardedVideoAvailabilityChangedEvent(a); }));
    u.push_back(Subscribe(s.rewardedVideoAdStarted, [this] { RewardedVideoAdStartedEvent(); }));
    u.push_back(Subscribe(s.rewardedVideoAdEnded, [this] { RewardedVideoAdEndedEvent(); }));
    u.push_back(Subscribe(s.rewardedVideoAdRewarded, [this](const engine::AdPlacement& p) {
        RewardedVideoAdRewardedEvent(p);
    }));
    u.push_back(Subscribe(s.rewardedVideoAdShowFailed,
                          [this](const engine::AdError& e) { RewardedVideoAdShowFailedEvent(e); }));
}

// The reference is resolved at every call, and without an analytics manager the event is dropped,
// so ads work without analytics.
void MediationAds::Log(const char* name) {
    if (GameAnalyticsManager* analytics = _gameAnalyticsManager.get())
        analytics->LogEvent(name);
}

void MediationAds::ShowRewardedVideo(const std::string& type, int amount) {
    // A flag left from an earlier video must not pay for this one, so it is cleared before the
    // show. Type and amount are kept here because the SDK's reward event is not used to choose
    // them: ShowRewardedVideo("gem", 5) later pays exactly "gem" and 5.
    _hasRewarded = false;
    _rewardedAmount = amount;
    _rewardedType = type;
    if (_sdk.IsRewardedVideoAvailable()) {
        Log(SC::AnalyticsEvenRWAdsShowReady);
        _sdk.ShowRewardedVideo();
    } else {
        // No video is started on this path, and no callback runs to tell the caller so.
        Log(SC::AnalyticsEvenRWAdsShowNotReady);
    }
}

void MediationAds::LoadInterstitial() {
    // Logged for every request, including the reloads made after a close or a failed load, so the
    // count is not limited to requests from the game.
    Log(SC::AnalyticsEventFullAdsRequest);
    _sdk.LoadInterstitial();
}

void MediationAds::ShowInterstitial() {
    // Logged before the readiness check, so an attempt without a loaded ad sends both this event
    // and the not-ready one.
    Log(SC::AnalyticsEventFullAdsShowCalled);
    if (_sdk.IsInterstitialReady())
        _sdk.ShowInterstitial();
    else
        Log(SC::AnalyticsEventFullAdsShowNotReady);
}

void MediationAds::InterstitialAdReadyEvent() {
    Log(SC::AnalyticsEventFullAdsRequestSuccess);
}

void MediationAds::InterstitialAdLoadFailedEvent(const engine::AdError&) {
    Log(SC::AnalyticsEventFullAdsRequestFailed);
    LoadInterstitial();
}

void MediationAds::InterstitialAdShowSucceededEvent() {
    Log(SC::AnalyticsEventFullAdsShowSuccess);
}

void MediationAds::InterstitialAdShowFailedEvent(const engine::AdError&) {
    Log(SC::AnalyticsEventFullAdsShowFailed);
}

void MediationAds::InterstitialAdClickedEvent() {
    Log(SC::AnalyticsEventFullAdsClicked);
}

// Unlike the rewarded counterpart, opening an interstitial is not logged here; the show-succeeded
// event covers it.
void MediationAds::InterstitialAdOpenedEvent() {
    if (_openedCallback)
        _openedCallback();
}

void MediationAds::InterstitialAdClosedEvent() {
    Log(SC::AnalyticsEventFullAdsFinish);
    // The next ad is requested before the game is told of the close, so the request is already
    // made when the closed callback runs.
    LoadInterstitial();
    if (_closedCallback)
        _closedCallback();
}

void MediationAds::RewardedVideoAdOpenedEvent() {
    Log(SC::AnalyticsEvenRWAdsShow);
    if (_openedCallback)
        _openedCallback();
}

void MediationAds::RewardedVideoAdClickedEvent(const engine::AdPlacement&) {
    Log(SC::AnalyticsEvenRWAdsClick);
}

// Decides the outcome of the video. The reward callback or the not-rewarded callback runs first
// and the closed callback last, so the reward has been handed over by the time the game hears of
// the close.
void MediationAds::RewardedVideoAdClosedEvent() {
    if (_hasRewarded) {
        if (_rewardedCallback)
            _rewardedCallback(_rewardedType, _rewardedAmount);
        // Cleared after the callback, so HasRewarded() still reads true inside it, and a further
        // close event cannot pay the same reward again.
        _hasRewarded = false;
    } else if (_notRewardedCallback) {
        _notRewardedCallback();
    }
    if (_closedCallback)
        _closedCallback();
}

void MediationAds::RewardedVideoAvailabilityChangedEvent(bool) {}

void MediationAds::RewardedVideoAdStartedEvent() {}

void MediationAds::RewardedVideoAdEndedEvent() {
    Log(SC::AnalyticsEvenRWAdsFinish);
}

// Only marks the reward as earned. Nothing is paid until RewardedVideoAdClosedEvent(), and the
// placement is ignored in favour of the stored type and amount.
void MediationAds::RewardedVideoAdRewardedEvent(const engine::AdPlacement&) {
    _hasRewarded = true;
    Log(SC::AnalyticsEvenRWAdsShowRewardReceived);
}

void MediationAds::RewardedVideoAdShowFailedEvent(const engine::AdError&) {
    Log(SC::AnalyticsEvenRWAdsShowFailed);
}

}  // namespace game
