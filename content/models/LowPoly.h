#pragma once
// Flat-shaded low-poly solids for the authored world and the plant models. Every triangle gets
// its own three vertices so faces read as facets under light.
//
//   content::LowPolyBuilder b;
//   b.Frustum(Place({0, 0, 0}), 6, 0.3f, 0.2f, 1.5f, kBark);
//   b.Blob(Place({0, 2, 0}, {1.2f, 1.0f, 1.2f}), 6, 3, kLeaves);
//   engine::MeshRef mesh = b.Build("Oak_0");

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace content {

// Placement of one part: translate, then rotate (Euler degrees), then scale.
glm::mat4 Place(const glm::vec3& at, const glm::vec3& scale = glm::vec3(1.0f),
                const glm::vec3& eulerDegrees = glm::vec3(0.0f));

// A rounded rectangle in the x-z plane around the origin, counter-clockwise seen from above:
// `segments` points per quarter-circle corner.
std::vector<glm::vec2> RoundedRect(glm::vec2 half, float radius, int segments);
// The same outline grown outwards by `by` (the corners' radius grows with it).
std::vector<glm::vec2> RoundedRectGrown(glm::vec2 half, float radius, int segments, float by);

class LowPolyBuilder {
  public:
    // A ring-sided solid standing on y = 0: bottom radius r0, top radius r1 (0: a cone).
    void Frustum(const glm::mat4& place, int sides, float r0, float r1, float height,
                 const glm::vec4& color);
    // A faceted ellipsoid around the origin (scale it with `place`).
    void Blob(const glm::mat4& place, int segments, int rings, const glm::vec4& color);
    // A unit cube centred on the origin.
    void Box(const glm::mat4& place, const glm::vec4& color);
    // A convex outline (x-z) extruded from y = bottom up to y = top, with its top face and
    // sides; the top is `topColor`, the sides `sideColor`.
    void Slab(const std::vector<glm::vec2>& outline, float bottom, float top,
              const glm::vec4& topColor, const glm::vec4& sideColor);
    // A flat band facing up between two outlines of as many points (inner, outer), at heights
    // yInner and yOuter; colours blend smoothly across it (alpha too), so it can fade out.
    void Band(const std::vector<glm::vec2>& inner, const std::vector<glm::vec2>& outer,
              float yInner, float yOuter, const glm::vec4& innerColor, const glm::vec4& outerColor);
    // A flat quad facing up at height y, from (x0, z0) to (x1, z1).
    void Tile(glm::vec2 from, glm::vec2 to, float y, const glm::vec4& color);

    // Each face's colour is brightened or darkened by up to this fraction, the same for the
    // same face every run: facets read apart even where the light falls alike.
    void SetShadeJitter(float amount) { jitter_ = amount; }

    // Scales everything added so far about the origin, each factor positive; normals follow,
    // so a model can be stretched after it is assembled.
    void Scale(const glm::vec3& factor);
    // Corners of the box around everything added so far (both zero while empty).
    glm::vec3 ExtentMin() const;
    glm::vec3 ExtentMax() const;

    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
    engine::MeshRef Build(std::string name);

  private:
    // Winds the face so its normal points away from `inside`; degenerate faces are skipped.
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside,
                  const glm::vec4& color);
    // Winds the face so its normal points along `up`, with a colour per corner.
    void Facing(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& up, glm::vec4 ca,
                glm::vec4 cb, glm::vec4 cc);
    glm::vec4 Jittered(const glm::vec4& color) const;

    std::vector<engine::Vertex> vertices_;
    std::vector<uint32_t> indices_;
    float jitter_ = 0.0f;
};

// A child of `parent` showing `mesh` with a fresh material of its own.
engine::GameObject& AddModel(engine::GameObject& parent, const std::string& name,
                             engine::MeshRef mesh);

}  // namespace content
