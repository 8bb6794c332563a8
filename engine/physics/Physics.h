#pragma once
// Rays against box colliders, with layer masks; trigger overlap notices in the physics step.

#include <vector>

#include <glm/glm.hpp>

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
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                        int layerMask = LayerMask::kDefaultRaycastLayers, bool hitTriggers = true);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e30f,
                                              int layerMask = LayerMask::kDefaultRaycastLayers,
                                              bool hitTriggers = true);
};

}  // namespace engine
