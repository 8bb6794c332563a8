#pragma once
// The flight of an interface element to its counter (money or experience): the one routine
// behind every coin, bar and orb that flies to the head-up display.

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

enum class FlightPath {
    // A straight line at an even speed, the size kept: gains that go to their counter at once.
    Straight,
    // Speeding up along a slight arc, shrinking into the counter: the sale's heap of coins.
    Swoop,
};

// Where `target` stands in `canvas`'s frame, as an anchored position there.
glm::vec2 CanvasPointOf(const engine::Canvas& canvas, const engine::Transform& target);

// Flies `go` (by its RectTransform, if any) from `from` to `to`, canvas points, in `duration`
// seconds of game time, then runs `landed`. Ends early, without landing, once `go` is gone.
engine::Routine FlyToCounter(engine::Ref<engine::GameObject> go, glm::vec2 from, glm::vec2 to,
                             float duration, FlightPath path, std::function<void()> landed);

}  // namespace game
