/*
 * Each late frame asks the registry for the live virtual camera, notes whether it changed, then
 * writes its shot, or a blend towards it, to this object's transform and Camera. The starting shot
 * is frozen at the change while the target shot is read again each frame, so a blend keeps up with
 * a moving target. OnEnable clears the state that decides between cutting and blending.
 */
#include "engine/rig/CameraBrain.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

CameraShot Blend(const CameraShot& from, const CameraShot& to, float t) {
    CameraShot s;
    s.position = glm::mix(from.position, to.position, t);
    // slerp takes the shorter arc; normalizing removes the rounding drift.
    s.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, t));
    s.lens.fieldOfView = Lerp(from.lens.fieldOfView, to.lens.fieldOfView, t);
    s.lens.orthographicSize = Lerp(from.lens.orthographicSize, to.lens.orthographicSize, t);
    s.lens.nearClipPlane = Lerp(from.lens.nearClipPlane, to.lens.nearClipPlane, t);
    s.lens.farClipPlane = Lerp(from.lens.farClipPlane, to.lens.farClipPlane, t);
    return s;
}

}  // namespace

void CameraBrain::OnEnable() {
    live_.reset();
    hadLive_ = false;
    blending_ = false;
}

CameraShot CameraBrain::Current() const {
    CameraShot s;
    s.position = transform().position();
    s.rotation = glm::normalize(transform().rotation());
    if (const Camera* cam = gameObject().GetComponent<Camera>()) {
        s.lens.fieldOfView = cam->fieldOfView;
        s.lens.orthographicSize = cam->orthographicSize;
        s.lens.nearClipPlane = cam->nearClipPlane;
        s.lens.farClipPlane = cam->farClipPlane;
    }
    return s;
}

void CameraBrain::Apply(const CameraShot& shot) {
    transform().SetPosition(shot.position);
    transform().SetRotation(shot.rotation);
    if (Camera* cam = gameObject().GetComponent<Camera>()) {
        cam->fieldOfView = shot.lens.fieldOfView;
        cam->orthographicSize = shot.lens.orthographicSize;
        cam->nearClipPlane = shot.lens.nearClipPlane;
        cam->farClipPlane = shot.lens.farClipPlane;
    }
}

void CameraBrain::OnLateFrame() {
    VirtualCamera* next = Runtime::Current().GetService<VirtualCameraRegistry>().Live();
    if (next != live_.get()) {
        blending_ = false;
        if (next != nullptr && hadLive_ && defaultBlend > 0.0f) {
            blending_ = true;
            blendElapsed_ = 0.0f;
            blendDuration_ = defaultBlend;
            // Must be read before Apply below overwrites the transform and lens.
            blendFrom_ = Current();
        }
        live_ = next;
        // Stays set through a spell with no live camera, so the next one is blended to, not cut
        // to.
        if (next != nullptr)
            hadLive_ = true;
    }
    if (next == nullptr) {
        blending_ = false;
        return;
    }
    CameraShot target = next->State();
    if (blending_) {
        blendElapsed_ += Time::deltaTime();
        // With a blend of 2 s and steps of 0.5 s, the first frame eases at 0.25; the fourth
        // reaches 2.0, fails this test and applies the target itself.
        if (blendElapsed_ < blendDuration_) {
            Apply(Blend(blendFrom_, target, Evaluate(blendEase, blendElapsed_ / blendDuration_)));
            return;
        }
        blending_ = false;
    }
    Apply(target);
}

}  // namespace engine
