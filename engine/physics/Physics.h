#pragma once
// Rays against box colliders, with layer masks; trigger overlap notices in the physics step.

#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/runtime/Service.h"

namespace engine {

class Collider;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// World-space axis-aligned box.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    glm::vec3 min() const { return center - size * 0.5f; }
    glm::vec3 max() const { return center + size * 0.5f; }
    bool Contains(const glm::vec3& p) const;
    bool Intersects(const Bounds& other) const;
};

// A box in world space: its centre and the three half-edge vectors, which a rotated, scaled
// (even sheared) parent chain may leave unequal and not at right angles.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfAxes[3]{};

    Bounds bounds() const;
    // True when the boxes interpenetrate; boxes that only touch (neighbouring grid cells) do
    // not overlap.
    bool Overlaps(const OrientedBox& other) const;
};

namespace LayerMask {
constexpr int kAll = ~0;
// Layer 2 ignores rays unless a mask names it.
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
}  // namespace LayerMask

class Physics {
  public:
    // Nearest hit of an enabled collider on an active object whose layer is in `layerMask`,
    // within `maxDistance`. Trigger colliders are hit too unless `hitTriggers` is false.
    // A ray that starts inside a collider does not hit it.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                        int layerMask = LayerMask::kDefaultRaycastLayers, bool hitTriggers = true);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e30f,
                                              int layerMask = LayerMask::kDefaultRaycastLayers,
                                              bool hitTriggers = true);
};

// The runtime's colliders and the trigger pairs overlapping now. Colliders join at their
// enable step and leave at their disable step; the runtime runs Step after each physics step.
class PhysicsWorld : public Service {
  public:
    // Sends the trigger notices: exits of pairs that stopped overlapping, then enters of new
    // ones. A pair is a trigger and another collider on different bodies, at least one of the
    // two with a rigid body on its object or a parent.
    void Step();

    // Constant time: a collider knows its place in the world it joined last.
    void Add(Collider& collider);
    // Ends the collider's pairs at once, sending the exit to the other side only.
    void Remove(Collider& collider);

    // Registration order; entries may be empty.
    const std::vector<Ref<Collider>>& colliders() const { return colliders_; }
    size_t pairCount() const { return pairs_.size(); }

  private:
    struct Pair {
        Ref<Collider> a, b;
        bool entered = false;
    };
    // The index of `collider` in colliders_, or npos.
    size_t Find(const Collider& collider) const;
    // Drops the empty entries once they make up half the list.
    void Sweep();

    std::vector<Ref<Collider>> colliders_;
    size_t emptied_ = 0;              // entries emptied by Remove since the last sweep
    std::map<uint64_t, Pair> pairs_;  // keyed by the two instance ids, lower first
};

}  // namespace engine
