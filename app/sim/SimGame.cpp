#include "app/sim/SimGame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/headless/Locator.h"
#include "content/levels/LoadingLevel.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/runtime/WallClock.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"
#include "game/util/Timer.h"
#include "game/util/TimerComponent.h"

namespace sim {

namespace {

constexpr long long kMaxLoadingFrames = 100000;
// A jump ends a hair after the moment it aims at, so that float clocks see it as passed.
constexpr double kPastDue = 2e-3;
// Where the calendar clock starts: 2026-01-01 00:00 UTC.
constexpr double kWallClockStart = 1767225600.0;

}  // namespace

SimGame::SimGame(GameSettings settings) : settings_(std::move(settings)) {
    engine::RuntimeOptions ro;
    ro.dataFolder.clear();  // no data folder: no save, no log file, no analytics file
    ro.contentRoot = settings_.contentDir;
    ro.seed = settings_.seed;
    ro.logToStderr = false;
    ro.logToFile = false;
    runtime_ = std::make_unique<engine::Runtime>(ro);
    sink_ = runtime_->log().AddSink([this](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) {
            ++errors_;
            lastError_ = line.text;
        }
    });
}

SimGame::~SimGame() {
    runtime_->log().RemoveSink(sink_);
}

bool SimGame::Start(std::string& error) {
    engine::Screen::SetSize(1080, 1920);
    // A phone: fingers, no mouse.
    runtime_->GetService<engine::InputSystem>().SetTouchSupported(true);
    auto& ads = runtime_->GetService<engine::AdNetwork>();
    ads.SetFillRate(settings_.adFillRate);
    if (settings_.wallClock)
        runtime_->GetService<engine::WallClock>().Set(kWallClockStart);
    content::RegisterLevels(*runtime_);
    runtime_->LoadLevel(content::kLoadingLevelIndex);
    for (long long frame = 0; frame < kMaxLoadingFrames && !runtime_->quitRequested() &&
                              runtime_->activeLevel() != content::kGameLevelIndex;
         ++frame)
        runtime_->RunFrame(kFrame);
    // A few frames for the first-enable steps of the game level.
    for (int i = 0; i < 5 && !runtime_->quitRequested(); ++i)
        runtime_->RunFrame(kFrame);
    game::GameManager* hub = game::GameManager::Instance();
    if (runtime_->quitRequested() || hub == nullptr || !hub->HasGameState()) {
        error = "the game did not start" + (lastError_.empty() ? "" : ": " + lastError_);
        return false;
    }
    return true;
}

double SimGame::Now() const {
    return runtime_->clock().time;
}

void SimGame::Frame(double dt) {
    runtime_->RunFrame(dt);
    ++frames_;
    if (game::GameManager* hub = game::GameManager::Instance(); hub && hub->GameAdsManager()) {
        const bool shown = hub->GameAdsManager()->BalloonShown();
        if (balloonShown_ && !shown)
            balloonHiddenAt_ = Now();
        balloonShown_ = shown;
    }
    if (afterFrame)
        afterFrame();
}

void SimGame::TapAt(glm::vec2 point, double pause) {
    const double until = Now() + pause;
    auto& input = runtime_->GetService<engine::InputSystem>();
    engine::DeviceState s;
    s.fingers.push_back({1, point});
    input.SetDeviceState(s);
    Frame(kFrame);
    // What the tap did (a purchase, an upgrade) meets its first frame as at 60 frames a second:
    // a new plant's income clock starts there, and a new level pays from there.
    input.SetDeviceState(engine::DeviceState{});
    Frame(kFrame);
    WaitUntil(until);
}

bool SimGame::Tap(const std::string& name, double pause) {
    std::string why;
    std::optional<glm::vec2> at = app::FindScreenPoint(name, why);
    if (!at)
        return false;
    TapAt(*at, pause);
    return true;
}

void SimGame::TapBurst(int fingers, double until, const std::function<bool()>& done) {
    // Over the plant on its upgrade screen, clear of the controls; every lifted finger is a tap.
    auto& input = runtime_->GetService<engine::InputSystem>();
    engine::DeviceState s;
    for (int i = 0; i < fingers; ++i)
        s.fingers.push_back({i + 1,
                             {540.0f + 8.0f * static_cast<float>(i % 5),
                              1150.0f + 8.0f * static_cast<float>(i / 5)}});
    input.SetDeviceState(s);
    Frame(kFrame);
    Release(until, done);
}

void SimGame::Release(double until, const std::function<bool()>& done) {
    runtime_->GetService<engine::InputSystem>().SetDeviceState(engine::DeviceState{});
    // The release's own frame: one 60th of a second, or the first step of the wait.
    Frame(settings_.exact ? kFrame : std::max(kFrame, NextChange(until) - Now()));
    if (done && done())
        return;
    WaitUntil(until, done);
}

double SimGame::NextChange(double until) const {
    const double now = Now();
    double next = std::min(until, now + kMaxJump);
    // Whole minutes: the simulator's rows are taken there.
    next = std::min(next, (std::floor(now / 60.0 + 1e-9) + 1.0) * 60.0);
    const double realNow = runtime_->clock().realtime;
    if (game::TimerComponent* timer = game::Timer::timerComponent())
        for (const game::DelayedAction& a : timer->DelayedActions())
            next = std::min(next, now + std::max(0.0, a.timeToExecute - realNow) + kPastDue);
    game::GameManager* hub = game::GameManager::Instance();
    if (hub != nullptr) {
        const game::GameAdsManager& ads = *hub->GameAdsManager();
        // Income doubles per frame, so a frame must not run past the end of happy time.
        if (ads.IsHappyTime())
            next = std::min(next, now + ads.HappyTimeRemaining() + kPastDue);
        game::PlantUpgrading* screen = hub->MenuManager()->plantUpgrading.get();
        const bool upgrading =
            screen && screen->CurrentPlant() != nullptr && screen->gameObject().activeInHierarchy();
        if (upgrading && ads.IsAutoTap())
            next =
                std::min(next, now + std::max(0.25, static_cast<double>(ads.AutoTapRemaining())));
        // The balloon shows in the first frame after 30 s of frames hidden.
        if (settings_.watchesBalloon && !ads.BalloonShown()) {
            const double due = balloonHiddenAt_ + game::GameAdsManager::BalloonTimeDelta + 0.05;
            next = std::min(next, balloonHiddenAt_ < 0.0 ? now + 1.0
                                  : now < due            ? due
                                                         : now + kFrame);
        }
    }
    const auto& network = runtime_->GetService<engine::AdNetwork>();
    if (network.showing() != engine::AdNetwork::Showing::None)
        next =
            std::min(next, now + std::max(kFrame, static_cast<double>(network.remainingSeconds())) +
                               kPastDue);
    return std::max(next, now + kFrame);
}

void SimGame::WaitUntil(double until, const std::function<bool()>& done) {
    // Bounded by the frames a 60 fps wait of that length takes.
    while (Now() < until - 1e-9 && !runtime_->quitRequested()) {
        if (settings_.exact) {
            Frame(kFrame);
        } else {
            Frame(NextChange(until) - Now());
        }
        if (done && done())
            return;
    }
}

void SimGame::WaitForMoney(int64_t target, double until, const std::function<bool()>& done) {
    game::GameManager* hub = game::GameManager::Instance();
    while (Now() < until - 1e-9 && !runtime_->quitRequested() && hub->GameState().Money < target) {
        if (settings_.exact) {
            Frame(kFrame);
        } else {
            const std::optional<double> at = MoneyReachedAt(target);
            Frame(NextChange(at ? std::min(*at, until) : until) - Now());
        }
        if (done && done())
            return;
    }
}

bool SimGame::Away(double seconds) {
    auto& clock = runtime_->GetService<engine::WallClock>();
    if (!clock.known())
        return false;
    runtime_->SetPaused(true);
    clock.Advance(seconds);
    runtime_->SetPaused(false);
    return true;
}

std::optional<double> SimGame::MoneyReachedAt(int64_t target) const {
    game::GameManager* hub = game::GameManager::Instance();
    const int64_t money = hub->GameState().Money;
    const double now = Now();
    if (money >= target)
        return now;
    const int64_t need = target - money;
    const bool happy = hub->GameAdsManager()->IsHappyTime();
    struct Payer {
        double first;  // game time of the next payment
        int64_t amount;
    };
    std::vector<Payer> payers;
    int64_t perSecond = 0;
    for (const auto& p : hub->PlantManager()->GetPlants()) {
        if (!p->Ready() || p->CurrentPlantLevel().M_s <= 0)
            continue;
        const int64_t m = static_cast<int64_t>(p->CurrentPlantLevel().M_s) * (happy ? 2 : 1);
        // A plant not yet ticked starts its clock at the next frame.
        const double start = p->StartTime() == 0.0f ? now + kFrame : p->StartTime();
        payers.push_back({start + 1.0, m});
        perSecond += m;
    }
    if (perSecond <= 0)
        return std::nullopt;
    auto paidBy = [&](double t) {
        int64_t sum = 0;
        for (const Payer& p : payers)
            if (t >= p.first)
                sum += p.amount * (static_cast<int64_t>(std::floor(t - p.first)) + 1);
        return sum;
    };
    double lo = now, hi = now + static_cast<double>(need) / static_cast<double>(perSecond) + 2.0;
    while (paidBy(hi) < need)
        hi += 1.0;
    for (int i = 0; i < 60 && hi - lo > 1e-5; ++i) {
        const double mid = 0.5 * (lo + hi);
        (paidBy(mid) >= need ? hi : lo) = mid;
    }
    return hi + kPastDue;
}

}  // namespace sim
