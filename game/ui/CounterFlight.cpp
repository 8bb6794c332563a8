/*
 * Moves an interface element between two canvas points, one step per frame, and calls back when
 * its time is up.
 */
#include "game/ui/CounterFlight.h"

#include <cmath>
#include <utility>

#include "engine/runtime/Time.h"

namespace game {

glm::vec2 CanvasPointOf(const engine::Canvas& canvas, const engine::Transform& target) {
    return glm::vec2(canvas.transform().InverseTransformPoint(target.position()));
}

engine::Routine FlyToCounter(engine::Ref<engine::GameObject> go, glm::vec2 from, glm::vec2 to,
                             float duration, FlightPath path, std::function<void()> landed) {
    if (!go)
        co_return;
    engine::Ref<engine::RectTransform> rect = go->GetComponent<engine::RectTransform>();
    // The path turned by a quarter, at its full length, so the arc below scales with the distance.
    const glm::vec2 side(-(to - from).y, (to - from).x);
    for (float t = 0.0f; t < duration; t += engine::Time::deltaTime()) {
        if (!go)
            co_return;
        if (engine::RectTransform* r = rect.get()) {
            const float p = t / duration;
            if (path == FlightPath::Straight) {
                r->SetAnchoredPosition(from + (to - from) * p);
            } else {
                const float ease = p * p;
                // Halfway through (p = 0.5) the element is a quarter of the way along and 15% of
                // the distance to the side; the sine is zero at the start and fades out again by
                // the end.
                r->SetAnchoredPosition(from + (to - from) * ease +
                                       side * (0.15f * std::sin(p * 3.1415927f)));
                const float scale = 1.0f - 0.35f * ease;
                r->transform().SetLocalScale({scale, scale, 1.0f});
            }
        }
        co_await engine::NextFrame{};
    }
    if (landed)
        std::move(landed)();
}

}  // namespace game
