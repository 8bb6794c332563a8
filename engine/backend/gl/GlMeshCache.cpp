/*
 * Uploads meshes on first use and hands out their GPU copies for the rest of the frame. A frame
 * runs BeginFrame, any number of Use calls, then EndFrame; the frame counter stamped on each entry
 * tells EndFrame what was asked for. Use also gives each drawable mesh a dense slot number in
 * used(), which the mesh pass takes as its grouping key. The GpuMesh pointers stay put while the
 * map grows, because an unordered_map never moves its elements, and die only when EndFrame erases
 * the entry.
 */
#include "engine/backend/gl/GlMeshCache.h"

#include <algorithm>
#include <cstddef>

#include "engine/io/Log.h"

namespace engine::gl {

GlMeshCache::~GlMeshCache() {
    for (auto& [_, g] : meshes_)
        Release(g);
}

// A zero vao marks an entry that owns no GL objects, such as a new or refused one, so releasing it
// does nothing. The names are zeroed afterwards so that a second call cannot delete them again.
void GlMeshCache::Release(GpuMesh& g) {
    if (g.vao == 0)
        return;
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteVertexArrays(1, &g.vao);
    g.vao = g.vbo = g.ibo = 0;
}

// Expects an entry that owns no GL objects, since the names are overwritten; Use calls Release
// first. The source and counts are recorded before the check, so a refused mesh still matches on
// the next Use and is not checked again.
void GlMeshCache::Upload(GpuMesh& g, const MeshRef& mesh) {
    g.source = mesh;
    g.vertexCount = mesh->vertices.size();
    g.indexSource = mesh->indices.size();
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    // The GPU would read past the vertices: such a mesh is refused, not drawn.
    const size_t vertices = mesh->vertices.size();
    g.valid = std::all_of(mesh->indices.begin(), mesh->indices.end(),
                          [vertices](uint32_t i) { return i < vertices; });
    if (!g.valid) {
        Log::Error("GL: mesh \"" + mesh->name + "\" has an index past its " +
                   std::to_string(vertices) + " vertices; it is not drawn");
        return;
    }
    // A count of 8 draws 6 indices; the buffer still receives all 8.
    g.indexCount -= g.indexCount % 3;  // whole triangles only
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to happen while the array is bound; draws
    // then need only the vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    // Enabled and set to advance once per instance here, but given no buffer:
    // GlMeshPass::PointInstances supplies that before each draw.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

void GlMeshCache::BeginFrame() {
    ++frame_;
    used_.clear();
}

GpuMesh* GlMeshCache::Use(const MeshRef& mesh) {
    // A mesh not seen before gets a default entry, whose empty source counts as expired and so
    // leads to an upload.
    GpuMesh& g = meshes_[mesh.get()];
    // Neither pointer ordering before the other means both share one owner, which tells the same
    // mesh from a new one at a reused address. The counts catch a mesh that grew or shrank in
    // place.
    const bool same = !g.source.expired() && !g.source.owner_before(mesh) &&
                      !mesh.owner_before(g.source) && g.vertexCount == mesh->vertices.size() &&
                      g.indexSource == mesh->indices.size();
    if (!same) {
        Release(g);
        Upload(g, mesh);
    }
    if (!g.valid) {
        g.lastUsed = frame_;  // kept while asked for, so it is refused (and logged) once
        return nullptr;
    }
    // Only the first use in a frame takes a slot: the third distinct mesh gets slot 2 and keeps it
    // however often it is used again.
    if (g.lastUsed != frame_) {
        g.lastUsed = frame_;
        g.slot = static_cast<uint32_t>(used_.size());
        used_.push_back(&g);
    }
    return &g;
}

void GlMeshCache::EndFrame() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        GpuMesh& g = it->second;
        const bool unused = g.lastUsed != frame_;
        // An entry used this frame always stays, so pointers in used() remain valid. Otherwise, at
        // frame 1000 a living mesh last used in frame 400 stays (600 is not above the limit) and
        // one from frame 399 goes.
        if (unused && (g.source.expired() || frame_ - g.lastUsed > kIdleFrames)) {
            Release(g);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
