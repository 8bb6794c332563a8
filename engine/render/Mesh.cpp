/*
 * Measures a mesh's local box by scanning its vertices afresh on each call; the indices play no
 * part, and a mesh without vertices gives a zero box.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
std::pair<glm::vec3, glm::vec3> Extent(const std::vector<Vertex>& vertices) {
    if (vertices.empty())
        return {glm::vec3(0.0f), glm::vec3(0.0f)};
    // lowest() rather than min(), which is the smallest positive float and would break
    // all-negative coordinates.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo, hi};
}
}  // namespace

glm::vec3 Mesh::BoundsCenter() const {
    auto [lo, hi] = Extent(vertices);
    return (lo + hi) * 0.5f;
}

glm::vec3 Mesh::BoundsSize() const {
    auto [lo, hi] = Extent(vertices);
    return hi - lo;
}

}  // namespace engine
