#pragma once
// One game for the balancing simulator: the real game level without window, sound device or
// data folder (nothing is written), stepped frame by frame by the caller. It is a phone: taps
// are fingers on a touch screen, through the input system; waits either run at 60 frames a second
// or jump ahead to the next moment at which something can change.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/runtime/Runtime.h"

namespace sim {

struct GameSettings {
    std::string contentDir;
    uint64_t seed = 1;
    // Every frame at 1/60 s, as the headless game runs; otherwise waits jump.
    bool exact = false;
    float adFillRate = 1.0f;
    // Waits are cut at the balloon's earliest showing (only a player who takes balloons
    // cares when it shows).
    bool watchesBalloon = false;
    // The calendar clock starts at a fixed moment, so absences can be played (and the same run
    // gives the same figures); otherwise it stays unknown and nothing is earned while away.
    bool wallClock = false;
};

class SimGame {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    // Seconds of the longest single jump.
    static constexpr double kMaxJump = 60.0;

    explicit SimGame(GameSettings settings);
    ~SimGame();
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    // Runs the loading level into the game level; false with `error` when it does not start.
    bool Start(std::string& error);
    bool exact() const { return settings_.exact; }
    void SetExact(bool exact) { settings_.exact = exact; }
    engine::Runtime& runtime() { return *runtime_; }
    // Game time in seconds.
    double Now() const;
    // Error lines the game logged so far.
    int errorLines() const { return errors_; }
    long long frames() const { return frames_; }
    const std::string& lastError() const { return lastError_; }

    // Runs one frame of `dt` seconds, then the observer.
    void Frame(double dt);
    std::function<void()> afterFrame;

    // A finger's tap at a screen point: down for a frame, then up, and nothing more until
    // `pause` seconds after the press (the frame after the release is the start of the pause).
    void TapAt(glm::vec2 point, double pause = 2 * kFrame);
    // Taps the topmost visible object of that name (the headless driver's rule); false when
    // there is none on screen (and no time passes).
    bool Tap(const std::string& name, double pause = 2 * kFrame);
    // `fingers` fingers lift together over the middle of the screen: that many taps in one
    // frame. Then nothing more until `until` (or `done` holds).
    void TapBurst(int fingers, double until, const std::function<bool()>& done = {});

    // Waits until game time `until`, or until `done` holds after a frame. Exact: 1/60 s frames.
    // Otherwise frames jump to the earliest of `until` and the next known moment of change
    // (a delayed call falling due, a boost running out, an advert's end, the next whole minute).
    void WaitUntil(double until, const std::function<bool()>& done = {});
    void Wait(double seconds) { WaitUntil(Now() + seconds); }
    // Waits until the money reaches `target` (or `done` holds, or game time `until`). Jumps go
    // to the moment the income brings the money there, foreseen again after every frame, since
    // a level's reward or a boost changes it.
    void WaitForMoney(int64_t target, double until, const std::function<bool()>& done);
    // Earliest moment after which the plants' income will have brought the money to at least
    // `target`; nullopt without income. Taps and rewards come on top.
    std::optional<double> MoneyReachedAt(int64_t target) const;
    // The app goes to the background for `seconds` of calendar time (no frames, no game time)
    // and comes back, as a phone's player closing the game; false without the wall clock.
    bool Away(double seconds);

  private:
    double NextChange(double until) const;
    // Lifts every finger, then waits as WaitUntil does.
    void Release(double until, const std::function<bool()>& done);

    GameSettings settings_;
    std::unique_ptr<engine::Runtime> runtime_;
    int errors_ = 0;
    std::string lastError_;
    int sink_ = 0;
    long long frames_ = 0;
    // When the balloon last went away (it comes back 30 s of frames later); < 0: not seen.
    double balloonHiddenAt_ = -1.0;
    bool balloonShown_ = false;
};

}  // namespace sim
