/*
 * Plays the game through its own controls: Play runs the tutorial, then a loop in which each round
 * does one thing and starts over. Interruptions come first, then a winnable battle, then the
 * advert or sleeping habits, and last the move from Choose, carried out or waited for. The screen
 * helpers bring up the map or a plant's screen and press controls by name, and the moves then read
 * the game state to see whether the presses worked. Between rounds only the advert, balloon and
 * bedtime timers change here; the rest is read afresh through GameManager::Instance(), which must
 * exist by then.
 */
#include "app/sim/Bot.h"

#include <algorithm>
#include <cmath>

#include "app/headless/Locator.h"
#include "app/sim/Recorder.h"
#include "app/sim/SimGame.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/ShopMenu.h"
#include "game/upgrading/PlantUpgrading.h"

namespace sim {

namespace {

using States = game::GameTutorialManager::States;

// Consecutive rounds without anything happening before a player counts as stuck.
constexpr int kStuckRounds = 400;
// Seconds before an advert that did not come is asked for again.
constexpr double kAdRetry = 10.0;

game::GameManager& Hub() {
    return *game::GameManager::Instance();
}
game::GameState& State() {
    return Hub().GameState();
}
States Stage() {
    return Hub().GameTutorialManager()->State();
}
engine::AdNetwork& Network() {
    return engine::Runtime::Current().GetService<engine::AdNetwork>();
}
bool Battling() {
    return Hub().LevelManager()->IsBattle();
}

// Where a tap lands on a plant's upgrade screen: over the plant, clear of the controls.
glm::vec2 ScreenMiddle() {
    // On a 1080 by 1920 screen this is (540, 1152).
    return {0.5f * static_cast<float>(engine::Screen::width()),
            0.6f * static_cast<float>(engine::Screen::height())};
}

// The position is local, the same form Buy hands to PlantBuilding. A plant without a game object
// gives the origin of its map.
Cell CellOf(const game::Plant& p) {
    return {p.Map(), p.GO() ? p.GO()->transform().localPosition() : glm::vec3(0.0f)};
}

}  // namespace

Bot::Bot(SimGame& game, Recorder& recorder, StrategyKind kind, std::vector<KindOffer> kinds)
    : game_(game), recorder_(recorder), kind_(kind), kinds_(std::move(kinds)) {}

// ---- Screens ----

void Bot::Pause() {
    game_.Wait(kPause);
}

// A press that fails still costs the pause, so a caller that keeps trying a missing control lets
// game time move on.
bool Bot::TapAndPause(const std::string& name) {
    if (game_.Tap(name, kPause))
        return true;
    Pause();
    return false;
}

// The main menu can be the visible one while a popup, a battle or an advert is in the way, so all
// four are checked.
bool Bot::MapShown() const {
    game::MenuManager& menus = *Hub().MenuManager();
    return menus.VisibleMenuName() == "mainMenu" && menus.OpenPopupNames().empty() && !Battling() &&
           Network().showing() == engine::AdNetwork::Showing::None;
}

// Null unless the screen is active and has a plant, so callers may use CurrentPlant() on the
// result without another check.
game::PlantUpgrading* Bot::OpenScreen() const {
    game::PlantUpgrading* screen = Hub().MenuManager()->plantUpgrading.get();
    return screen && screen->CurrentPlant() && screen->gameObject().activeInHierarchy() ? screen
                                                                                        : nullptr;
}

// Compares addresses only and never reads through the pointer, so it can be asked about a plant
// that has just been sold.
bool Bot::HasPlant(const game::Plant* plant) const {
    const auto& plants = Hub().PlantManager()->GetPlants();
    return std::any_of(plants.begin(), plants.end(),
                       [plant](const auto& p) { return p.get() == plant; });
}

bool Bot::BackToMap() {
    // Each round removes one obstacle, and what covers the menu goes before the menu itself. With
    // nothing to press, the round just lets time pass.
    for (int i = 0; i < 4 && !MapShown(); ++i) {
        if (HandleInterruptions(game_.Now() + 60.0))
            continue;
        if (OpenScreen() != nullptr)
            TapAndPause("backPlantUpgradingHide");
        else if (!Hub().MenuManager()->VisibleMenuName().empty() &&
                 Hub().MenuManager()->VisibleMenuName() != "mainMenu")
            TapAndPause("OnBack");
        else
            Pause();
    }
    // Asked again here because the fourth round may be the one that reached the map.
    return MapShown();
}

bool Bot::ShowPlant(game::Plant* plant) {
    // With the plant's screen already open this costs no presses, which lets Upgrade and
    // WaitForMoney call it freely.
    if (game::PlantUpgrading* screen = OpenScreen(); screen && screen->CurrentPlant() == plant)
        return true;
    if (!BackToMap() || plant->GO() == nullptr)
        return false;
    // A quick tap on the plant in the island view.
    Hub().PlantManager()->PlantCameraSelected(*plant->GO(), false);
    Pause();
    // Looked up again after the pause: the selection may have opened nothing, or another plant's
    // screen.
    game::PlantUpgrading* screen = OpenScreen();
    return screen && screen->CurrentPlant() == plant;
}

game::Plant* Bot::TapPlant() const {
    game::Plant* best = nullptr;
    // Ties keep the earlier plant, and a grove without plants gives null.
    for (const auto& p : Hub().PlantManager()->GetPlants())
        if (best == nullptr || p->GetMoneyPerTap() > best->GetMoneyPerTap())
            best = p.get();
    return best;
}

// ---- Interruptions: adverts, popups, battles ----

bool Bot::WatchVideo() {
    engine::AdNetwork& ads = Network();
    if (ads.showing() != engine::AdNetwork::Showing::RewardedVideo)
        return false;
    // The deadline lies 0.1 s past the video's remaining time, so the countdown can reach zero;
    // the condition also ends the wait if the video goes away by itself.
    game_.WaitUntil(game_.Now() + ads.remainingSeconds() + 0.1, [&] {
        return ads.showing() != engine::AdNetwork::Showing::RewardedVideo ||
               ads.remainingSeconds() <= 0.0f;
    });
    // Read before the close press, so it describes the video as the wait left it. Only one watched
    // to the end is counted.
    const bool toTheEnd = ads.remainingSeconds() <= 0.0f;
    TapAndPause("AdClose");
    if (toTheEnd)
        recorder_.CountAd();
    return toTheEnd;
}

// Deals with at most one thing a call and returns true even when its press failed, so callers loop
// and look again. `end` limits only the wait for a battle.
bool Bot::HandleInterruptions(double end) {
    engine::AdNetwork& ads = Network();
    if (ads.showing() == engine::AdNetwork::Showing::RewardedVideo) {
        WatchVideo();
        return true;
    }
    if (ads.showing() == engine::AdNetwork::Showing::Interstitial) {
        TapAndPause("AdClose");
        return true;
    }
    if (Battling()) {
        game_.WaitUntil(end, [] { return !Battling(); });
        return true;
    }
    if (!Hub().MenuManager()->OpenPopupNames().empty()) {
        // The welcome-back popup goes first because its earnings have to be measured; any other
        // popup is simply closed.
        if (CollectWelcomeBack())
            return true;
        // When Close cannot be pressed, this pause adds to the one in TapAndPause: 0.5 s in all
        // before the next look.
        if (!TapAndPause("Close"))
            Pause();
        return true;
    }
    return false;
}

void Bot::SettleDown() {
    // A reward's popup, the advert after a battle: a few rounds at most.
    for (int i = 0; i < 8 && HandleInterruptions(game_.Now() + 60.0); ++i) {
    }
}

// True means that a battle was started, not that it was won or had finished by `end`.
bool Bot::Fight(double end) {
    if (!BackToMap())
        return false;
    game::LevelManager& levels = *Hub().LevelManager();
    // UnlockMap picks the battle button. An index past the last button, an empty slot or a hidden
    // button all mean there is no battle to start.
    const int u = State().UnlockMap;
    if (u >= static_cast<int>(levels.BattleButton.size()) || !levels.BattleButton[u] ||
        !levels.BattleButton[u]->activeInHierarchy())
        return false;
    // A tap on the island's battle button.
    Hub().MenuManager()->DisplayBattleConfirmPopup();
    Pause();
    TapAndPause("FightingConfirmClicked");
    if (!Battling())
        return false;
    recorder_.CountBattle();
    // Logged before the battle is waited out, so the row carries the UnlockMap from before its
    // result.
    recorder_.Log("battle", 0, Cell{u, glm::vec3(0.0f)}, State().UnlockMap);
    game_.WaitUntil(end, [] { return !Battling(); });
    return true;
}

bool Bot::TakeAds() {
    game::GameAdsManager& ads = *Hub().GameAdsManager();
    const double now = game_.Now();
    // BackToMap stands last because it presses controls; the cheaper checks decide first whether
    // leaving the current screen is worth it.
    if (ads.BalloonShown() && now >= nextBalloonTry_ && ads.balloonOffer &&
        ads.balloonOffer->activeInHierarchy() && BackToMap()) {
        // Set before the press, so a balloon that does not open is tried at most once a second.
        nextBalloonTry_ = now + 1.0;
        if (TapAndPause("balloonOffer") &&
            Hub().MenuManager()->balloonPopup->gameObject().activeInHierarchy()) {
            TapAndPause("BalloonClicked");
            WatchVideo();
            return true;
        }
    }
    if (!ads.IsHappyTime() && now >= nextAdTry_ && BackToMap()) {
        // Also set before asking. Upgrade shares this timer, so after a request at 100 s neither
        // place asks again before 110 s.
        nextAdTry_ = now + kAdRetry;
        TapAndPause("DisplaySpecialOfferMenu");
        TapAndPause("HappyTimeClicked");
        // Only this first video decides the result. On false, Play goes on to choose a move in the
        // same round, even if the gift's video was watched.
        const bool happy = WatchVideo();
        SettleDown();
        TapAndPause("RandomGiftClicked");
        WatchVideo();
        SettleDown();
        BackToMap();
        return happy;
    }
    return false;
}

bool Bot::CollectWelcomeBack() {
    game::PopupMenu* popup = Hub().MenuManager()->welcomeBackPopup.get();
    if (popup == nullptr || !popup->gameObject().activeInHierarchy())
        return false;
    // Earnings are the change in money across the press: 500 before and 740 after count as 240. A
    // press that fails counts 0.
    const int64_t before = State().Money;
    TapAndPause("CollectClicked");
    recorder_.CountAwayEarnings(State().Money - before);
    return true;
}

bool Bot::Sleep() {
    // Moved on before anything can fail, so a night that does not work out is not tried again
    // until the next bedtime. Adding to the old bedtime keeps the schedule fixed however late this
    // runs: with 16-hour days, 57600 s, then 115200 s.
    bedtime_ += dayHours_ * 3600.0;
    if (!BackToMap() || !game_.Away(kNightHours * 3600.0))
        return false;
    recorder_.CountAway(kNightHours * 3600.0);
    // The popup opens as the game comes back; a frame for it to show.
    game_.Frame(SimGame::kFrame);
    return CollectWelcomeBack();
}

// ---- Moves ----

bool Bot::Upgrade(game::Plant* plant) {
    if (!ShowPlant(plant))
        return false;
    // The advert watcher first asks for auto tap, if it is off and the shared retry timer allows.
    if (kind_ == StrategyKind::AdWatcher && !Hub().GameAdsManager()->IsAutoTap() &&
        game_.Now() >= nextAdTry_) {
        nextAdTry_ = game_.Now() + kAdRetry;
        TapAndPause("DisplayAutoTapPopup");
        TapAndPause("AutoTapClicked");
        WatchVideo();
        SettleDown();
        // The video and the popups after it may have left another screen open, so the plant is
        // brought up again.
        if (!ShowPlant(plant))
            return false;
    }
    const int before = plant->Level();
    TapAndPause("btnUpgrade");
    // HasPlant comes first so that the level is read only from a plant still in the list. A press
    // that did not raise the level is a failed upgrade.
    if (!HasPlant(plant) || plant->Level() <= before)
        return false;
    recorder_.Log("upgrade", plant->ID(), CellOf(*plant), plant->Level());
    return true;
}

bool Bot::Buy(int kind, const Cell& cell) {
    if (!BackToMap())
        return false;
    game::GameManager& hub = Hub();
    // A quick tap on the empty cell: it becomes the pending build and the shop opens.
    engine::GameObject& ground = hub.LevelManager()->GetIslandBlock(cell.map);
    hub.PlantManager()->SetPendingBuild(game::PlantBuilding{&ground, cell.local});
    hub.MenuManager()->DisplayShopMenu(true);
    game::ShopMenu* shop = hub.MenuManager()->shopMenu.get();
    // The shop may need some frames to fill its entries; after 120 the wait gives up.
    for (int i = 0; i < 120 && shop && !shop->Initialized(); ++i)
        game_.Frame(SimGame::kFrame);
    Pause();
    const auto& catalogue = hub.PlantManager()->PlantSODatabase();
    // Turns a kind's id into its place in the catalogue, which tells which way to page. Empty
    // entries are skipped and an unknown id gives -1.
    auto indexOf = [&](int id) {
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (catalogue[i] && catalogue[i]->id == id)
                return static_cast<int>(i);
        return -1;
    };
    const int want = indexOf(kind);
    // Pages towards the wanted kind: from place 2 to place 5 it presses next. The limit of twice
    // the catalogue's size leaves room for presses that do not take.
    for (int i = 0; i < 2 * static_cast<int>(catalogue.size()) && shop; ++i) {
        game::PlantSORef entry = shop->CurrentEntry();
        if (!entry || entry->id == kind)
            break;
        TapAndPause(indexOf(entry->id) < want ? "next" : "previous");
    }
    const size_t before = hub.PlantManager()->GetPlants().size();
    // Checked once more because the loop can also end at its limit; nothing but the wanted kind is
    // ever bought.
    if (shop && shop->CurrentEntry() && shop->CurrentEntry()->id == kind)
        TapAndPause("Purchase");
    // A new plant in the list is the proof of purchase. Without one, BackToMap leaves the shop for
    // the next round.
    if (hub.PlantManager()->GetPlants().size() <= before) {
        BackToMap();
        return false;
    }
    recorder_.Log("buy", kind, cell, 0);
    return true;
}

bool Bot::Sell(game::Plant* plant) {
    if (!ShowPlant(plant))
        return false;
    // Copied now because the plant may no longer exist once the sale is confirmed, and the log
    // needs these values.
    const int kind = plant->ID();
    const int level = plant->Level();
    const Cell cell = CellOf(*plant);
    TapAndPause("btnPlantSell");
    TapAndPause("SellClicked");
    if (HasPlant(plant)) {
        BackToMap();
        return false;
    }
    recorder_.Log("sell", kind, cell, level);
    return true;
}

bool Bot::Do(const Move& move) {
    switch (move.type) {
        case Move::Type::Upgrade:
            return Upgrade(move.plant);
        case Move::Type::Buy:
            return Buy(move.kind, move.cell);
        case Move::Type::Replace:
            // The sale has to come first to empty the cell, and Buy is skipped if it fails. False
            // can therefore also mean that the plant was sold but the new one not bought.
            return Sell(move.plant) && Buy(move.kind, move.cell);
    }
    return false;
}

// May return before the money is there; Play then chooses again with the state as it is.
void Bot::WaitForMoney(const Move& move, double end) {
    const int64_t target = move.moneyNeeded;
    auto enough = [&] { return State().Money >= target; };
    // Waiting at most a minute gives Play a chance to see interruptions and battles. For the
    // overnight player, a bedtime 20 s away cuts the wait to 20 s.
    double minute = game_.Now() + 60.0;
    if (kind_ == StrategyKind::Overnight)
        minute = std::min(minute, bedtime_);
    if (kind_ == StrategyKind::ActiveTapper) {
        // On the screen of the plant whose taps earn most, tapping while the money comes.
        game::Plant* plant = move.type == Move::Type::Upgrade ? move.plant : TapPlant();
        if (plant && ShowPlant(plant)) {
            // A popup or a closed screen ends the tapping too, since Play has to deal with it
            // first.
            while (!enough() && game_.Now() < end && OpenScreen() != nullptr &&
                   Hub().MenuManager()->OpenPopupNames().empty()) {
                // A second's taps at a time while the money is near, up to kMaxBurst seconds'
                // worth in one go while it is far off.
                const auto at = game_.MoneyReachedAt(target);
                // Money 3 s away gives 3 s and 15 taps; 0.2 s away is raised to 1 s and 5 taps; 30
                // s away or unknown gives 8 s and 40 taps.
                const double seconds =
                    std::clamp(at ? *at - game_.Now() : kMaxBurst, 1.0, kMaxBurst);
                const int fingers = static_cast<int>(std::lround(seconds * kTapsPerSecond));
                const double next = game_.Now() + seconds;
                recorder_.CountTaps(fingers);
                // The burst's time limit is also cut at `end` and at the moment the money is
                // expected, so the 1 s minimum does not overshoot either.
                game_.TapBurst(fingers, std::min({next, end, at ? *at : next}), enough);
            }
            return;
        }
    } else if (move.type == Move::Type::Upgrade && kind_ != StrategyKind::AdWatcher) {
        // Waiting on the plant's own screen means the upgrade can follow without going through the
        // map.
        ShowPlant(move.plant);
    } else {
        BackToMap();
    }
    std::function<bool()> done = enough;
    if (kind_ == StrategyKind::AdWatcher) {
        game::GameAdsManager& ads = *Hub().GameAdsManager();
        // The advert watcher also stops waiting when a balloon appears or happy time is over, so
        // that Play gets to TakeAds.
        done = [&, enough] { return enough() || ads.BalloonShown() || !ads.IsHappyTime(); };
    }
    game_.WaitForMoney(target, std::min(end, minute), done);
}

// ---- The game ----

bool Bot::Until(const std::function<bool()>& done, const std::function<void()>& act, int tries,
                double pause) {
    // The condition is tested before each act, so a step already done presses nothing, and once
    // more after the last pause. 20 tries at 0.5 s give a step about 10 s.
    for (int i = 0; i < tries; ++i) {
        if (done())
            return true;
        act();
        game_.Wait(pause);
    }
    return done();
}

bool Bot::Tutorial(std::string& error) {
    // A reference to the live state: the conditions below see its flags and money change as the
    // game runs.
    game::GameState& s = State();
    if (s.TutorialViewed && s.BattleTutorialViewed)
        return true;
    auto nothing = [] {};
    // The inner lambdas copy their argument because they run after these helpers have returned.
    auto tap = [this](const char* name) { return [this, name] { game_.Tap(name); }; };
    auto at = [](States st) { return [st] { return Stage() == st; }; };
    // Holds in every state but `st`, earlier ones included, so it shows that a state was left, not
    // which one followed.
    auto past = [](States st) { return [st] { return Stage() != st; }; };
    auto noPopup = [] { return Hub().MenuManager()->OpenPopupNames().empty(); };
    auto fail = [&](const char* what) {
        error = std::string("tutorial stuck ") + what + " (state " +
                game::GameTutorialManager::StatesString[static_cast<int>(Stage())] + ")";
        return false;
    };
    if (!Until(past(States::Intro), tap("introCutscene"), 20, 0.5))
        return fail("in the introduction");
    if (!Until(past(States::PlantUpgrading01), tap("btnUpgrade"), 40, 0.5))
        return fail("at the free upgrade");
    if (!Until(at(States::PlantUpgrading03), nothing, 40, 0.25))
        return fail("waiting for the income second");
    if (!Until(
            past(States::PlantUpgrading03), [&] { game_.TapAt(ScreenMiddle()); }, 20, 1.5))
        return fail("at the tap lesson");
    // Up to the first new model, tapping for the money the upgrades need.
    for (int i = 0; i < 5000 && Stage() == States::PlantUpgrading05; ++i) {
        game::PlantUpgrading* screen = OpenScreen();
        game::Plant* plant = screen ? screen->CurrentPlant() : nullptr;
        // Upgrades only with more money than the cost, no popup open and the screen not ignoring
        // the press; otherwise the round goes to a tap for money. Running out of rounds is not
        // reported here: the wait for Map04 below then fails.
        if (plant && s.Money > plant->CurrentPlantLevel().UpgradeCost && noPopup() &&
            !screen->IgnoreLevelUpUpgrade()) {
            game_.Tap("btnUpgrade");
            game_.Wait(0.2);
        } else {
            game_.TapAt(ScreenMiddle());
            recorder_.CountTaps(1);
        }
    }
    if (!Until(
            past(States::PlantUpgrading06),
            [&] {
                if (noPopup())
                    game_.Tap("backPlantUpgradingHide");
            },
            60, 0.5))
        return fail("leaving the first upgrade screen");
    if (!Until(at(States::Map04), nothing, 20, 0.25) ||
        !Until(past(States::Map04), tap("balloonOffer"), 40, 0.5))
        return fail("at the balloon");
    if (!Until(past(States::Map05), tap("BalloonClicked"), 20, 0.5))
        return fail("at the balloon offer");
    if (!Until(
            past(States::Map06),
            [&] {
                std::string why;
                if (!noPopup())
                    return;
                // The point is worked out anew each try, and a try without one taps nothing.
                if (auto p = app::GroundScreenPoint(0, -6.0f, 0.0f, why))
                    game_.TapAt(*p);
            },
            60, 0.5))
        return fail("at the first build cell");
    if (!Until(past(States::Map07), tap("Purchase"), 20, 0.5))
        return fail("in the shop");
    if (!Until([&] { return s.TutorialViewed; }, tap("upgradePlantEndHint"), 40, 0.5))
        return fail("at the end of the first part");
    // The battle part, which starts on leaving an upgrade screen.
    if (!Until([&] { return OpenScreen() != nullptr; },
               [&] {
                   std::string why;
                   if (auto p = app::PlantScreenPoint(0, why))
                       game_.TapAt(*p);
               },
               20, 0.5))
        return fail("opening a plant");
    game_.Wait(1.0);
    if (!Until(at(States::Battle01), tap("backPlantUpgradingHide"), 20, 0.5))
        return fail("leaving the plant");
    game_.Wait(1.5);
    if (!Until(at(States::Battle02), tap("BattleButton0"), 20, 0.5) ||
        !Until(Battling, tap("FightingConfirmClicked"), 20, 0.5))
        return fail("at the tutorial battle");
    // This battle does not go through Fight, so it is counted here.
    recorder_.CountBattle();
    if (!Until(at(States::Battle03), nothing, 200, 0.25) ||
        !Until(at(States::Battle04), tap("loseConversation"), 20, 0.5) ||
        !Until([&] { return s.BattleTutorialViewed && Stage() == States::Empty; },
               tap("finalConversation"), 20, 0.5))
        return fail("in the conversations");
    return true;
}

bool Bot::Play(double end, std::string& error, const std::function<void(double)>& progress) {
    // The tutorial's steps are timed for a player at 60 frames a second.
    const bool exact = game_.exact();
    game_.SetExact(true);
    const bool taught = Tutorial(error);
    // Restored before the result is looked at, so a failed tutorial also leaves the caller's
    // setting in place.
    game_.SetExact(exact);
    if (!taught)
        return false;
    int idle = 0;
    double lastTime = game_.Now();
    // The small margin keeps rounding in the summed time from causing one more round just short of
    // `end`.
    while (game_.Now() < end - 1e-6) {
        if (progress)
            progress(game_.Now());
        if (game_.Now() > lastTime) {
            idle = 0;
            // Only rounds in which game time stood still count as idle; any progress of the clock
            // starts the count again.
            lastTime = game_.Now();
        } else if (++idle > kStuckRounds) {
            error = "stuck at game time " + std::to_string(game_.Now()) + " s";
            return false;
        }
        if (HandleInterruptions(end))
            continue;
        if (BattleWinnable()) {
            // A battle that did not start must still use up time, or the loop would come straight
            // back here with the clock unmoved.
            if (!Fight(end))
                Pause();
            continue;
        }
        if (kind_ == StrategyKind::AdWatcher && TakeAds())
            continue;
        if (kind_ == StrategyKind::Overnight && game_.Now() >= bedtime_) {
            // The result can be ignored: bedtime_ has already moved to the next night.
            Sleep();
            continue;
        }
        // Chosen afresh every round, because the last one may have changed the money, the plants
        // or the islands.
        const std::optional<Move> move = Choose(kind_, kinds_);
        if (!move) {
            // Nothing left to buy or upgrade: only time passes.
            BackToMap();
            // Time passes in steps of at most a minute, so that interruptions and new battles are
            // still noticed.
            game_.WaitUntil(std::min(end, game_.Now() + 60.0));
            continue;
        }
        if (State().Money >= move->moneyNeeded) {
            if (!Do(*move))
                Pause();
            continue;
        }
        WaitForMoney(*move, end);
    }
    return true;
}

}  // namespace sim
