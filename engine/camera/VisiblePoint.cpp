/*
 * Finds a screen point whose pick ray reaches a given collider before anything else in the mask.
 * It tries the caller's point, then a grid over the screen bounds of the collider's box, nearest
 * first. The first grid pass demands clearance around the point, the second accepts a bare hit.
 */
#include "engine/camera/VisiblePoint.h"

#include <algorithm>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

// The ray at `p` meets `collider` first among the colliders of `mask`.
bool TapTakes(const Camera& cam, glm::vec2 p, const Collider& collider, int mask) {
    // The far edges are exclusive: x equal to the width is already off the screen.
    if (p.x < 0.0f || p.y < 0.0f || p.x >= Screen::width() || p.y >= Screen::height())
        return false;
    RaycastHit hit;
    return Physics::Raycast(cam.ScreenPointToRay({p, 0.0f}), hit, 1e30f, mask) &&
           hit.collider == &collider;
}

}  // namespace

std::optional<glm::vec2> VisibleScreenPoint(const Camera& cam, const Collider& collider, int mask,
                                            glm::vec2 near) {
    constexpr float kMargin = 2.0f;
    auto solid = [&](glm::vec2 p) {
        return TapTakes(cam, p, collider, mask) &&
               TapTakes(cam, p + glm::vec2(kMargin, 0), collider, mask) &&
               TapTakes(cam, p - glm::vec2(kMargin, 0), collider, mask) &&
               TapTakes(cam, p + glm::vec2(0, kMargin), collider, mask) &&
               TapTakes(cam, p - glm::vec2(0, kMargin), collider, mask);
    };
    if (solid(near))
        return near;
    const OrientedBox box = collider.worldBox();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of `corner` picks the sign along one axis: corner 5 (binary 101) adds axes 0
        // and 2 and subtracts axis 1.
        glm::vec3 p = box.center;
        for (int i = 0; i < 3; ++i)
            p += box.halfAxes[i] * ((corner >> i) & 1 ? 1.0f : -1.0f);
        const glm::vec3 s = cam.WorldToScreenPoint(p);
        lo = glm::min(lo, glm::vec2(s));
        hi = glm::max(hi, glm::vec2(s));
    }
    constexpr int kSteps = 16;
    std::vector<glm::vec2> grid;
    for (int y = 0; y <= kSteps; ++y)
        for (int x = 0; x <= kSteps; ++x)
            grid.push_back(lo + (hi - lo) * glm::vec2(x, y) / static_cast<float>(kSteps));
    // Sorted by squared distance, so the first match is the nearest; equal distances keep grid
    // order.
    std::stable_sort(grid.begin(), grid.end(), [&](glm::vec2 a, glm::vec2 b) {
        return glm::dot(a - near, a - near) < glm::dot(b - near, b - near);
    });
    for (glm::vec2 p : grid)
        if (solid(p))
            return p;
    // Reached when the visible part is too thin for the margin at every grid point.
    for (glm::vec2 p : grid)
        if (TapTakes(cam, p, collider, mask))
            return p;
    return std::nullopt;
}

}  // namespace engine
