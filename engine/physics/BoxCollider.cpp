#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent())
        if (auto* body = t->gameObject().GetComponent<Rigidbody>())
            return body;
    return nullptr;
}

void Collider::OnEnable() {
    if (Runtime* r = Runtime::TryCurrent())
        r->GetService<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (Runtime* r = Runtime::TryCurrent())
        if (auto* physics = r->FindService<PhysicsWorld>())
            physics->Remove(*this);
}

OrientedBox BoxCollider::worldBox() const {
    glm::mat4 toWorld = transform().localToWorldMatrix();
    OrientedBox box;
    box.center = glm::vec3(toWorld * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i)
        box.halfAxes[i] = glm::vec3(toWorld[i]) * (size[i] * 0.5f);
    return box;
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !(maxDistance >= 0.0f))
        return false;
    glm::vec3 direction = ray.direction / length;

    // In the object's local frame the box is axis-aligned. The frame is affine, so the ray's
    // parameter there is still the world distance.
    glm::mat4 toWorld = transform().localToWorldMatrix();
    // Most colliders are nowhere near the ray: a sphere around the box rules them out before
    // the inverse is needed.
    glm::vec3 middle = glm::vec3(toWorld * glm::vec4(center, 1.0f));
    glm::vec3 half = glm::abs(size) * 0.5f;
    float radius = glm::length(glm::vec3(toWorld[0]) * half.x) +
                   glm::length(glm::vec3(toWorld[1]) * half.y) +
                   glm::length(glm::vec3(toWorld[2]) * half.z);
    glm::vec3 toMiddle = middle - ray.origin;
    float along = glm::dot(toMiddle, direction);
    float slack = radius * 1e-4f + 1e-4f;
    if (along < -radius - slack || along > maxDistance + radius + slack ||
        glm::length(toMiddle - direction * along) > radius + slack)
        return false;
    if (glm::determinant(glm::mat3(toWorld)) == 0.0f)
        return false;  // scaled flat to nothing
    glm::mat4 toLocal = glm::inverse(toWorld);
    glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    glm::vec3 dir = glm::mat3(toLocal) * direction;
    glm::vec3 lo = glm::min(center - size * 0.5f, center + size * 0.5f);
    glm::vec3 hi = glm::max(center - size * 0.5f, center + size * 0.5f);

    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSide = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (dir[i] == 0.0f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (origin[i] < lo[i] || origin[i] > hi[i])
                return false;
            continue;
        }
        float t0 = (lo[i] - origin[i]) / dir[i];
        float t1 = (hi[i] - origin[i]) / dir[i];
        float side = -1.0f;  // entering through the low face
        if (dir[i] < 0.0f) {
            std::swap(t0, t1);
            side = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
            enterSide = side;
        }
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    if (enterAxis < 0 || enter < 0.0f || enter > maxDistance)
        return false;

    glm::vec3 localNormal{0.0f};
    localNormal[enterAxis] = enterSide;
    // Normals map by the inverse transpose, which keeps them square to scaled faces.
    hit.normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
    hit.distance = enter;
    hit.point = ray.origin + direction * enter;
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

}  // namespace engine
