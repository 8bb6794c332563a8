#pragma once
// A box collider whose rays test the drawn model instead of the box: the triangles of every
// mesh renderer under its object, each where its transform puts it now (poses included). The
// box still answers bounds and trigger overlaps, so placement and tiles see what they saw.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"

namespace engine {

class ModelCollider : public BoxCollider {
  public:
    // Takes the mesh renderers under the object (inactive ones too: they count once shown).
    // Call again after the model's renderers change.
    void GatherModel();
    // Where `ray` first meets a drawn triangle (either face) within `maxDistance`.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    size_t partCount() const { return parts_.size(); }

  private:
    struct Part {
        Ref<MeshRenderer> renderer;
        MeshRef mesh;  // the mesh the box below was taken from
        glm::vec3 lo{0.0f}, hi{0.0f};
    };
    mutable std::vector<Part> parts_;
};

// Nearest crossing of the ray (origin, direction; any length, the parameter counts in its
// units) with a triangle of `mesh`, either face, at a parameter in [0, maxT]. Writes the
// parameter and the triangle's normal (unnormalised, mesh space).
bool RaycastMeshTriangles(const Mesh& mesh, const glm::vec3& origin, const glm::vec3& direction,
                          float maxT, float& t, glm::vec3& normal);

}  // namespace engine
