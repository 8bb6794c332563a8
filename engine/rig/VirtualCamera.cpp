/*
 * Works out each virtual camera's shot on demand and picks which camera is live. Enabling a camera
 * takes a fresh stamp from the shared registry and lists it there; Live then scans that list by
 * priority and stamp. Targets are held as references to game objects, so they are resolved again
 * for each shot.
 */
#include "engine/rig/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

Transform* TransformOf(const Ref<GameObject>& ref) {
    GameObject* o = ref.get();
    return o != nullptr ? &o->transform() : nullptr;
}

// +z along `direction`, keeping world up where possible.
glm::quat LookRotation(const glm::vec3& direction, const glm::quat& fallback) {
    float length = glm::length(direction);
    // The negated test also sends a NaN length to the fallback, like a target at the shot's own
    // position.
    if (!(length > 1e-6f))
        return fallback;
    glm::vec3 forward = direction / length;
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    // Near vertical, the cross product with world up almost vanishes and has no stable direction,
    // so +z replaces it.
    if (std::abs(glm::dot(forward, up)) > 0.9999f)
        up = glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 right = glm::normalize(glm::cross(up, forward));
    glm::vec3 trueUp = glm::cross(forward, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

}  // namespace

void VirtualCamera::SetPriority(int priority) {
    // A disabled camera needs no stamp here, since OnEnable gives it one; lowering the priority
    // keeps the old stamp.
    if (priority > priority_ && isActiveAndEnabled())
        stamp_ = Runtime::Current().GetService<VirtualCameraRegistry>().NextStamp();
    priority_ = priority;
}

void VirtualCamera::SetFollow(Transform* target, const glm::vec3& offset) {
    follow_ = target != nullptr ? Ref<GameObject>(target->gameObject()) : Ref<GameObject>();
    followOffset_ = offset;
}

void VirtualCamera::SetLookAt(Transform* target) {
    lookAt_ = target != nullptr ? Ref<GameObject>(target->gameObject()) : Ref<GameObject>();
}

Transform* VirtualCamera::follow() const {
    return TransformOf(follow_);
}
Transform* VirtualCamera::lookAt() const {
    return TransformOf(lookAt_);
}

CameraShot VirtualCamera::State() const {
    CameraShot shot;
    shot.lens = lens;
    shot.position = transform().position();
    shot.rotation = glm::normalize(transform().rotation());
    if (Transform* f = follow())
        shot.position = f->position() + followOffset_;
    // Comes after the follow step because the direction is measured from the final position.
    if (Transform* l = lookAt())
        shot.rotation = LookRotation(l->position() - shot.position, shot.rotation);
    return shot;
}

void VirtualCamera::OnEnable() {
    auto& registry = Runtime::Current().GetService<VirtualCameraRegistry>();
    stamp_ = registry.NextStamp();
    registry.Add(*this);
}

void VirtualCamera::OnDisable() {
    // Does nothing when there is no current runtime or no registry.
    if (Runtime* r = Runtime::TryCurrent())
        if (auto* registry = r->FindService<VirtualCameraRegistry>())
            registry->Remove(*this);
}

void VirtualCameraRegistry::Add(VirtualCamera& camera) {
    // Keeps a camera added twice from being listed twice.
    Remove(camera);
    cameras_.emplace_back(camera);
}

void VirtualCameraRegistry::Remove(VirtualCamera& camera) {
    std::erase_if(cameras_, [&](const Ref<VirtualCamera>& c) {
        return c.get() == nullptr || c.get() == &camera;
    });
}

VirtualCamera* VirtualCameraRegistry::Live() const {
    VirtualCamera* best = nullptr;
    for (const auto& ref : cameras_) {
        VirtualCamera* c = ref.get();
        if (c == nullptr || !c->isActiveAndEnabled())
            continue;
        // Priorities 10, 20, 20 with stamps 3, 1, 2 pick the third camera.
        if (best == nullptr || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->activationStamp() > best->activationStamp()))
            best = c;
    }
    return best;
}

}  // namespace engine
