/*
 * Turns a world into one finished frame: a haze clear, the scene through the main camera, then the
 * interface on top. Draw has the canvas pass list its contents first, since DrawScene asks it
 * which roots are model-view stages; later the canvas pass gets Impl as its painter, whose Paint
 * draws a stage in its rectangle. Scene and model views share one mesh pass, mesh cache and set of
 * counters, so each run of Begin, Gather and Draw must finish before the next. Init must succeed
 * before Draw or DrawIds do anything. DrawIds repeats the scene's selection and view for an
 * offscreen picture of ids.
 */
#include "engine/backend/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/backend/gl/GlCanvasPass.h"
#include "engine/backend/gl/GlEnvironment.h"
#include "engine/backend/gl/GlIdPass.h"
#include "engine/backend/gl/GlImmediatePass.h"
#include "engine/backend/gl/GlLook.h"
#include "engine/backend/gl/GlMeshPass.h"
#include "engine/backend/gl/GlParticles.h"
#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlUiBatch.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/modelview/UIModelView.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {

// As Transform::localToWorldMatrix composes it, one level at a time.
glm::mat4 LocalMatrix(const Transform& t) {
    // Applied right to left: scale, then rotation, then translation. Unrotated, with scale 2 and
    // position x = 5, a point at x = 1 lands at 7.
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

// The matrix to start a walk from when the object may not be a root: ForEachDrawable multiplies in
// the object's own local matrix itself.
glm::mat4 ParentMatrix(const GameObject& object) {
    const Transform* p = object.transform().parent();
    return p ? p->localToWorldMatrix() : glm::mat4(1.0f);
}

}  // namespace

struct GlRenderer::Impl : gl::ModelViewPainter {
    gl::GlMeshPass meshes;
    gl::GlEnvironment environment;
    gl::GlParticles particles;
    gl::GlUiBatch ui;
    gl::GlCanvasPass canvas;
    gl::MeshPassStats meshStats;
    FrameStats stats;
    bool ready = false;
    std::unique_ptr<gl::GlIdPass> ids;  // made by the first DrawIds

    // Calls `visit(component, world matrix)` for each enabled component of each active object
    // at and below `object`, building the matrices on the way down.
    template <class Visit>
    static void ForEachDrawable(const GameObject& object, const glm::mat4& parent,
                                const Visit& visit) {
        // Returning here drops the whole subtree, so testing activeSelf at each level is enough
        // below the starting object. A caller that starts lower than a root must check the
        // ancestors, as Paint does.
        if (!object.activeSelf())
            return;
        const Transform& t = object.transform();
        const glm::mat4 world = parent * LocalMatrix(t);
        for (const auto& owned : object.components())
            if (owned->enabled())
                visit(*owned, world);
        for (size_t i = 0; i < t.childCount(); ++i)
            ForEachDrawable(t.GetChild(i).gameObject(), world, visit);
    }

    // Both gatherers use this one test, so the id picture and the frame pick the same renderers.
    // Null for other components and for a missing or empty mesh.
    static const MeshRenderer* DrawnMesh(const Component& c) {
        const auto* r = dynamic_cast<const MeshRenderer*>(&c);
        return r && r->mesh && !r->mesh->indices.empty() ? r : nullptr;
    }

    // The mesh renderers Gather would add, with their world matrices.
    void GatherIds(const GameObject& object, const glm::mat4& parent,
                   const std::function<uint32_t(const MeshRenderer&)>& idOf,
                   std::vector<gl::GlIdPass::Item>& out) const {
        // Materials are not looked at, so in the id picture a see-through mesh covers what is
        // behind it just as an opaque one does.
        ForEachDrawable(object, parent, [&](const Component& c, const glm::mat4& world) {
            if (const MeshRenderer* r = DrawnMesh(c))
                out.push_back({r->mesh, world, idOf(*r)});
        });
    }

    // Adds the drawable components at and below `object`.
    void Gather(const GameObject& object, const glm::mat4& parent, bool withParticles) {
        // Model views pass false: the particle pass is drawn only by DrawScene, so a system added
        // from Paint would not show in its view.
        ForEachDrawable(object, parent, [&](const Component& c, const glm::mat4& world) {
            if (const MeshRenderer* r = DrawnMesh(c)) {
                meshes.Add(*r, world);
            } else if (withParticles) {
                if (const auto* ps = dynamic_cast<const ParticleSystem*>(&c);
                    ps && ps->particleCount() > 0)
                    particles.Add(*ps, world);
            }
        });
    }

    void DrawScene(const World& world, int width, int height) {
        const Camera* camera = Camera::main();
        if (camera == nullptr)
            return;
        const glm::vec4& r = camera->rect;
        // Clamps the edges, not the size, so a rect hanging off the window loses only the outside
        // part: x = -0.25 with width 0.75 gives edges 0 and 0.5, which is 400 pixels of 800.
        const float x0 = std::clamp(r.x, 0.0f, 1.0f), x1 = std::clamp(r.x + r.z, 0.0f, 1.0f);
        const float y0 = std::clamp(r.y, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
        const auto vx = static_cast<GLint>(std::lround(x0 * width));
        const auto vy = static_cast<GLint>(std::lround(y0 * height));
        const auto vw = static_cast<GLsizei>(std::lround((x1 - x0) * width));
        const auto vh = static_cast<GLsizei>(std::lround((y1 - y0) * height));
        if (vw <= 0 || vh <= 0)
            return;

        meshes.Begin();
        particles.Begin();
        // Roots with a Canvas belong to the interface. IsStage relies on the canvas pass having
        // collected this world, which Draw does just before.
        for (const auto& root : world.roots())
            if (root->GetComponent<Canvas>() == nullptr && !canvas.IsStage(*root))
                Gather(*root, glm::mat4(1.0f), true);

        glViewport(vx, vy, vw, vh);
        const glm::mat4 view = camera->worldToCameraMatrix();
        const glm::mat4 viewProj = camera->projectionMatrix() * view;
        const glm::vec3 eye = camera->transform().position();
        // Ripples repeat within the hour, so the phase stays precise in long sessions.
        const auto time = static_cast<float>(std::fmod(Time::timeAsDouble(), 3600.0));
        environment.Draw(viewProj, eye, time);
        meshes.Draw({viewProj, eye, camera->transform().forward(), true}, meshStats);
        stats.particles += particles.Draw(view, viewProj, eye);
    }

    // Draws one model view in the middle of the interface. The viewport is the full rectangle even
    // when a mask hides part of it, so the picture is cut and not squeezed; the scissor box does
    // the cutting. Only the box is set here, so the scissor test must already be on.
    void Paint(const UIModelView& view, const gl::Clip& clip) override {
        const ui::Rect rect = view.screenRect();
        const gl::Clip inside = clip.Intersect(gl::Clip::Of(rect));
        const GameObject* stage = view.stage();
        if (inside.empty() || stage == nullptr || !stage->activeInHierarchy())
            return;
        const UIModelView::Framing f = view.framing();
        // Written as negations so that NaN is turned away too; a near plane at 0 or a far plane
        // not beyond it would break the perspective matrix.
        if (!(f.nearClip > 0.0f) || !(f.farClip > f.nearClip))
            return;
        // The eye looks along its +z; GL's camera space looks down -z.
        const glm::mat4 eyeView = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) *
                                  glm::mat4_cast(glm::conjugate(glm::normalize(f.rotation))) *
                                  glm::translate(glm::mat4(1.0f), -f.eye);
        const glm::mat4 projection =
            glm::perspective(glm::radians(std::clamp(f.fieldOfView, 1.0f, 179.0f)),
                             f.aspect > 0.0f ? f.aspect : 1.0f, f.nearClip, f.farClip);
        meshes.Begin();
        Gather(*stage, ParentMatrix(*stage), false);

        glViewport(static_cast<GLint>(std::lround(rect.x)), static_cast<GLint>(std::lround(rect.y)),
                   static_cast<GLsizei>(std::max(1L, std::lround(rect.width))),
                   static_cast<GLsizei>(std::max(1L, std::lround(rect.height))));
        // Rounds outwards so partly covered pixels are kept: 10.4 to 20.2 gives start 10 and width
        // 21 - 10 = 11.
        const int sx = static_cast<int>(std::floor(inside.x0));
        const int sy = static_cast<int>(std::floor(inside.y0));
        glScissor(sx, sy, static_cast<int>(std::ceil(inside.x1)) - sx,
                  static_cast<int>(std::ceil(inside.y1)) - sy);
        // Its own depth, over whatever the interface drew there before.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        meshes.Draw({projection * eyeView, f.eye, f.rotation * glm::vec3(0.0f, 0.0f, 1.0f), false},
                    meshStats);
        // Leaves depth off, or the model's depth could hide interface elements drawn after it.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
    Impl& m = *impl_;
    // Cleared first, so a failed repeat leaves Draw doing nothing.
    m.ready = false;
    gl::TakeError();  // not ours
    if (glGetString(GL_VERSION) == nullptr) {
        error = "GL: no current OpenGL ES context";
        return false;
    }
    if (!m.meshes.Init(error) || !m.environment.Init(error) || !m.particles.Init(error) ||
        !m.ui.Init(error))
        return false;
    if (GLenum e = gl::TakeError(); e != GL_NO_ERROR) {
        error = gl::ErrorText("renderer set-up", e);
        return false;
    }
    m.ready = true;
    return true;
}

void GlRenderer::Draw(const World& world, int width, int height) {
    Impl& m = *impl_;
    if (!m.ready || width <= 0 || height <= 0)
        return;
    // Reset only past the early return, so a skipped frame keeps the previous figures.
    m.stats = {};
    m.meshStats = {};
    // BeginFrame and EndFrame enclose the interface as well, because model views draw from the
    // same cache.
    m.meshes.cache().BeginFrame();
    // Undoes what the last frame may have left: a scissor box would confine the clear, and masked
    // depth writes, which Paint leaves behind, would keep the depth buffer from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(gl::kHaze.r, gl::kHaze.g, gl::kHaze.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The interface first lists what it draws: the world leaves out the model views' stages.
    m.canvas.Collect(world, width, height);
    m.DrawScene(world, width, height);

    m.ui.ResetStats();
    m.ui.Begin(width, height, {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    m.stats.particles += m.canvas.Draw(m.ui, m);
    if (Runtime* runtime = Runtime::TryCurrent())
        if (const ImmediateGui* gui = runtime->FindService<ImmediateGui>())
            gl::DrawImmediate(*gui, m.ui);
    m.ui.End();

    m.meshes.cache().EndFrame();
    // Read once the interface is done. Draw calls of the sky, the sea and the scene's particles
    // are not in this sum.
    m.stats.drawCalls = m.meshStats.drawCalls + m.ui.drawCalls();
    m.stats.meshGroups = m.meshStats.groups;
    m.stats.meshInstances = m.meshStats.instances;
    m.stats.gpuMeshes = static_cast<int>(m.meshes.cache().size());
}

bool GlRenderer::WriteScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0 || path.empty())
        return false;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<unsigned char> rgba(w * h * 4);
    gl::TakeError();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA is the one read format every ES implementation takes.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (gl::TakeError() != GL_NO_ERROR)
        return false;
    // GL rows run bottom-up, PNG rows top-down.
    std::vector<unsigned char> rgb(w * h * 3);
    // Copies three of the four bytes per pixel, dropping alpha, and flips the rows: with h = 3,
    // output row 0 comes from GL row 2.
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* src = &rgba[(h - 1 - y) * w * 4];
        unsigned char* dst = &rgb[y * w * 3];
        for (size_t x = 0; x < w; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

// The root filter, camera rect arithmetic and matrices must stay the same as in DrawScene, or the
// ids would stop matching the frame's pixels. idOf runs once for each renderer gathered, even one
// outside the view. Draw need not have run before, but Init must have succeeded.
std::vector<uint32_t> GlRenderer::DrawIds(
    const World& world, int width, int height,
    const std::function<uint32_t(const MeshRenderer&)>& idOf) {
    Impl& m = *impl_;
    const Camera* camera = Camera::main();
    if (!m.ready || width <= 0 || height <= 0 || camera == nullptr)
        return {};
    if (!m.ids) {
        m.ids = std::make_unique<gl::GlIdPass>();
        std::string error;
        // Dropping the failed pass lets the next call try again; the error text is not passed on.
        if (!m.ids->Init(error)) {
            m.ids.reset();
            return {};
        }
    }
    // The interface lists the model views' stages, which the scene leaves out.
    m.canvas.Collect(world, width, height);
    std::vector<gl::GlIdPass::Item> items;
    for (const auto& root : world.roots())
        if (root->GetComponent<Canvas>() == nullptr && !m.canvas.IsStage(*root))
            m.GatherIds(*root, glm::mat4(1.0f), idOf, items);
    const glm::vec4& r = camera->rect;
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), x1 = std::clamp(r.x + r.z, 0.0f, 1.0f);
    const float y0 = std::clamp(r.y, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
    const glm::ivec4 viewport(static_cast<int>(std::lround(x0 * width)),
                              static_cast<int>(std::lround(y0 * height)),
                              static_cast<int>(std::lround((x1 - x0) * width)),
                              static_cast<int>(std::lround((y1 - y0) * height)));
    if (viewport.z <= 0 || viewport.w <= 0)
        return {};
    const glm::mat4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    return m.ids->Draw(items, viewProj, width, height, viewport);
}

// A live reference: the next Draw overwrites it, so copy the figures to keep them.
const GlRenderer::FrameStats& GlRenderer::stats() const {
    return impl_->stats;
}

}  // namespace engine
