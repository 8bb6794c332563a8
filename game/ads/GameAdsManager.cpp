/*
 * Connects the ad backend to the game's rewards, music and balloon offer. Creation gathers the
 * keys, the first enable builds the backend with them, and OnFrame then drives the backend and the
 * timers. A rewarded video ends in one of two ways: a request with a waiting callback is settled
 * through FinishVideo, while one without is granted here by its type. The balloon's state lives in
 * _balloonShown, and UpdateBalloonPosition turns that flag into a glide.
 */
#include "game/ads/GameAdsManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/AdSettings.h"
#include "game/ads/MediationAds.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/util/SaturatingMath.h"
#include "game/util/TransformUtils.h"

namespace game {

namespace {

// A variable that is unset or empty keeps the field's value. The shared app key is read before the
// platform ones, so a platform variable overrides it for its own platform.
void ReadEnvironment(AdSecrets& out) {
    auto take = [](const char* name, std::string& field) {
        if (const char* v = std::getenv(name); v != nullptr && *v != '\0')
            field = v;
    };
    take("GROVE_MEDIATION_APP_KEY", out.mediationAndroidAppKey);
    take("GROVE_MEDIATION_APP_KEY", out.mediationIosAppKey);
    take("GROVE_MEDIATION_ANDROID_APP_KEY", out.mediationAndroidAppKey);
    take("GROVE_MEDIATION_IOS_APP_KEY", out.mediationIosAppKey);
    take("GROVE_ATTRIBUTION_DEV_KEY", out.attributionDevKey);
    take("GROVE_ATTRIBUTION_APP_ID", out.attributionAppID);
}

// The environment wins over the settings file; a value found in neither leaves the field.
void Apply(const std::string& found, std::string& field) {
    if (!found.empty())
        field = found;
}

// A missing hub or tutorial manager counts as not viewed, which keeps the unforced balloon changes
// back.
bool TutorialViewed() {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub ? hub->GameTutorialManager() : nullptr;
    return tutorial && tutorial->TutorialViewed();
}

}  // namespace

GameAdsManager::GameAdsManager() = default;
GameAdsManager::~GameAdsManager() = default;

// List entries are reported under their index, such as "balloons[0].visibleBalloon"; an empty list
// yields just the "balloons" entry, marked unbound.
void GameAdsManager::ForEachAuthoredRef(const AuthoredRefVisitor& visit) const {
    visit("balloonOffer", static_cast<bool>(balloonOffer));
    visit("balloons", !balloons.empty());
    for (std::size_t i = 0; i < balloons.size(); ++i) {
        const std::string at = "balloons[" + std::to_string(i) + "]";
        visit(at + ".visibleBalloon", static_cast<bool>(balloons[i].visibleBalloon));
        visit(at + ".invisibleBalloon", static_cast<bool>(balloons[i].invisibleBalloon));
    }
}

void GameAdsManager::OnCreate() {
    AdSecrets secrets;
    // The file is read first and the environment second into the same struct, so the later read
    // overrides the earlier one field by field.
    ReadSettingsFile(engine::Application::persistentDataPath(), secrets);
    ReadEnvironment(secrets);
    Apply(secrets.mediationAndroidAppKey, mediationAndroidAppKey);
    Apply(secrets.mediationIosAppKey, mediationIosAppKey);
    // Analytics makes its backends at its first enable, after every creation step.
    if (GameManager* hub = GameManager::Instance())
        if (GameAnalyticsManager* analytics = hub->GameAnalyticsManager()) {
            Apply(secrets.attributionDevKey, analytics->attributionDevKey);
            Apply(secrets.attributionAppID, analytics->attributionAppID);
        }
}

void GameAdsManager::OnFirstEnable() {
    // The callbacks capture this and lead back into the manager's own handlers, so the backend
    // must not call them after the manager is gone.
    auto ads = std::make_unique<MediationAds>(
        mediationIosAppKey, mediationAndroidAppKey,
        [this](const std::string& type, int amount) { RewardedVideoAdRewarded(type, amount); },
        [this] { AdOpened(); }, [this] { AdClosed(); });
    // A video closed early earns nothing; the player hears why.
    ads->SetNotRewardedCallback([] {
        if (GameManager* hub = GameManager::Instance(); hub && hub->MenuManager())
            hub->MenuManager()->DisplayNotice(WatchToTheEnd);
    });
    _gameAds = std::move(ads);
    _gameAds->Init();
    LoadInterstitial();
    // Puts the balloon where the current flag says it belongs; before the tutorial has been viewed
    // this call changes nothing.
    ChangeBalloonStatus(_balloonShown, false);
}

void GameAdsManager::OnFrame() {
    if (_gameAds)
        _gameAds->Update();
    // A video that never opens (its show failed) would keep its asker waiting for good.
    if (_videoDone && !_videoOpened) {
        // Unscaled time keeps the wait the same length when game time is slowed or stopped.
        // Counting ends once AdOpened sets _videoOpened.
        _videoWaited += engine::Time::unscaledDeltaTime();
        if (_videoWaited > VideoOpenTimeout)
            FinishVideo(false);
    }

    const float dt = engine::Time::deltaTime();
    if (_happyTimeRemaining > 0.0f)
        _happyTimeRemaining = std::fmax(0.0f, _happyTimeRemaining - dt);

    // The count runs only while the balloon is hidden. The flag is set here directly, so even when
    // ChangeBalloonStatus returns early because the tutorial has not been viewed, the periodic
    // move below brings the balloon in once it has been.
    if (!_balloonShown) {
        if (_timeCounting > BalloonTimeDelta) {
            _balloonShown = true;
            _timeCounting = 0.0f;
            ChangeBalloonStatus(true, false);
        } else {
            _timeCounting += dt;
        }
    }

    GameManager* hub = GameManager::Instance();
    PlantManager* plants = hub ? hub->PlantManager() : nullptr;
    // The balloon keeps its place while a plant upgrade is selected or the tutorial is unfinished.
    // The timers above have already advanced by then, so happy time still runs out.
    if ((plants && plants->IsPlantUpgradingSelected()) || !TutorialViewed())
        return;

    // The nearest spot can change as the camera moves, so the target is chosen again at intervals
    // rather than on each frame.
    if (_balloonUpdateTimeCounting > BalloonUpdatePositionTimeDelta) {
        _balloonUpdateTimeCounting = 0.0f;
        UpdateBalloonPosition(false);
    } else {
        _balloonUpdateTimeCounting += dt;
    }
}

void GameAdsManager::OnApplicationPause(bool paused) {
    engine::Runtime::Current().GetService<engine::AdNetwork>().OnApplicationPause(paused);
}

void GameAdsManager::RewardedVideoAdRewarded(const std::string& type, int amount, bool sendEvent) {
    // A reward whose type matches the waiting request belongs to its asker, who grants it through
    // the callback; no money, popup or analytics event is added here. Any other reward falls
    // through to the types below, and an unknown type does nothing.
    if (_videoDone && type == _videoType) {
        FinishVideo(true);
        return;
    }
    GameManager* hub = GameManager::Instance();
    GameState& state = hub->GameState();
    GameAnalyticsManager* analytics = hub->GameAnalyticsManager();
    if (type == "random") {
        state.Money = SaturatingAdd(state.Money, amount);
        hub->MenuManager()->DisplayRewardPopup(amount);
        if (sendEvent)
            analytics->BuyRandom(amount);
    } else if (type == "balloon") {
        state.Money = SaturatingAdd(state.Money, amount);
        hub->MenuManager()->DisplayRewardPopup(amount);
        // Forced, so a claimed balloon leaves even if the tutorial has not been viewed. Once it is
        // hidden, OnFrame counts towards the next appearance.
        ChangeBalloonStatus(false, true);
        if (sendEvent)
            analytics->BuyBalloon(amount);
    } else if (type == "happy_time") {
        // The amount is in seconds and replaces what is left instead of adding to it: 60 granted
        // with 20 remaining gives 60, not 80.
        _happyTimeRemaining = _happyTime = static_cast<float>(amount);
        if (sendEvent)
            analytics->BuyHappyTime(amount);
    } else if (type == "auto_tap") {
        // Replaces the remaining time in the same way, but OnFrame does not count it down: callers
        // spend it through AutoTapReduce.
        _autoTapRemaining = _autoTap = static_cast<float>(amount);
        if (sendEvent)
            analytics->BuyAutoTap(amount);
    }
}

void GameAdsManager::ShowRewardedVideo(const std::string& type, int amount) {
    if (_gameAds)
        _gameAds->ShowRewardedVideo(type, amount);
}

void GameAdsManager::ShowRewardedVideo(const std::string& type, int amount,
                                       std::function<void(bool rewarded)> done) {
    // The older request is settled before its callback and type are overwritten, so its asker
    // still gets an answer.
    if (_videoDone)
        FinishVideo(false);
    // Read once so that both branches below agree: either the callback is stored for later, or it
    // is called with false at the end. Once moved into _videoDone, `done` must not be used again
    // here.
    const bool available = _gameAds && _gameAds->IsRewardedVideoAvailable();
    if (available) {
        // Stored before the video is asked for, so a backend that calls back during the request
        // already finds it waiting.
        _videoDone = std::move(done);
        _videoType = type;
        _videoOpened = false;
        _videoWaited = 0.0f;
    }
    // Asked even when there is none, so that analytics hears of the request.
    ShowRewardedVideo(type, amount);
    if (!available && done)
        done(false);
}

void GameAdsManager::FinishVideo(bool rewarded) {
    // The request is taken out and cleared before the callback runs, so the callback may start a
    // new video without having that request wiped. Clearing also means a close that follows the
    // reward finds nothing left to settle.
    std::function<void(bool)> done = std::move(_videoDone);
    _videoDone = nullptr;
    _videoType.clear();
    if (done)
        done(rewarded);
}

void GameAdsManager::LoadInterstitial() {
    ++_interstitialLoads;
    if (_gameAds)
        _gameAds->LoadInterstitial();
}

void GameAdsManager::ShowInterstitial() {
    ++_interstitialShows;
    if (_gameAds)
        _gameAds->ShowInterstitial();
}

void GameAdsManager::AdOpened() {
    // Stops the timeout in OnFrame; from here on the request waits for its reward or for the
    // close, however long the video lasts.
    _videoOpened = true;
    if (GameManager* hub = GameManager::Instance())
        if (GameSoundManager* sound = hub->GameSoundManager())
            sound->PauseMusic();
}

void GameAdsManager::AdClosed() {
    if (GameManager* hub = GameManager::Instance())
        if (GameSoundManager* sound = hub->GameSoundManager())
            sound->ResumeMusic();
    // The reward, when earned, came just before the close.
    if (_videoDone)
        FinishVideo(false);
}

void GameAdsManager::ChangeBalloonStatus(bool show, bool forceShow) {
    if (!forceShow && !TutorialViewed())
        return;
    _balloonShown = show;
    UpdateBalloonPosition(true);
}

void GameAdsManager::UpdateBalloonPosition(bool statusChanging) {
    engine::GameObject* balloon = balloonOffer.get();
    if (balloon == nullptr || balloons.empty())
        return;
    // The index is valid because the list was checked for emptiness above and BalloonNearCenter
    // stays within it.
    const Balloon& spot = balloons[static_cast<size_t>(BalloonNearCenter())];
    // The glide's callbacks hold this reference instead of the raw pointer and look the object up
    // again when they run, since it may be gone by then.
    engine::Ref<engine::GameObject> offer = balloon;
    if (_balloonShown) {
        engine::GameObject* target = spot.visibleBalloon.get();
        if (target == nullptr)
            return;
        // Activated before the glide so that the balloon is seen flying in; when hiding, it is
        // switched off only at the end of the glide.
        balloon->SetActive(true);
        // Repositioning passes statusChanging as false, so the animation restart and the analytics
        // event belong to a change of status and not to each periodic move.
        auto start = [offer, statusChanging] {
            if (!statusChanging)
                return;
            if (engine::GameObject* go = offer.get())
                if (auto* animator = go->GetComponentInChildren<engine::Animator>(true))
                    animator->Rebind();
            if (GameManager* hub = GameManager::Instance())
                hub->GameAnalyticsManager()->ShowBalloon();
        };
        if (_balloonMove)
            StopRoutine(_balloonMove);
        _balloonMove = StartRoutine(TransformUtils::LerpPosition(
            balloon->transform(), target->transform().position(), BalloonMoveSeconds, start, {}));
    } else {
        engine::GameObject* target = spot.invisibleBalloon.get();
        if (target == nullptr)
            return;
        auto finish = [offer] {
            if (engine::GameObject* go = offer.get())
                go->SetActive(false);
        };
        if (_balloonMove)
            StopRoutine(_balloonMove);
        _balloonMove = StartRoutine(TransformUtils::LerpPosition(
            balloon->transform(), target->transform().position(), BalloonMoveSeconds, {}, finish));
    }
}

int GameAdsManager::BalloonNearCenter() const {
    if (balloons.size() <= 1)
        return 0;
    GameManager* hub = GameManager::Instance();
    engine::Camera* camera = hub ? hub->MainCamera() : nullptr;
    // The engine's main camera stands in when the hub has none; without a camera or a game state
    // the first spot is used.
    if (camera == nullptr)
        camera = engine::Camera::main();
    if (camera == nullptr || hub == nullptr || !hub->HasGameState())
        return 0;
    const int last = static_cast<int>(balloons.size()) - 1;
    // The highest index to consider, with UnlockMap held within the list: with five spots, 2
    // checks spots 0 to 2, 9 checks all five, and -1 checks only spot 0.
    const int candidates = std::min(std::max(hub->GameState().UnlockMap, 0), last);
    int best = 0;
    float bestDistance = INFINITY;
    for (int i = 0; i <= candidates; ++i) {
        const engine::GameObject* spot = balloons[static_cast<size_t>(i)].visibleBalloon.get();
        if (spot == nullptr)
            continue;
        // The viewport's centre is (0.5, 0.5), and distance is measured in viewport fractions: a
        // spot at (0.9, 0.5) is 0.4 away and beats one at (0.5, 0.0), which is 0.5 away.
        const glm::vec3 v = camera->WorldToViewportPoint(spot->transform().position());
        const float d = std::hypot(v.x - 0.5f, v.y - 0.5f);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // Still 0 when no candidate has a bound visible spot; UpdateBalloonPosition then checks the
    // chosen target itself.
    return best;
}

}  // namespace game
