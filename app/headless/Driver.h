#pragma once
// Runs a script against the headless game: pointer actions become device states frame by
// frame, waits become frames.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/headless/Script.h"
#include "engine/host/HeadlessHost.h"

namespace app {

class Driver {
  public:
    Driver(engine::Runtime& runtime, engine::HeadlessHost& host);

    // Runs every command; returns false with `error` at the first line that cannot run.
    // `quit` ends the run at once.
    bool Run(const std::vector<ScriptCommand>& commands, ScriptError& error);
    bool quitAsked() const { return quit_; }

    // Writes the current frame to a PNG path; returns an error text or "". Without it (no
    // renderer) `screenshot` lines are skipped with an information line.
    std::function<std::string(const std::string& path)> screenshot;

  private:
    std::string Execute(const ScriptCommand& c);
    void Frames(long long n);
    void Wait(double seconds);
    void Press(glm::vec2 at);
    void MoveTo(glm::vec2 at);
    // At `at` on the input clock; below 0, when the next frame starts.
    void Release(double at = -1.0);
    void Tap(glm::vec2 at);
    void Hold(glm::vec2 at, double seconds);
    void Drag(glm::vec2 from, glm::vec2 to, double seconds);
    std::string Away(double seconds);
    glm::vec2 Viewport(double x, double y) const;

    engine::Runtime& runtime_;
    engine::HeadlessHost& host_;
    glm::vec2 pointer_{0.0f};
    bool quit_ = false;
};

}  // namespace app
