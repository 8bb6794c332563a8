#pragma once
// The taps on the plant of an upgrade screen: the touches and clicks that end this frame away
// from the buttons (or anywhere, during the tutorial's tap step), and auto-tap's clock, which
// taps by itself while the boost runs. What a tap earns is the screen's business.

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game {

class PlantTaps {
  public:
    // One accepted tap: a screen point, whether it is the tutorial's, and whether a mouse made it.
    using Accept = std::function<void(glm::vec3 position, bool isTutorial, bool mouse)>;

    // The screen opens now: the release that selected the plant on the map is no tap, and the
    // auto-tap clock starts afresh.
    void Shown();
    // The auto-tap clock starts afresh at its next step instead of catching up.
    void ResetAutoTapClock() { _startTime = 0.0f; }

    // This frame's finished taps, in touch order; touches are counted for analytics per frame.
    // A press that began while a popup was open is the popup's down to its release, even when
    // the popup has gone by then (closed by that release, or by its own timer): it is no tap,
    // however long it lasted and whichever shell's input brought it.
    void Poll(const Accept& accept);
    // Runs the boost down and shows what is left of it on `bar` (nullptr: none); while it runs,
    // calls `tap` once for every `period` seconds gone since the clock started.
    void AutoTap(engine::GameObject* bar, float period, const std::function<void()>& tap);

  private:
    float _startTime = 0.0f;  // auto-tap clock; 0: not running
    long long _shownFrame = -1;
    bool _pressUnderPopup = false;  // the primary pointer's latest press began over a popup
};

}  // namespace game
