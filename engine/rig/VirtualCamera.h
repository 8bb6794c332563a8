#pragma once
// A virtual camera: one shot (a pose and a lens) that a CameraBrain may put the real camera on.
//
// The shot is the world position and rotation of the virtual camera's object, unless it follows
// a target (the target's world position plus a fixed world offset) or looks at one (its rotation
// then turns its +z towards the target, keeping world up). Of the enabled virtual cameras on
// active objects, the one with the highest priority is live; on a tie, the one enabled or
// raised most recently.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Service.h"

namespace engine {

class Transform;

struct Lens {
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

struct CameraShot {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Lens lens;
};

class VirtualCamera : public Component {
  public:
    Lens lens;

    int priority() const { return priority_; }
    // A rise in priority counts as the most recent activation (it wins ties).
    void SetPriority(int priority);

    // nullptr clears. Targets that are destroyed read as none.
    void SetFollow(Transform* target, const glm::vec3& offset = glm::vec3(0.0f));
    void SetLookAt(Transform* target);
    Transform* follow() const;
    Transform* lookAt() const;
    const glm::vec3& followOffset() const { return followOffset_; }

    // The shot as of now.
    CameraShot State() const;

    // Orders activations: later enables and raises have larger stamps.
    uint64_t activationStamp() const { return stamp_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    int priority_ = 10;
    uint64_t stamp_ = 0;
    Ref<GameObject> follow_;
    Ref<GameObject> lookAt_;
    glm::vec3 followOffset_{0.0f};
};

// The runtime's enabled virtual cameras, in the order they were enabled.
class VirtualCameraRegistry : public Service {
  public:
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    uint64_t NextStamp() { return ++lastStamp_; }
    // The live one: highest priority, ties to the largest stamp; nullptr when none is enabled.
    VirtualCamera* Live() const;

  private:
    std::vector<Ref<VirtualCamera>> cameras_;
    uint64_t lastStamp_ = 0;
};

}  // namespace engine
