/*
 * Collects renderers and draws them through one view with as few calls as the grouping allows.
 * Begin empties the lists, Add sorts each renderer into the opaque or the see-through list, and
 * Draw puts all instance data into a single buffer, opaque groups first and the sorted see-through
 * ones behind them. Opaque keys are slots in the cache's used() list, so the cache must not begin
 * or end a frame between Add and Draw. One pass can serve several views in a frame by repeating
 * Begin, Add and Draw.
 */
#include "engine/backend/gl/GlMeshPass.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlLook.h"
#include "engine/backend/gl/GlProgram.h"

namespace engine::gl {

namespace {

// Locations 0 to 2 must match the layout set in GlMeshCache::Upload, and 3 to 8 the one in
// PointInstances. The model matrix arrives as four columns because an attribute holds at most a
// vec4.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec4 aLook;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vLook;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPos, 1.0);
    // The cofactors turn normals like the inverse transpose, up to a scale that normalize
    // drops; a mirroring matrix flips them back.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cof[0]);
    vNormal = cof * aNormal * (det < 0.0 ? -1.0 : 1.0);
    vWorld = world.xyz;
    vColor = aColor * aTint;
    vLook = aLook.xy;
    gl_Position = uViewProj * world;
}
)";

// A normal pointing straight up takes the sky ambient alone, a level one half sky and half ground.
// Unlit (vLook.x of 1) replaces the lighting with plain white, while emission is added to the
// light and so is tinted by the surface colour. Fog at distance 195, midway between 70 and 320, is
// 0.5 * 0.85 = 0.425.
const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vLook;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec3 uEye;
uniform vec3 uFog;  // start, end, max
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = mix(ambient + uSunColor * sun, vec3(1.0), vLook.x);
    vec3 rgb = vColor.rgb * (lit + vLook.y);
    float fog = smoothstep(uFog.x, uFog.y, distance(uEye, vWorld)) * uFog.z;
    oColor = vec4(mix(rgb, uFogColor, fog), vColor.a);
}
)";

}  // namespace

// Deleting GL objects needs the context to be current still; the cache member releases its meshes
// after this body.
GlMeshPass::~GlMeshPass() {
    if (program_)
        glDeleteProgram(program_);
    if (instanceVbo_)
        glDeleteBuffers(1, &instanceVbo_);
}

// Run once, with a current context, before the first Draw. On failure LinkProgram has already
// filled `error`, and no instance buffer is made.
bool GlMeshPass::Init(std::string& error) {
    program_ = LinkProgram("mesh", kVertex, kFragment, error);
    if (program_ == 0)
        return false;
    auto loc = [&](const char* name) { return glGetUniformLocation(program_, name); };
    uViewProj_ = loc("uViewProj");
    uSunDir_ = loc("uSunDir");
    uSunColor_ = loc("uSunColor");
    uSkyAmbient_ = loc("uSkyAmbient");
    uGroundAmbient_ = loc("uGroundAmbient");
    uFogColor_ = loc("uFogColor");
    uEye_ = loc("uEye");
    uFog_ = loc("uFog");
    glGenBuffers(1, &instanceVbo_);
    return true;
}

void GlMeshPass::Begin() {
    opaque_.clear();
    keys_.clear();
    blended_.clear();
}

// Only the material's alpha picks the list; transparent vertex colours alone leave a renderer
// among the opaque ones. Without a material the mesh is lit, white and not emissive.
void GlMeshPass::Add(const MeshRenderer& renderer, const glm::mat4& model) {
    const Material* m = renderer.material.get();
    Instance instance{model,
                      m ? m->color : glm::vec4(1.0f),
                      {m && m->unlit ? 1.0f : 0.0f, m ? m->emission : 0.0f, 0.0f, 0.0f}};
    GpuMesh* mesh = cache_.Use(renderer.mesh);
    // Besides refused meshes this drops one whose indices do not make a whole triangle, such as a
    // mesh with two.
    if (mesh == nullptr || mesh->indexCount == 0)
        return;
    // The margin below 1 keeps an alpha that is off by rounding in the cheaper, grouped opaque
    // path.
    if (instance.color.a < 0.999f) {
        blended_.push_back({mesh, instance, 0.0f});
    } else {
        // The two lists grow together: keys_[i] is the mesh slot of opaque_[i].
        opaque_.push_back(instance);
        keys_.push_back(mesh->slot);
    }
}

// Points the bound vertex array's instance attributes at element `first` of the instance buffer,
// so the caller must bind the vao beforehand. ES 3.0 draws have no base-instance argument, hence
// the shifted offsets. An Instance takes 96 bytes (64 + 16 + 16): for first = 10 the base is 960,
// the third matrix column sits at 992 and the colour at 1024.
void GlMeshPass::PointInstances(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = first * sizeof(Instance);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, look)));
}

void GlMeshPass::Draw(const MeshView& view, MeshPassStats& stats) {
    if (opaque_.empty() && blended_.empty())
        return;
    const std::vector<GpuMesh*>& meshes = cache_.used();
    // order() lists indices into opaque_; copying in that order puts instances of one mesh side by
    // side, so each run is a contiguous range of upload_.
    grouper_.Group(keys_, static_cast<uint32_t>(meshes.size()));
    upload_.clear();
    for (uint32_t i : grouper_.order())
        upload_.push_back(opaque_[i]);
    // The distance of the object's origin along the view direction. It sorts whole objects, not
    // their triangles.
    for (Blended& b : blended_)
        b.depth = glm::dot(glm::vec3(b.instance.model[3]) - view.eye, view.forward);
    // See-through ones far to near, so each shows what lies behind it.
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    // The see-through instances start here in the buffer, so blended_[i] is found at firstBlended
    // + i.
    const size_t firstBlended = upload_.size();
    for (const Blended& b : blended_)
        upload_.push_back(b.instance);
    // The whole store is replaced on every Draw, so draws already issued for an earlier view keep
    // the data they were given.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)),
                 upload_.data(), GL_STREAM_DRAW);

    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(uSunDir_, 1, glm::value_ptr(kSunDirection));
    glUniform3fv(uSunColor_, 1, glm::value_ptr(kSunColor));
    glUniform3fv(uSkyAmbient_, 1, glm::value_ptr(kSkyAmbient));
    glUniform3fv(uGroundAmbient_, 1, glm::value_ptr(kGroundAmbient));
    glUniform3fv(uFogColor_, 1, glm::value_ptr(kHaze));
    glUniform3fv(uEye_, 1, glm::value_ptr(view.eye));
    // A maximum of 0 switches fog off without a second shader, as 0 times any fog amount leaves
    // the colour alone.
    glUniform3f(uFog_, kFogStart, kFogEnd, view.fog ? kFogMax : 0.0f);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The interface may have left depth writes off, and opaque meshes need them to hide one
    // another.
    glDepthMask(GL_TRUE);
    // Procedural meshes need not agree on winding; draw both faces.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    for (const InstanceRun& run : grouper_.runs()) {
        const GpuMesh& mesh = *meshes[run.key];
        glBindVertexArray(mesh.vao);
        PointInstances(run.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
        ++stats.groups;
    }
    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        // Alpha is blended with its own factors so an opaque target stays opaque: source 0.5 over
        // 1 gives 0.5 + 1 * 0.5 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is tested but not written, so a see-through surface never hides another one drawn
        // after it.
        glDepthMask(GL_FALSE);
        // One call per object, because grouping by mesh would break the far-to-near order.
        for (size_t i = 0; i < blended_.size(); ++i) {
            glBindVertexArray(blended_[i].mesh->vao);
            PointInstances(firstBlended + i);
            glDrawElementsInstanced(GL_TRIANGLES, blended_[i].mesh->indexCount, GL_UNSIGNED_INT,
                                    nullptr, 1);
            ++stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    stats.instances += static_cast<int>(upload_.size());
    glBindVertexArray(0);
}

}  // namespace engine::gl
