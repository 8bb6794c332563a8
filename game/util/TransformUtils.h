#pragma once
// Small motion helpers: routines that move an object to a target over a time (stepped once
// per frame by a component's routine runner), and angle normalisation into [0, 360).
//
//   StartRoutine(TransformUtils::LerpPosition(balloon.transform(), spot, 1.5f, {}, onArrived));
//
// Each routine calls startCallback in its first step (when started), moves by the frame's
// game-time step, snaps to the target at the end and calls finishCallback. Empty callbacks are
// skipped. A duration of 0 or less finishes in the first step; at time scale 0 it never does.
// If the moved object (or the target transform) is destroyed, the routine ends quietly.

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/routines/Routine.h"

namespace game {

class TransformUtils {
  public:
    TransformUtils() = delete;

    // Local position, from where obj is when the routine starts.
    static engine::Routine LerpPosition(engine::Transform& obj, glm::vec3 targetPosition,
                                        float duration, std::function<void()> startCallback,
                                        std::function<void()> finishCallback);
    // Local position, from startPosition (obj is not read; the first step puts it there).
    static engine::Routine LerpPosition(engine::Transform& obj, glm::vec3 startPosition,
                                        glm::vec3 targetPosition, float duration,
                                        std::function<void()> startCallback,
                                        std::function<void()> finishCallback);
    // World position and rotation, following target if it moves.
    static engine::Routine LerpTransform(engine::Transform& obj, engine::Transform& target,
                                         float duration, std::function<void()> startCallback,
                                         std::function<void()> finishCallback);

    // Each Euler angle (degrees) into [0, 360).
    static glm::vec3 NormalizeRotation(glm::vec3 rotation);
    // Degrees into [0, 360).
    static float NormalizeAngle(float value);
};

}  // namespace game
