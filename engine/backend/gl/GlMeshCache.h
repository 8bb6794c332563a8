#pragma once
// GL: meshes on the GPU, made on first use and kept while they are drawn. An entry is keyed by
// the mesh's address and remembers the mesh itself (weakly), so a new mesh at a reused address
// is uploaded afresh; entries whose mesh is gone, or that no frame drew for kIdleFrames, leave.
// Each vertex array also reads per-instance attributes 3..8, from a buffer the drawing pass
// points them at before each draw.

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine::gl {

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;  // drawn: whole triangles
    size_t indexSource = 0;  // the mesh's index count when uploaded
    size_t vertexCount = 0;
    bool valid = false;       // every index names a vertex; others are never drawn
    long long lastUsed = -1;  // frame
    uint32_t slot = 0;        // index in used() during lastUsed
};

class GlMeshCache {
  public:
    static constexpr long long kIdleFrames = 600;

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    void BeginFrame();
    // The GPU copy of `mesh` (non-empty), uploaded when new or changed and numbered in
    // used(); nullptr for a mesh with an index past its vertices (logged once).
    GpuMesh* Use(const MeshRef& mesh);
    const std::vector<GpuMesh*>& used() const { return used_; }
    // Drops the entries whose mesh is gone or idle.
    void EndFrame();
    size_t size() const { return meshes_.size(); }

  private:
    static void Release(GpuMesh& g);
    static void Upload(GpuMesh& g, const MeshRef& mesh);

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<GpuMesh*> used_;
    long long frame_ = 0;
};

}  // namespace engine::gl
