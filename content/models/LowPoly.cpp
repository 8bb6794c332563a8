/*
 * Collects coloured triangles into one vertex list and one index list, then moves both into a
 * mesh. Solids send their faces through Triangle, which turns them away from an interior point,
 * while flat surfaces use Facing, which turns them towards a given direction. Shapes can therefore
 * list corners in either winding. The order of calls matters: a face's shade depends on how many
 * faces came before it, and Scale and the extents cover only what has been added so far.
 */
#include "content/models/LowPoly.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

namespace content {

namespace {
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Point k of a ring around the y axis. With 4 sides, k = 1 lies at (0, y, radius), and k = sides
// comes back to the start, which closes the ring.
glm::vec3 Ring(float radius, float y, int k, int sides) {
    const float a =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(sides);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A well-mixed hash of the face index, mapped to [-1, 1].
float FaceNoise(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    // The low 16 bits run from 0 to 65535, so the quotient runs from 0 to 2 and the result from -1
    // to 1.
    return static_cast<float>(n & 0xFFFFu) / 32767.5f - 1.0f;
}
}  // namespace

// The matrices multiply on the right, so a point is scaled first, then turned about z, x and y,
// and moved last. With at = (0, 1, 0) and scale 2, the point (0, 1, 0) lands at (0, 3, 0).
glm::mat4 Place(const glm::vec3& at, const glm::vec3& scale, const glm::vec3& eulerDegrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(eulerDegrees.y), {0, 1, 0});
    m = glm::rotate(m, glm::radians(eulerDegrees.x), {1, 0, 0});
    m = glm::rotate(m, glm::radians(eulerDegrees.z), {0, 0, 1});
    return glm::scale(m, scale);
}

// Returns 4 * (segments + 1) points, as each arc includes both its ends; the straight sides are
// the gaps between arcs. `segments` must be at least 1, since it divides, and `radius` no more
// than the smaller half, or the corner centres cross over.
std::vector<glm::vec2> RoundedRectGrown(glm::vec2 half, float radius, int segments, float by) {
    std::vector<glm::vec2> out;
    const float r = radius + by;
    // The centres ignore `by`, so only the arcs grow. For half (2, 1), radius 0.5 and by 0.25, the
    // centre is at x = 1.5, the arc radius is 0.75 and the outline reaches x = 2.25.
    const glm::vec2 inner = half - glm::vec2(radius);
    // Corners counter-clockwise from +x +z, each a quarter circle.
    const glm::vec2 centres[4] = {
        {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= segments; ++k) {
            const float a = std::numbers::pi_v<float> * 0.5f *
                            (static_cast<float>(c) + static_cast<float>(k) / segments);
            out.push_back(centres[c] + r * glm::vec2(std::cos(a), std::sin(a)));
        }
    return out;
}

// Has the same point count and order as a grown outline with equal `segments`, so Band can pair
// the two by index.
std::vector<glm::vec2> RoundedRect(glm::vec2 half, float radius, int segments) {
    return RoundedRectGrown(half, radius, segments, 0.0f);
}

glm::vec4 LowPolyBuilder::Jittered(const glm::vec4& color) const {
    if (jitter_ <= 0.0f)
        return color;
    // The number of faces stored so far serves as the next face's number, so this must run before
    // that face's indices are added. An amount of 0.06 gives factors from 0.94 to 1.06.
    const float k = 1.0f + jitter_ * FaceNoise(static_cast<uint32_t>(indices_.size() / 3));
    return {glm::clamp(glm::vec3(color) * k, 0.0f, 1.0f), color.a};
}

void LowPolyBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside,
                              const glm::vec4& color) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The cross product's length is twice the face's area. Stopping here also avoids dividing by
    // zero below, and a skipped face does not use up a shade number.
    if (len < 1e-6f)
        return;
    n /= len;
    // A negative dot product means the normal points from the face's centre towards `inside`.
    // Swapping two corners reverses the winding, so the normal is negated to match.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    const glm::vec4 shade = Jittered(color);
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (const glm::vec3& p : {a, b, c})
        vertices_.push_back({p, n, shade});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void LowPolyBuilder::Facing(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& up,
                            glm::vec4 ca, glm::vec4 cb, glm::vec4 cc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-6f)
        return;
    n /= len;
    if (glm::dot(n, up) < 0.0f) {
        std::swap(b, c);
        // The colours must move with their corners, or a blend would run the wrong way on flipped
        // faces.
        std::swap(cb, cc);
        n = -n;
    }
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({a, n, ca});
    vertices_.push_back({b, n, cb});
    vertices_.push_back({c, n, cc});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

// Corners are placed before the faces are built, so normals stay right under uneven scale. Each
// side adds up to four triangles, 24 for 6 sides. With r1 = 0 the top corners coincide and
// Triangle drops two per side, leaving 12.
void LowPolyBuilder::Frustum(const glm::mat4& place, int sides, float r0, float r1, float height,
                             const glm::vec4& color) {
    const glm::vec3 inside = Apply(place, {0.0f, height * 0.4f, 0.0f});
    const glm::vec3 bottomCentre = Apply(place, {0.0f, 0.0f, 0.0f});
    const glm::vec3 topCentre = Apply(place, {0.0f, height, 0.0f});
    for (int k = 0; k < sides; ++k) {
        const glm::vec3 b0 = Apply(place, Ring(r0, 0.0f, k, sides));
        const glm::vec3 b1 = Apply(place, Ring(r0, 0.0f, k + 1, sides));
        const glm::vec3 t0 = Apply(place, Ring(r1, height, k, sides));
        const glm::vec3 t1 = Apply(place, Ring(r1, height, k + 1, sides));
        Triangle(b0, b1, t1, inside, color);
        Triangle(b0, t1, t0, inside, color);
        Triangle(bottomCentre, b0, b1, inside, color);
        Triangle(topCentre, t0, t1, inside, color);
    }
}

// Ring 0 is the top pole and ring `rings` the bottom one. Six segments and three rings try 36
// triangles, of which 24 remain at unit scale. The sine at the bottom pole is not exactly zero in
// floating point, so it is the area limit in Triangle that removes the slivers there.
void LowPolyBuilder::Blob(const glm::mat4& place, int segments, int rings, const glm::vec4& color) {
    const glm::vec3 inside = Apply(place, glm::vec3(0.0f));
    auto point = [&](int ring, int seg) {
        const float lat =
            std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        // Odd rings turn half a segment so the facets interlock instead of forming columns.
        const float lon = 2.0f * std::numbers::pi_v<float> *
                          (static_cast<float>(seg) + 0.5f * static_cast<float>(ring % 2)) /
                          static_cast<float>(segments);
        return Apply(place,
                     {std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)});
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = point(r, s), b = point(r, s + 1);
            const glm::vec3 c = point(r + 1, s), d = point(r + 1, s + 1);
            Triangle(a, b, d, inside, color);  // pole rows lose one of these as degenerate
            Triangle(a, d, c, inside, color);
        }
}

void LowPolyBuilder::Box(const glm::mat4& place, const glm::vec4& color) {
    const glm::vec3 inside = Apply(place, glm::vec3(0.0f));
    auto corner = [&](int i) {
        // Corner 5 has bits 0 and 2 set, so it is (0.5, -0.5, 0.5) before placement.
        return Apply(place, {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    };
    // Each face as two triangles over corner indices (bit 0: x, bit 1: y, bit 2: z).
    constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        // Each row walks around its face, making f[0] and f[2] opposite corners. Both triangles
        // share that diagonal, and a row in another order would fold the face.
        Triangle(corner(f[0]), corner(f[1]), corner(f[2]), inside, color);
        Triangle(corner(f[0]), corner(f[2]), corner(f[3]), inside, color);
    }
}

// `top` must lie above `bottom`, or the top face would turn downwards. No bottom face is made, so
// the underside is open.
void LowPolyBuilder::Slab(const std::vector<glm::vec2>& outline, float bottom, float top,
                          const glm::vec4& topColor, const glm::vec4& sideColor) {
    // Also keeps the average below from dividing by zero.
    if (outline.size() < 3)
        return;
    glm::vec2 mid(0.0f);
    for (const glm::vec2& p : outline)
        mid += p;
    mid /= static_cast<float>(outline.size());
    const glm::vec3 inside(mid.x, (bottom + top) * 0.5f, mid.y);
    const glm::vec3 topCentre(mid.x, top, mid.y);
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        const glm::vec3 p0(p.x, bottom, p.y), q0(q.x, bottom, q.y);
        const glm::vec3 p1(p.x, top, p.y), q1(q.x, top, q.y);
        Triangle(topCentre, p1, q1, inside, topColor);
        Triangle(p0, q0, q1, inside, sideColor);
        Triangle(p0, q1, p1, inside, sideColor);
    }
}

void LowPolyBuilder::Band(const std::vector<glm::vec2>& inner, const std::vector<glm::vec2>& outer,
                          float yInner, float yOuter, const glm::vec4& innerColor,
                          const glm::vec4& outerColor) {
    // Surplus points in the longer outline are ignored, and if either is empty the loop never
    // runs.
    const size_t n = std::min(inner.size(), outer.size());
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const glm::vec3 a(inner[i].x, yInner, inner[i].y), b(inner[j].x, yInner, inner[j].y);
        const glm::vec3 c(outer[i].x, yOuter, outer[i].y), d(outer[j].x, yOuter, outer[j].y);
        // Both triangles have the same colours at a and d, so the blend meets along their shared
        // diagonal.
        Facing(a, b, d, up, innerColor, innerColor, outerColor);
        Facing(a, d, c, up, innerColor, outerColor, outerColor);
    }
}

void LowPolyBuilder::Tile(glm::vec2 from, glm::vec2 to, float y, const glm::vec4& color) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 a(from.x, y, from.y), b(to.x, y, from.y), c(to.x, y, to.y), d(from.x, y, to.y);
    // Taken once for both triangles; asking again after the first would give the second half
    // another shade.
    const glm::vec4 shade = Jittered(color);
    Facing(a, b, c, up, shade, shade, shade);
    Facing(a, c, d, up, shade, shade, shade);
}

// Positive factors keep the winding valid. With factor (1, 2, 1), a normal of (0.71, 0.71, 0)
// becomes about (0.89, 0.45, 0).
void LowPolyBuilder::Scale(const glm::vec3& factor) {
    for (engine::Vertex& v : vertices_) {
        v.position *= factor;
        // Normals scale by the inverse so they stay square to their stretched faces.
        v.normal = glm::normalize(v.normal / factor);
    }
}

glm::vec3 LowPolyBuilder::ExtentMin() const {
    if (vertices_.empty())
        return glm::vec3(0.0f);
    // Starting from a real vertex rather than zero gives the true minimum for a model that lies
    // wholly above the origin.
    glm::vec3 lo = vertices_.front().position;
    for (const engine::Vertex& v : vertices_)
        lo = glm::min(lo, v.position);
    return lo;
}

glm::vec3 LowPolyBuilder::ExtentMax() const {
    if (vertices_.empty())
        return glm::vec3(0.0f);
    glm::vec3 hi = vertices_.front().position;
    for (const engine::Vertex& v : vertices_)
        hi = glm::max(hi, v.position);
    return hi;
}

engine::MeshRef LowPolyBuilder::Build(std::string name) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->vertices = std::move(vertices_);
    mesh->indices = std::move(indices_);
    // Moved-from vectors have no guaranteed content, so clearing makes the builder empty for
    // reuse. Face numbering restarts at zero, while the jitter amount stays set.
    vertices_.clear();
    indices_.clear();
    return mesh;
}

engine::GameObject& AddModel(engine::GameObject& parent, const std::string& name,
                             engine::MeshRef mesh) {
    engine::GameObject& go = parent.world().CreateObject(name, &parent.transform());
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.material = std::make_shared<engine::Material>();
    renderer.material->name = name;
    renderer.mesh = std::move(mesh);
    return go;
}

}  // namespace content
