/*
 * Coroutines that move a transform over game time, plus angle wrapping. The public functions only
 * pack their arguments into two private routines, one for local position and one for world
 * position and rotation. Both run the start callback, then set a blend and wait a frame until the
 * time is used up, and finally write the exact target before the finish callback. Weak references
 * are tested after each wait, because the raw transform pointers do not show that their object is
 * gone.
 */
#include "game/util/TransformUtils.h"

#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Time.h"

namespace game {

namespace {

// The coroutines take pointers and copies only: a reference parameter would dangle once the
// caller's temporaries are gone, and the routine outlives the call that made it.

void Call(const std::function<void()>& callback) {
    if (callback)
        callback();
}

// Component-wise blend, renormalised. Flipping to the same hemisphere keeps the blend from
// passing through zero when the two quaternions are the same rotation with opposite signs.
glm::quat Blend(glm::quat from, glm::quat to, float s) {
    // With to equal to -from and s at 0.5, the unflipped sum would be zero and could not be
    // normalised.
    if (glm::dot(from, to) < 0.0f)
        to = -to;
    return glm::normalize(from * (1.0f - s) + to * s);
}

engine::Routine LerpLocal(engine::Transform* obj, std::optional<glm::vec3> startPosition,
                          glm::vec3 targetPosition, float duration,
                          std::function<void()> startCallback,
                          std::function<void()> finishCallback) {
    // The raw pointer is used only after this reference has been tested, since the object can be
    // destroyed while the routine is suspended or by the start callback.
    engine::Ref<engine::GameObject> alive(&obj->gameObject());
    if (!alive)
        co_return;
    float t = 0.0f;
    // Read in the body, not by the caller, so without an explicit start the move begins from the
    // position held when the routine first runs.
    const glm::vec3 start = startPosition ? *startPosition : obj->localPosition();
    Call(startCallback);
    // A duration of 0 or less skips the loop, which also keeps t / duration from dividing by zero.
    while (t < duration) {
        if (!alive)
            co_return;
        // The position is set before time advances, so the first pass writes the start itself.
        // With a duration of 1 and frames of 0.25 the fractions are 0, 0.25, 0.5 and 0.75.
        obj->SetLocalPosition(glm::mix(start, targetPosition, t / duration));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (!alive)
        co_return;
    // The loop's fraction stays below 1, so this write is what makes the object land exactly on
    // the target.
    obj->SetLocalPosition(targetPosition);
    Call(finishCallback);
}

engine::Routine LerpWorld(engine::Transform* obj, engine::Transform* target, float duration,
                          std::function<void()> startCallback,
                          std::function<void()> finishCallback) {
    engine::Ref<engine::GameObject> objAlive(&obj->gameObject());
    engine::Ref<engine::GameObject> targetAlive(&target->gameObject());
    // Capturing by reference works because both references live in the coroutine's frame, as long
    // as the lambda does.
    auto bothAlive = [&] { return objAlive && targetAlive; };
    if (!bothAlive())
        co_return;
    float t = 0.0f;
    const glm::vec3 startPosition = obj->position();
    const glm::quat startRotation = obj->rotation();
    Call(startCallback);
    while (t < duration) {
        if (!bothAlive())
            co_return;
        const float s = t / duration;
        // The target is read anew each frame while the start stays fixed, so the path bends
        // towards a moving target and still meets it when the fraction nears 1.
        obj->SetPosition(glm::mix(startPosition, target->position(), s));
        obj->SetRotation(Blend(startRotation, target->rotation(), s));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (!bothAlive())
        co_return;
    obj->SetPosition(target->position());
    obj->SetRotation(target->rotation());
    Call(finishCallback);
}

}  // namespace

engine::Routine TransformUtils::LerpPosition(engine::Transform& obj, glm::vec3 targetPosition,
                                             float duration, std::function<void()> startCallback,
                                             std::function<void()> finishCallback) {
    // The empty start tells the routine to read the object's own position.
    return LerpLocal(&obj, std::nullopt, targetPosition, duration, std::move(startCallback),
                     std::move(finishCallback));
}

engine::Routine TransformUtils::LerpPosition(engine::Transform& obj, glm::vec3 startPosition,
                                             glm::vec3 targetPosition, float duration,
                                             std::function<void()> startCallback,
                                             std::function<void()> finishCallback) {
    return LerpLocal(&obj, startPosition, targetPosition, duration, std::move(startCallback),
                     std::move(finishCallback));
}

engine::Routine TransformUtils::LerpTransform(engine::Transform& obj, engine::Transform& target,
                                              float duration, std::function<void()> startCallback,
                                              std::function<void()> finishCallback) {
    return LerpWorld(&obj, &target, duration, std::move(startCallback), std::move(finishCallback));
}

glm::vec3 TransformUtils::NormalizeRotation(glm::vec3 rotation) {
    return {NormalizeAngle(rotation.x), NormalizeAngle(rotation.y), NormalizeAngle(rotation.z)};
}

float TransformUtils::NormalizeAngle(float value) {
    // fmod keeps the sign of its input: 725 gives 5, while -450 gives -90, which the next step
    // lifts to 270.
    float r = std::fmod(value, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    // A tiny negative remainder rounds up to exactly 360 when 360 is added.
    if (r >= 360.0f)
        r = 0.0f;
    return r;
}

}  // namespace game
