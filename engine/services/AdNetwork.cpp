/*
 * Plays the part of an ad SDK with timers, flags and a drawn overlay. The public calls change the
 * state at once but only queue the events that report it; OnFrame then finishes due loads, runs
 * the countdown and delivers the queue, so without frame steps no load completes and no handler
 * hears anything. A unit has to be initialised and loaded before it can show, and both units share
 * one screen: while either ad is up, a further show request fails.
 */
#include "engine/services/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

constexpr int kErrorNoFill = 509;
constexpr int kErrorNotInitialised = 508;
constexpr int kErrorNothingLoaded = 520;
constexpr int kErrorShowing = 521;

// Both anchors sit on the same point, so `size` is the element's full size and `position` its
// offset from that point of the parent.
RectTransform& Element(const std::string& name, RectTransform& parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size) {
    RectTransform& rect = ui::MakeElement(name, parent);
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// The label is no raycast target, so a tap on the text reaches the button beneath it; the X on the
// close button relies on this.
Text& Label(RectTransform& rect, const std::string& text, int fontSize) {
    auto& label = rect.gameObject().AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = glm::vec4(1.0f);
    label.alignment = Text::Alignment::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

// Rounds up, so the countdown reads 0:00 only once no time is left: 4.2 seconds give "0:05" and 65
// give "1:05". Negative input counts as zero.
std::string MinutesSeconds(float seconds) {
    const int s = static_cast<int>(std::ceil(std::max(seconds, 0.0f)));
    const int rest = s % 60;
    return std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace

AdNetwork::AdNetwork() = default;

// The overlay's buttons hold listeners that capture this service, so the overlay has to go with
// it.
AdNetwork::~AdNetwork() {
    // Normally the world is torn down first; a service dropped earlier takes its overlay along.
    if (GameObject* go = overlay_.get())
        if (Runtime* rt = Runtime::TryCurrent())
            rt->world().Destroy(*go);
}

// NaN passes through std::clamp unchanged and would match neither limit in DrawFill, so it is
// taken as a full fill.
void AdNetwork::SetFillRate(float rate) {
    fillRate_ = std::isnan(rate) ? 1.0f : std::clamp(rate, 0.0f, 1.0f);
}

// BeginShow copies the length, so a change applies from the next video on, not to the one playing.
// With 0 the reward comes in the first frame step that is not paused.
void AdNetwork::SetVideoSeconds(float seconds) {
    videoSeconds_ = std::max(seconds, 0.0f);
}

void AdNetwork::SetLoadSeconds(float seconds) {
    loadSeconds_ = std::max(seconds, 0.0f);
}

void AdNetwork::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    appKey_ = appKey;
    for (const std::string& unit : adUnits) {
        if (unit == kRewardedVideoUnit) {
            // A repeated Init must not start the first load over. The app key is still replaced by
            // the latest one.
            if (rewardedInitialised_)
                continue;
            rewardedInitialised_ = true;
            Log::Info(std::string("ADS: initialised ") + unit + " (test mode" +
                      (appKey_.empty() ? ", no app key)" : ")"));
            StartLoad(rewardedLoad_);
        } else if (unit == kInterstitialUnit) {
            if (interstitialInitialised_)
                continue;
            interstitialInitialised_ = true;
            Log::Info(std::string("ADS: initialised ") + unit + " (test mode" +
                      (appKey_.empty() ? ", no app key)" : ")"));
        } else {
            Log::Error("ADS: unknown ad unit " + unit);
        }
    }
}

bool AdNetwork::IsUnitInitialised(const std::string& adUnit) const {
    if (adUnit == kRewardedVideoUnit)
        return rewardedInitialised_;
    if (adUnit == kInterstitialUnit)
        return interstitialInitialised_;
    return false;
}

// A loaded video reads as unavailable while an interstitial is on screen, and the other way round
// for IsInterstitialReady.
bool AdNetwork::IsRewardedVideoAvailable() const {
    return rewardedAvailable_ && showing_ == Showing::None;
}

bool AdNetwork::IsInterstitialReady() const {
    return interstitialReady_ && showing_ == Showing::None;
}

// The two limits return without a draw. In between, a rate of 0.3 fills on a draw of 0.25 but not
// on 0.3.
bool AdNetwork::DrawFill() {
    if (fillRate_ >= 1.0f)
        return true;
    if (fillRate_ <= 0.0f)
        return false;
    return Random::value() < fillRate_;
}

// Outcome and end time are both fixed here, and OnFrame only compares the clock: a load started at
// 10.0 with a delay of 0.5 completes in the first frame step at 10.5 or later.
void AdNetwork::StartLoad(Load& load) {
    load.running = true;
    load.succeeds = DrawFill();
    load.doneAt = Time::realtimeAsDouble() + static_cast<double>(loadSeconds_);
}

// Deliveries capture `this`; they are kept in a member, so they go when the service goes.
void AdNetwork::Queue(std::function<void()> delivery) {
    queue_.push_back(std::move(delivery));
}

void AdNetwork::ShowRewardedVideo() {
    if (!rewardedInitialised_ || !rewardedAvailable_ || showing_ != Showing::None) {
        // The first reason that applies is reported: not initialised, then another ad showing,
        // then nothing loaded.
        AdError error{!rewardedInitialised_       ? kErrorNotInitialised
                      : showing_ != Showing::None ? kErrorShowing
                                                  : kErrorNothingLoaded,
                      "no rewarded video to show"};
        Queue([this, error] { rewardedVideoAdShowFailed.Invoke(error); });
        return;
    }
    // The loaded video is used up now, before any handler hears of it, so a second call in the
    // same frame fails. The next load starts in Close.
    rewardedAvailable_ = false;
    Queue([this] { rewardedVideoAvailabilityChanged.Invoke(false); });
    BeginShow(Showing::RewardedVideo);
    Queue([this] { rewardedVideoAdOpened.Invoke(); });
    Queue([this] { rewardedVideoAdStarted.Invoke(); });
}

void AdNetwork::LoadInterstitial() {
    if (!interstitialInitialised_) {
        Queue([this] {
            interstitialAdLoadFailed.Invoke(AdError{kErrorNotInitialised, "not initialised"});
        });
        return;
    }
    if (interstitialReady_) {
        Queue([this] { interstitialAdReady.Invoke(); });
        return;
    }
    // A request during a running load joins it, and a single ready or failed event answers both.
    if (!interstitialLoad_.running)
        StartLoad(interstitialLoad_);
}

void AdNetwork::ShowInterstitial() {
    if (!interstitialInitialised_ || !interstitialReady_ || showing_ != Showing::None) {
        AdError error{!interstitialInitialised_   ? kErrorNotInitialised
                      : showing_ != Showing::None ? kErrorShowing
                                                  : kErrorNothingLoaded,
                      "no interstitial to show"};
        Queue([this, error] { interstitialAdShowFailed.Invoke(error); });
        return;
    }
    // Unlike the video, nothing reloads this after it closes; the game has to call
    // LoadInterstitial again.
    interstitialReady_ = false;
    BeginShow(Showing::Interstitial);
    Queue([this] { interstitialAdOpened.Invoke(); });
    Queue([this] { interstitialAdShowSucceeded.Invoke(); });
}

// The flag holds only the video countdown. Loads go by the real-time clock and still complete.
void AdNetwork::OnApplicationPause(bool paused) {
    paused_ = paused;
    Log::Info(paused ? "ADS: app paused" : "ADS: app resumed");
}

void AdNetwork::Close() {
    if (showing_ == Showing::None)
        return;
    // EndShow resets showing_, so the kind of ad is saved first. A second Close finds nothing
    // showing and reports nothing.
    const Showing was = showing_;
    EndShow();
    if (was == Showing::RewardedVideo) {
        Queue([this] { rewardedVideoAdClosed.Invoke(); });
        StartLoad(rewardedLoad_);
    } else {
        Queue([this] { interstitialAdClosed.Invoke(); });
    }
}

void AdNetwork::Click() {
    if (showing_ == Showing::RewardedVideo)
        Queue([this] { rewardedVideoAdClicked.Invoke(AdPlacement{}); });
    else if (showing_ == Showing::Interstitial)
        Queue([this] { interstitialAdClicked.Invoke(); });
}

GameObject* AdNetwork::overlay() const {
    return overlay_.get();
}

// Callers have checked that no ad is showing and have used up the loaded one; this sets the state
// and builds the overlay.
void AdNetwork::BeginShow(Showing what) {
    showing_ = what;
    videoEnded_ = false;
    remaining_ = what == Showing::RewardedVideo ? videoSeconds_ : 0.0f;

    Canvas& canvas = ui::MakeCanvas("AdOverlay", kOverlaySortingOrder);
    GameObject& root = canvas.gameObject();
    // The overlay must survive a scene change, as OnFrame takes a missing overlay for a closed ad.
    root.world().DontDestroyOnLoad(root);
    RectTransform& top = *canvas.rectTransform();

    // The ad itself covers the screen and takes every tap, so nothing behind it reacts.
    RectTransform& screen = ui::MakeElement("AdScreen", top);
    screen.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    screen.SetSizeDelta({0.0f, 0.0f});
    auto& backdrop = screen.gameObject().AddComponent<Image>();
    backdrop.color = {0.05f, 0.05f, 0.08f, 1.0f};
    screen.gameObject().AddComponent<Button>().onClick.AddListener([this] { Click(); });

    RectTransform& title =
        Element("AdTitle", screen, {0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 120.0f});
    Label(title, what == Showing::RewardedVideo ? "Test video ad" : "Test interstitial ad", 72);
    RectTransform& count =
        Element("AdCountdown", screen, {0.5f, 0.5f}, {0.0f, -60.0f}, {600.0f, 100.0f});
    countdown_ = &Label(count, "", 60);

    RectTransform& close =
        Element("AdClose", screen, {1.0f, 1.0f}, {-100.0f, -100.0f}, {140.0f, 140.0f});
    auto& closeImage = close.gameObject().AddComponent<Image>();
    closeImage.color = {0.85f, 0.85f, 0.88f, 1.0f};
    close.gameObject().AddComponent<Button>().onClick.AddListener([this] { Close(); });
    RectTransform& cross = ui::MakeElement("AdCloseLabel", close);
    cross.SetSizeDelta({140.0f, 140.0f});
    Text& x = Label(cross, "X", 64);
    x.color = {0.1f, 0.1f, 0.1f, 1.0f};

    overlay_ = &root;
    // Fills in the text at once, so a video of 5 seconds opens with "Reward in 0:05" rather than
    // an empty label.
    UpdateOverlayText();
}

// Also runs when the overlay is already gone; then just the state and the references are cleared.
void AdNetwork::EndShow() {
    showing_ = Showing::None;
    remaining_ = 0.0f;
    if (GameObject* go = overlay_.get())
        go->world().Destroy(*go);
    overlay_.reset();
    countdown_.reset();
}

void AdNetwork::UpdateOverlayText() {
    Text* text = countdown_.get();
    if (text == nullptr)
        return;
    if (showing_ == Showing::RewardedVideo)
        text->text = videoEnded_ ? "Reward earned" : "Reward in " + MinutesSeconds(remaining_);
    else
        text->text = "";
}

// Loads and countdown come before the delivery, so what they queue goes out in the same frame
// step.
void AdNetwork::OnFrame() {
    const double now = Time::realtimeAsDouble();
    if (rewardedLoad_.running && now >= rewardedLoad_.doneAt) {
        rewardedLoad_.running = false;
        // A failed video load raises no event; each retry draws its outcome anew and takes the
        // full load time again.
        if (rewardedLoad_.succeeds) {
            rewardedAvailable_ = true;
            Queue([this] { rewardedVideoAvailabilityChanged.Invoke(true); });
        } else {
            // Like a real SDK, the rewarded unit keeps trying by itself.
            StartLoad(rewardedLoad_);
        }
    }
    if (interstitialLoad_.running && now >= interstitialLoad_.doneAt) {
        interstitialLoad_.running = false;
        if (interstitialLoad_.succeeds) {
            interstitialReady_ = true;
            Queue([this] { interstitialAdReady.Invoke(); });
        } else {
            // No retry here: the unit stays idle until the next LoadInterstitial.
            Queue([this] { interstitialAdLoadFailed.Invoke(AdError{kErrorNoFill, "no fill"}); });
        }
    }

    if (showing_ != Showing::None && !overlay_) {
        // The overlay went away under the ad (its world was cleared): the ad is over.
        Close();
    } else if (showing_ == Showing::RewardedVideo && !videoEnded_ && !paused_) {
        // Unscaled time keeps the ad running while the game's time scale is 0. A step longer than
        // the rest, such as 0.016 with 0.01 left, stops at 0.
        remaining_ = std::max(0.0f, remaining_ - Time::unscaledDeltaTime());
        if (remaining_ <= 0.0f) {
            // Set once per video, so the reward is queued a single time although the ad stays up
            // until Close. Closing earlier skips this branch, and with it the reward.
            videoEnded_ = true;
            Queue([this] { rewardedVideoAdEnded.Invoke(); });
            Queue([this] { rewardedVideoAdRewarded.Invoke(AdPlacement{}); });
        }
        UpdateOverlayText();
    }

    // Handlers may queue further events; those wait for the next frame.
    std::vector<std::function<void()>> deliveries;
    // The swap leaves queue_ empty, so a handler that queues an event does not change the list
    // being walked.
    deliveries.swap(queue_);
    for (auto& delivery : deliveries)
        Guarded("ad event", delivery);
}

}  // namespace engine
