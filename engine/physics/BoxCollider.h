#pragma once
// An axis-aligned box in its object's local space, for rays and trigger overlaps.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
  public:
    bool isTrigger = false;

    // The shape in world space.
    virtual OrientedBox worldBox() const = 0;
    // World-space axis-aligned box around the shape.
    Bounds bounds() const { return worldBox().bounds(); }
    // Where `ray` first enters the shape within `maxDistance`; a ray starting inside misses.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;
    // The rigid body on its object or the nearest parent that has one, or nullptr.
    Rigidbody* attachedRigidbody() const;

    // Joins and leaves the runtime's physics world; leaving ends its trigger pairs.
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
  public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    OrientedBox worldBox() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
};

}  // namespace engine
