/*
 * Pays the player for time spent away from the game. WelcomeBack finds an absence either on the
 * first frame, from the time kept by SaveManager, or on return from a pause, and turns it into an
 * amount from the plants' income and the offer row of the player's level. A positive amount goes
 * to the popup's Show, which holds it in _earnings until CollectClicked, or the end of a video
 * started by DoubleClicked, leads to Grant. _waiting marks that video as running and blocks both
 * buttons.
 */
#include "game/ui/WelcomeBack.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"
#include "game/data/UserLevel.h"
#include "game/plants/Currency.h"
#include "game/plants/PlantManager.h"
#include "game/util/ShortDuration.h"

namespace game {

namespace {

constexpr const char* VideoType = "welcome_back";

std::optional<double> WallClockNow() {
    return engine::Runtime::Current().GetService<engine::WallClock>().Now();
}

// Income per second without happy time: a boost does not run while the game is closed.
int32_t BaseIncome(const PlantManager& plants) {
    // Summed in 64 bits and then clamped, so a very large income is held at 2147483647 instead of
    // wrapping to a negative value.
    int64_t sum = 0;
    for (const auto& plant : plants.GetPlants())
        sum += plant->CurrentPlantLevel().M_s;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool value) {
    if (engine::Button* b = button.get())
        b->interactable = value;
}

}  // namespace

// ---- The popup ----

void WelcomeBackPopupMenu::Show(const AwayEarnings& earnings, int32_t capHours) {
    // A popup still open has unpaid earnings, so a new absence is added: 100 waiting and 50 more
    // make 150. _waiting stays as it is here, since a running video may itself have caused the
    // pause.
    if (gameObject().activeSelf()) {
        _earnings.secondsAway += earnings.secondsAway;
        _earnings.secondsPaid += earnings.secondsPaid;
        _earnings.amount = ClampToInt32(static_cast<int64_t>(_earnings.amount) + earnings.amount);
    } else {
        _earnings = earnings;
        _waiting = false;
    }
    _capHours = capHours;
    Refresh();
    gameObject().SetActive(true);
}

void WelcomeBackPopupMenu::Refresh() {
    if (engine::Text* t = moneyValue.get())
        t->text = Currency::KiloFormat(_earnings.amount);
    if (engine::Text* t = awayTime.get())
        t->text = "You were away for " + ShortDuration(_earnings.secondsAway);
    if (engine::Text* t = capNote.get()) {
        // With 36000 seconds away and 28800 paid the note appears, and a cap of 8 hours gives
        // those 28800 seconds.
        t->gameObject().SetActive(_earnings.secondsPaid < _earnings.secondsAway);
        t->text = "Only the first " + ShortDuration(int64_t{_capHours} * 3600) + " count";
    }
    SetInteractable(collectButton, !_waiting);
    SetInteractable(doubleButton, !_waiting);
}

void WelcomeBackPopupMenu::CollectClicked() {
    if (!_waiting)
        Grant(false);
}

void WelcomeBackPopupMenu::DoubleClicked() {
    GameManager* hub = GameManager::Instance();
    if (_waiting || hub == nullptr)
        return;
    // Set before the video is requested, so the callback finds it true even if it comes at once.
    _waiting = true;
    Refresh();
    engine::Ref<WelcomeBackPopupMenu> self(this);
    // The Ref yields null if the popup is gone by the time the video ends. An unrewarded video
    // still leads to Grant, only without doubling, and a repeated callback finds _waiting false.
    hub->GameAdsManager()->ShowRewardedVideo(VideoType, _earnings.amount, [self](bool rewarded) {
        if (WelcomeBackPopupMenu* popup = self.get(); popup && popup->_waiting)
            popup->Grant(rewarded);
    });
}

void WelcomeBackPopupMenu::Grant(bool doubled) {
    GameManager* hub = GameManager::Instance();
    _waiting = false;
    if (hub != nullptr && hub->HasGameState()) {
        GameState& state = hub->GameState();
        const int32_t before = state.Money;
        state.Money = CollectAwayEarnings(before, _earnings.amount, doubled);
        // The difference in money is recorded, not the amount asked for, so the log and analytics
        // match what the balance really gained.
        const int32_t granted = ClampToInt32(static_cast<int64_t>(state.Money) - before);
        engine::Log::Info("Welcome back: collected " + std::to_string(granted) +
                          (doubled ? " (doubled)" : ""));
        hub->GameAnalyticsManager()->CollectWelcomeBack(ClampToInt32(_earnings.secondsAway),
                                                        granted, doubled);
    }
    // Emptied so the same earnings cannot be paid again.
    _earnings = {};
    Close();
}

// ---- What brings it up ----

void WelcomeBack::OnFrame() {
    if (_startChecked)
        return;
    _startChecked = true;
    if (GameManager* hub = GameManager::Instance())
        OfferEarningsSince(hub->SaveManager()->LastSeenAtStart());
}

void WelcomeBack::OnApplicationPause(bool paused) {
    if (paused) {
        _pausedAt = WallClockNow();
        return;
    }
    // The game starting offers the absence before it; coming back before that first frame
    // adds nothing new.
    if (_startChecked)
        OfferEarningsSince(_pausedAt);
    // Forgotten after use, so a later resume cannot count the same pause again.
    _pausedAt.reset();
}

AwayEarnings WelcomeBack::EarningsSince(std::optional<double> lastSeen) const {
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState() || !hub->GameState().TutorialViewed)
        return {};
    const GameState& state = hub->GameState();
    if (!OffersDatabase::Contains(state.Level))
        return {};
    const Offer row = OffersDatabase::GetOffer(state.Level);
    return ComputeAwayEarnings(lastSeen, WallClockNow(), BaseIncome(*hub->PlantManager()),
                               {row.AwayPercent, row.AwayHours});
}

void WelcomeBack::OfferEarningsSince(std::optional<double> lastSeen) {
    const AwayEarnings earnings = EarningsSince(lastSeen);
    WelcomeBackPopupMenu* shown = popup.get();
    // A positive amount also means that EarningsSince found the hub and the game state, which is
    // why they are used below without a check.
    if (earnings.amount <= 0 || shown == nullptr)
        return;
    engine::Log::Info("Welcome back after " + ShortDuration(earnings.secondsAway) +
                      " away: " + std::to_string(earnings.amount) + " earned");
    const GameState& state = GameManager::Instance()->GameState();
    shown->Show(earnings, OffersDatabase::GetOffer(state.Level).AwayHours);
}

}  // namespace game
