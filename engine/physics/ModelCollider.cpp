/*
 * Casts rays at the triangles a model draws and at a flat rectangle on its object's origin,
 * keeping the nearest crossing. GatherModel has to run first to fill `parts_`; until then only the
 * footprint can be hit. Raycast makes the direction unit length once, then hands one shrinking
 * limit, `best`, to the footprint, the part boxes and the triangles in turn. Each part's box is
 * cached, so the const Raycast also writes to `parts_`.
 */
#include "engine/physics/ModelCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Entry and exit parameters of the ray through the box, or false when it misses in [0, maxT].
bool ThroughBox(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& origin,
                const glm::vec3& direction, float maxT) {
    // Starting at 0 rather than minus infinity lets a ray that begins inside the box pass, which
    // matters because triangles may still lie ahead of it. With faces at 2 and 4, origin 0 and
    // direction 0.5, the crossings are 4 and 8; a `maxT` of 3 caps the exit at 3, so the box is
    // missed.
    float enter = 0.0f, exit = maxT;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0.0f) {
            if (origin[i] < lo[i] || origin[i] > hi[i])
                return false;
            continue;
        }
        float t0 = (lo[i] - origin[i]) / direction[i];
        float t1 = (hi[i] - origin[i]) / direction[i];
        // A negative direction component reaches the high face first.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    return true;
}

}  // namespace

bool RaycastMeshTriangles(const Mesh& mesh, const glm::vec3& origin, const glm::vec3& direction,
                          float maxT, float& t, glm::vec3& normal) {
    const std::vector<Vertex>& v = mesh.vertices;
    const std::vector<uint32_t>& idx = mesh.indices;
    bool found = false;
    float best = maxT;
    // Comparing `i + 2` drops an incomplete last triple and copes with an empty list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size())
            continue;
        const glm::vec3& a = v[idx[i]].position;
        const glm::vec3 e1 = v[idx[i + 1]].position - a;
        const glm::vec3 e2 = v[idx[i + 2]].position - a;
        // Moller-Trumbore, both faces: the renderer draws both.
        const glm::vec3 p = glm::cross(direction, e2);
        const float det = glm::dot(e1, p);
        // A determinant near zero means the ray runs along the triangle's plane or the triangle
        // has no area. Its sign is left untested, so both faces count.
        if (std::abs(det) < 1e-12f)
            continue;
        const float inv = 1.0f / det;
        const glm::vec3 s = origin - a;
        // `u` and `w` weigh the edges `e1` and `e2`; weights of 0.7 and 0.4 add up to 1.1, which
        // is outside the triangle.
        const float u = glm::dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f)
            continue;
        const glm::vec3 q = glm::cross(s, e1);
        const float w = glm::dot(direction, q) * inv;
        if (w < 0.0f || u + w > 1.0f)
            continue;
        const float at = glm::dot(e2, q) * inv;
        // An equal distance is accepted, so a crossing exactly at `maxT` counts and the later of
        // two tied triangles wins.
        if (at < 0.0f || at > best)
            continue;
        best = at;
        normal = glm::cross(e1, e2);
        found = true;
    }
    if (found)
        t = best;
    return found;
}

void ModelCollider::GatherModel() {
    std::vector<MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    parts_.clear();
    // The null mesh makes the first cast that reaches this part measure its box.
    for (MeshRenderer* r : renderers)
        parts_.push_back(Part{Ref<MeshRenderer>(r), nullptr, glm::vec3(0.0f), glm::vec3(0.0f)});
}

bool ModelCollider::RaycastFootprint(const Ray& ray, const glm::vec3& direction,
                                     float& best) const {
    if (!(footprint_.x > 0.0f && footprint_.y > 0.0f))
        return false;
    // Scale is not undone, so the half extents are world lengths and `t` stays a world distance.
    const glm::quat turn = glm::inverse(transform().rotation());
    const glm::vec3 origin = turn * (ray.origin - transform().position());
    const glm::vec3 dir = turn * direction;
    if (std::abs(dir.y) < 1e-9f)
        return false;
    // The footprint lies at local y = 0: from a height of 3 with `dir.y` of -0.6, `t` is 5.
    const float t = -origin.y / dir.y;
    if (!(t >= 0.0f && t <= best))
        return false;
    const glm::vec3 at = origin + dir * t;
    if (std::abs(at.x) > footprint_.x || std::abs(at.z) > footprint_.y)
        return false;
    best = t;
    return true;
}

bool ModelCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !(maxDistance >= 0.0f))
        return false;
    const glm::vec3 direction = ray.direction / length;
    float best = maxDistance;
    bool found = RaycastFootprint(ray, direction, best);
    glm::vec3 bestNormal{0.0f};
    if (found) {
        bestNormal = transform().up();
        if (glm::dot(bestNormal, direction) > 0.0f)
            bestNormal = -bestNormal;
    }
    for (Part& part : parts_) {
        const MeshRenderer* r = part.renderer.get();
        if (r == nullptr || !r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty())
            continue;
        // The box is measured again only when the renderer holds a different mesh.
        if (part.mesh != r->mesh) {
            part.mesh = r->mesh;
            part.lo = glm::vec3(std::numeric_limits<float>::max());
            part.hi = glm::vec3(std::numeric_limits<float>::lowest());
            for (const Vertex& v : part.mesh->vertices) {
                part.lo = glm::min(part.lo, v.position);
                part.hi = glm::max(part.hi, v.position);
            }
        }
        const glm::mat4 toWorld = r->transform().localToWorldMatrix();
        if (glm::determinant(glm::mat3(toWorld)) == 0.0f)
            continue;  // scaled flat: nothing is drawn
        // In the mesh's frame the ray's parameter is still the world distance (affine map,
        // direction left unnormalised).
        const glm::mat4 toLocal = glm::inverse(toWorld);
        const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
        const glm::vec3 dir = glm::mat3(toLocal) * direction;
        // Passing `best` skips meshes whose box starts beyond the nearest hit so far.
        if (!ThroughBox(part.lo, part.hi, origin, dir, best))
            continue;
        float t = 0.0f;
        glm::vec3 n{0.0f};
        if (!RaycastMeshTriangles(*part.mesh, origin, dir, best, t, n))
            continue;
        best = t;
        // Normals map by the inverse transpose; turned to face the ray.
        glm::vec3 world = glm::transpose(glm::mat3(toLocal)) * n;
        if (glm::dot(world, direction) > 0.0f)
            world = -world;
        bestNormal = world;
        found = true;
    }
    if (!found)
        return false;
    // The inverse transpose does not keep length, so the normal is made unit length here, for the
    // winning hit only.
    const float nl = glm::length(bestNormal);
    hit.normal = nl > 0.0f ? bestNormal / nl : -direction;
    hit.distance = best;
    hit.point = ray.origin + direction * best;
    hit.collider = const_cast<ModelCollider*>(this);
    return true;
}

}  // namespace engine
