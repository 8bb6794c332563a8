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

  private:
    friend class PhysicsWorld;
    // Where it was last added: its index in that world's list (checked against the entry, so a
    // stale one only costs a search).
    const PhysicsWorld* physics_ = nullptr;
    size_t physicsSlot_ = 0;
    // Physics worlds it is in; more than one only when runtimes are nested.
    int physicsWorlds_ = 0;
};

class BoxCollider : public Collider {
  public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    OrientedBox worldBox() const override;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
};

}  // namespace engine
