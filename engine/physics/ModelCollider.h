#pragma once
// A box collider whose rays test the drawn model instead of the box: the triangles of every
// mesh renderer under its object, each where its transform puts it now (poses included), and
// the footprint it stands on, when it has one. The box still answers bounds and trigger
// overlaps, so placement and tiles see what they saw.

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
    // A flat rectangle on the object's ground plane (its position and rotation, not its scale)
    // of half extents `half` along its x and z that rays also meet: the tile a plant stands on
    // is the plant's, wherever its model leaves the grass showing. Zero: none.
    void SetFootprint(glm::vec2 half) { footprint_ = half; }
    // Where `ray` first meets a drawn triangle (either face) or the footprint within
    // `maxDistance`.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    size_t partCount() const { return parts_.size(); }

  private:
    struct Part {
        Ref<MeshRenderer> renderer;
        MeshRef mesh;  // the mesh the box below was taken from
        glm::vec3 lo{0.0f}, hi{0.0f};
    };
    // The footprint's crossing: the distance along the unit `direction`, if nearer than `best`.
    bool RaycastFootprint(const Ray& ray, const glm::vec3& direction, float& best) const;

    mutable std::vector<Part> parts_;
    glm::vec2 footprint_{0.0f};
};

// Nearest crossing of the ray (origin, direction; any length, the parameter counts in its
// units) with a triangle of `mesh`, either face, at a parameter in [0, maxT]. Writes the
// parameter and the triangle's normal (unnormalised, mesh space).
bool RaycastMeshTriangles(const Mesh& mesh, const glm::vec3& origin, const glm::vec3& direction,
                          float maxT, float& t, glm::vec3& normal);

}  // namespace engine
