#pragma once
// GL: lit meshes through one view. Opaque renderers are grouped by mesh and each group is one
// instanced draw (the model matrix and the material's colour, unlit flag and emission ride
// along per instance); see-through ones (material alpha below 1) follow, far to near, without
// writing depth. The main scene fogs towards the haze; model views draw without fog.

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/gl/GlMeshCache.h"
#include "engine/backend/gl/InstanceGroups.h"
#include "engine/render/Mesh.h"

namespace engine::gl {

struct MeshView {
    glm::mat4 viewProj{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool fog = true;
};

struct MeshPassStats {
    int drawCalls = 0;
    int groups = 0;
    int instances = 0;
};

class GlMeshPass {
  public:
    GlMeshPass() = default;
    ~GlMeshPass();
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;

    bool Init(std::string& error);
    GlMeshCache& cache() { return cache_; }

    // Forgets what was added (keeps the storage).
    void Begin();
    // One enabled renderer with a non-empty mesh, at its world matrix.
    void Add(const MeshRenderer& renderer, const glm::mat4& model);
    // Draws what was added; the caller sets the viewport and clears. Adds to `stats`.
    void Draw(const MeshView& view, MeshPassStats& stats);

  private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 look;  // unlit (0 or 1), emission
    };
    struct Blended {
        GpuMesh* mesh;
        Instance instance;
        float depth;
    };
    void PointInstances(size_t first) const;

    GLuint program_ = 0, instanceVbo_ = 0;
    GLint uViewProj_ = -1, uSunDir_ = -1, uSunColor_ = -1, uSkyAmbient_ = -1, uGroundAmbient_ = -1,
          uFogColor_ = -1, uEye_ = -1, uFog_ = -1;
    GlMeshCache cache_;
    InstanceGrouper grouper_;
    std::vector<Instance> opaque_;
    std::vector<uint32_t> keys_;
    std::vector<Blended> blended_;
    std::vector<Instance> upload_;
};

}  // namespace engine::gl
