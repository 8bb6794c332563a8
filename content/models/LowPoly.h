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

class LowPolyBuilder {
  public:
    // A ring-sided solid standing on y = 0: bottom radius r0, top radius r1 (0: a cone).
    void Frustum(const glm::mat4& place, int sides, float r0, float r1, float height,
                 const glm::vec4& color);
    // A faceted ellipsoid around the origin (scale it with `place`).
    void Blob(const glm::mat4& place, int segments, int rings, const glm::vec4& color);
    // A unit cube centred on the origin.
    void Box(const glm::mat4& place, const glm::vec4& color);

    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
    engine::MeshRef Build(std::string name);

  private:
    // Winds the face so its normal points away from `inside`; degenerate faces are skipped.
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside,
                  const glm::vec4& color);

    std::vector<engine::Vertex> vertices_;
    std::vector<uint32_t> indices_;
};

// A child of `parent` showing `mesh` with a fresh material of its own.
engine::GameObject& AddModel(engine::GameObject& parent, const std::string& name,
                             engine::MeshRef mesh);

}  // namespace content
