#pragma once
// A simulated player: plays the tutorial by tapping what it asks for, then follows its strategy
// through the game's own controls. Buttons are tapped where they are on screen (a covered or
// disabled one does nothing, as for a finger); a tap on a plant or on an empty build cell is
// the call the island view makes for that tap. Waits for money run in SimGame, at 60 frames a
// second or in jumps.

#include <functional>
#include <string>
#include <vector>

#include "app/sim/Strategy.h"

namespace game {
class Plant;
class PlantUpgrading;
}  // namespace game

namespace sim {

class Recorder;
class SimGame;

class Bot {
  public:
    // Taps a second while an active tapper saves up. They come as bursts of fingers lifting
    // together, a second's worth while the money is near, up to kMaxBurst seconds' worth.
    static constexpr int kTapsPerSecond = 5;
    static constexpr double kMaxBurst = 8.0;
    // A player's pause after each press, seconds.
    static constexpr double kPause = 0.25;
    // The overnight player's day: hours of play (by default), then hours with the game closed.
    static constexpr double kDayHours = 16.0;
    static constexpr double kNightHours = 8.0;

    Bot(SimGame& game, Recorder& recorder, StrategyKind kind, std::vector<KindOffer> kinds);
    // Hours of play before each night of the overnight player.
    void SetDayHours(double hours) {
        dayHours_ = hours;
        bedtime_ = hours * 3600.0;
    }

    // The tutorial, then the strategy until game time `end`; false with `error` when the
    // player got stuck. `progress` is called now and then with the game time.
    bool Play(double end, std::string& error, const std::function<void(double)>& progress);

  private:
    bool Tutorial(std::string& error);
    // Repeats `act` with a pause until `done` holds, at most `tries` times.
    bool Until(const std::function<bool()>& done, const std::function<void()>& act, int tries,
               double pause);
    // An advert on screen, a popup, a battle under way: deals with one; false when there is
    // none. SettleDown deals with them until none is left (a bounded number of rounds).
    bool HandleInterruptions(double end);
    void SettleDown();
    bool Fight(double end);
    bool TakeAds();
    // Closes the game for the night and collects what the grove earned meanwhile.
    bool Sleep();
    bool CollectWelcomeBack();
    bool WatchVideo();
    bool Do(const Move& move);
    bool Upgrade(game::Plant* plant);
    bool Buy(int kind, const Cell& cell);
    bool Sell(game::Plant* plant);
    void WaitForMoney(const Move& move, double end);

    bool TapAndPause(const std::string& name);
    void Pause();
    bool MapShown() const;
    game::PlantUpgrading* OpenScreen() const;
    bool ShowPlant(game::Plant* plant);
    bool BackToMap();
    game::Plant* TapPlant() const;  // the plant whose taps earn the most
    bool HasPlant(const game::Plant* plant) const;

    SimGame& game_;
    Recorder& recorder_;
    StrategyKind kind_;
    std::vector<KindOffer> kinds_;
    double nextAdTry_ = 0.0;
    double nextBalloonTry_ = 0.0;
    double dayHours_ = kDayHours;
    double bedtime_ = kDayHours * 3600.0;  // game time of the next night (nights take none)
};

}  // namespace sim
