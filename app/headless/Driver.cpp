#include "app/headless/Driver.h"

#include <algorithm>
#include <cmath>

#include "app/headless/Dump.h"
#include "app/headless/Locator.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/io/Log.h"
#include "engine/runtime/WallClock.h"

namespace app {

Driver::Driver(engine::Runtime& runtime, engine::HeadlessHost& host)
    : runtime_(runtime), host_(host) {}

bool Driver::Run(const std::vector<ScriptCommand>& commands, ScriptError& error) {
    for (const ScriptCommand& c : commands) {
        // The game itself may ask to quit during an earlier command's frames; the rest of the
        // script is then dropped and the run still counts as a success.
        if (runtime_.quitRequested())
            return true;
        std::string problem = Execute(c);
        if (!problem.empty()) {
            error = {c.line, problem};
            return false;
        }
        if (quit_)
            return true;
    }
    return true;
}

void Driver::Frames(long long n) {
    host_.RunFrames(n);
}

void Driver::Wait(double seconds) {
    host_.RunFor(seconds);
}

void Driver::Press(glm::vec2 at) {
    // Remembered so that Release lets go at the last pressed position instead of jumping to the
    // origin.
    pointer_ = at;
    engine::DeviceState s;
    s.mouseHeld = true;
    s.mousePosition = at;
    runtime_.GetService<engine::InputSystem>().SetDeviceState(s);
}

void Driver::MoveTo(glm::vec2 at) {
    Press(at);
}

void Driver::Release(double at) {
    engine::DeviceState s;
    s.mouseHeld = false;
    s.mousePosition = pointer_;
    s.time = at;
    runtime_.GetService<engine::InputSystem>().SetDeviceState(s);
}

// A finger's quick tap: up 50 ms after it went down, or by the next frame when frames are
// quicker, so a tap means the same at any --fps.
void Driver::Tap(glm::vec2 at) {
    constexpr double kTapSeconds = 0.05;
    Press(at);
    Frames(1);
    const double pressed = runtime_.GetService<engine::InputSystem>().pressTime();
    Release(pressed + std::min(kTapSeconds, host_.frameTime()));
    Frames(1);
}

// Down for `seconds` of input time: held through every frame that starts before the finger
// lifts, and the release, with its own time, comes with the first frame after.
void Driver::Hold(glm::vec2 at, double seconds) {
    Press(at);
    Frames(1);
    const auto& input = runtime_.GetService<engine::InputSystem>();
    const double releaseAt = input.pressTime() + seconds;
    const double frames = std::ceil((releaseAt - input.now()) / host_.frameTime() - 1e-9) - 1.0;
    if (frames > 0.0)
        Frames(std::llround(std::min(frames, 1e15)));
    Release(releaseAt);
    Frames(1);
}

void Driver::Drag(glm::vec2 from, glm::vec2 to, double seconds) {
    Press(from);
    Frames(1);
    // One step per frame: 0.5 seconds at a frame time of 1/60 gives 30 steps. The minimum of 1
    // lets a drag of 0 seconds reach its target in a single move and keeps the division below from
    // dividing by zero.
    const long long steps = std::max<long long>(1, std::llround(seconds / host_.frameTime()));
    for (long long i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        MoveTo(from + (to - from) * t);
        Frames(1);
    }
    Release();
    Frames(1);
}

// The app goes to the background, `seconds` of wall time pass (no frames run), and it comes
// back; a negative time is a clock set back meanwhile.
std::string Driver::Away(double seconds) {
    auto& clock = runtime_.GetService<engine::WallClock>();
    if (!clock.known())
        return "away needs the wall clock: give --now";
    // The clock has to move between pausing and resuming, so that the game finds the time already
    // passed when it comes back.
    runtime_.SetPaused(true);
    clock.Advance(seconds);
    runtime_.SetPaused(false);
    return {};
}

glm::vec2 Driver::Viewport(double x, double y) const {
    return {static_cast<float>(x * engine::Screen::width()),
            static_cast<float>(y * engine::Screen::height())};
}

std::string Driver::Execute(const ScriptCommand& c) {
    // The numbers are indexed without a size check: ParseScript has already matched their count
    // and ranges to the command. Its limit of 1e9 for whole numbers also makes the casts to int
    // below fit.
    const auto& n = c.numbers;
    std::string why;
    // Runs the action if the lookup gave a point, otherwise returns the reason. The lookup is
    // evaluated as an argument, before this body reads `why`, so the captured text is already
    // filled in.
    auto at = [&](std::optional<glm::vec2> p, auto&& action) -> std::string {
        if (!p)
            return why;
        action(*p);
        return {};
    };
    if (c.name == "wait") {
        Wait(n[0]);
    } else if (c.name == "frames") {
        Frames(static_cast<long long>(n[0]));
    } else if (c.name == "tap") {
        return at(FindScreenPoint(c.text, why), [&](glm::vec2 p) { Tap(p); });
    } else if (c.name == "hold") {
        return at(FindScreenPoint(c.text, why), [&](glm::vec2 p) { Hold(p, n[0]); });
    } else if (c.name == "tap_at") {
        Tap(Viewport(n[0], n[1]));
    } else if (c.name == "drag") {
        Drag(Viewport(n[0], n[1]), Viewport(n[2], n[3]), n[4]);
    } else if (c.name == "tap_ground") {
        return at(GroundScreenPoint(static_cast<int>(n[0]), static_cast<float>(n[1]),
                                    static_cast<float>(n[2]), why),
                  [&](glm::vec2 p) { Tap(p); });
    } else if (c.name == "tap_plant") {
        return at(PlantScreenPoint(static_cast<int>(n[0]), why), [&](glm::vec2 p) { Tap(p); });
    } else if (c.name == "hold_plant") {
        return at(PlantScreenPoint(static_cast<int>(n[0]), why),
                  [&](glm::vec2 p) { Hold(p, n[1]); });
    } else if (c.name == "move_plant") {
        auto from = PlantScreenPoint(static_cast<int>(n[0]), why);
        if (!from)
            return why;
        auto to = GroundScreenPoint(static_cast<int>(n[1]), static_cast<float>(n[2]),
                                    static_cast<float>(n[3]), why);
        if (!to)
            return why;
        // Pick up by holding past the hold time, then carry it over and let go.
        Press(*from);
        Frames(1);
        Wait(1.0);
        // Drag presses again at the same point with no Release in between, so the pointer stays
        // held from the pick-up to the drop.
        Drag(*from, *to, 0.5);
    } else if (c.name == "dump") {
        return WriteStateDump(c.text);
    } else if (c.name == "screenshot") {
        if (screenshot)
            return screenshot(c.text);
        engine::Log::Info("screenshot " + c.text + " skipped: no renderer here");
    } else if (c.name == "away") {
        return Away(n[0]);
    } else if (c.name == "quit") {
        quit_ = true;
    }
    return {};
}

}  // namespace app
