#include "engine/backend/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlFont.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <stb/stb_image_write.h>

namespace engine {

namespace {

// Scene look: the sun comes from behind the camera's right shoulder, high up.
const glm::vec3 kSunDirection = glm::normalize(glm::vec3(-0.35f, -0.85f, 0.40f));
const glm::vec3 kSunColor{0.80f, 0.78f, 0.70f};
const glm::vec3 kAmbient{0.45f, 0.50f, 0.58f};
const glm::vec3 kSkyColor{0.66f, 0.83f, 0.94f};
const glm::vec4 kSeaColor{0.16f, 0.48f, 0.78f, 1.0f};
constexpr float kSeaLevel = -0.05f;
constexpr float kSeaHalfSize = 3000.0f;
constexpr float kFogStart = 70.0f;
constexpr float kFogEnd = 320.0f;
constexpr float kFogMax = 0.85f;

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform float uUnlit;
uniform float uEmission;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uEye;
uniform vec3 uFog;  // start, end, max
out vec4 oColor;
void main() {
    vec4 base = vColor * uColor;
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 lit = mix(uAmbient + uSunColor * sun, vec3(1.0), uUnlit);
    vec3 rgb = base.rgb * lit + base.rgb * uEmission;
    float d = distance(uEye, vWorld);
    float fog = smoothstep(uFog.x, uFog.y, d) * uFog.z;
    oColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    oColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
}
)";

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("GL: shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (vs == 0)
        return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("GL: link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// One mesh on the GPU; `source` tells a reused address from the mesh it was made for.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vertexCount = 0;
    bool seen = false;
};

struct UiVertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

struct DrawItem {
    const MeshRenderer* renderer;
    glm::mat4 model;
    float depth;
};

// Pixel rectangle for the scissor test: x0, y0, x1, y1.
struct Clip {
    float x0, y0, x1, y1;
};

}  // namespace

struct GlRenderer::Impl {
    GLuint meshProgram = 0, uiProgram = 0;
    GLint uModel = -1, uViewProj = -1, uNormalMat = -1, uColor = -1, uUnlit = -1, uEmission = -1,
          uSunDir = -1, uSunColor = -1, uAmbient = -1, uFogColor = -1, uEye = -1, uFog = -1;
    GLint uScreen = -1, uTex = -1;
    GLuint uiVao = 0, uiVbo = 0, atlas = 0;
    std::map<const Mesh*, GpuMesh> meshes;
    std::shared_ptr<Mesh> sea;
    GlFont font;
    std::vector<UiVertex> batch;
    int width = 0, height = 0;

    ~Impl() {
        for (auto& [_, g] : meshes)
            Release(g);
        if (meshProgram)
            glDeleteProgram(meshProgram);
        if (uiProgram)
            glDeleteProgram(uiProgram);
        if (uiVbo)
            glDeleteBuffers(1, &uiVbo);
        if (uiVao)
            glDeleteVertexArrays(1, &uiVao);
        if (atlas)
            glDeleteTextures(1, &atlas);
    }

    static void Release(GpuMesh& g) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
        g = {};
    }

    GpuMesh& Upload(const MeshRef& mesh) {
        GpuMesh& g = meshes[mesh.get()];
        bool stale =
            g.source.expired() || g.source.owner_before(mesh) || mesh.owner_before(g.source);
        if (g.vao != 0 && !stale && g.vertexCount == mesh->vertices.size() &&
            g.indexCount == static_cast<GLsizei>(mesh->indices.size())) {
            g.seen = true;
            return g;
        }
        if (g.vao != 0)
            Release(g);
        g.source = mesh;
        g.vertexCount = mesh->vertices.size();
        g.indexCount = static_cast<GLsizei>(mesh->indices.size());
        g.seen = true;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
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
        glBindVertexArray(0);
        return g;
    }

    void DrawMesh(const MeshRef& mesh, const glm::mat4& model, const glm::vec4& color, bool unlit,
                  float emission) {
        if (!mesh || mesh->indices.empty())
            return;
        GpuMesh& g = Upload(mesh);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
        glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(model));
        glUniformMatrix3fv(uNormalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform4fv(uColor, 1, glm::value_ptr(color));
        glUniform1f(uUnlit, unlit ? 1.0f : 0.0f);
        glUniform1f(uEmission, emission);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    }

    void DrawScene(const World& world) {
        Camera* camera = Camera::main();
        if (camera == nullptr)
            return;
        const glm::vec4& r = camera->rect;
        glViewport(static_cast<GLint>(r.x * width), static_cast<GLint>(r.y * height),
                   static_cast<GLsizei>(r.z * width), static_cast<GLsizei>(r.w * height));
        glm::mat4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        glm::vec3 eye = camera->transform().position();
        glm::vec3 forward = camera->transform().forward();

        glUseProgram(meshProgram);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(uSunDir, 1, glm::value_ptr(kSunDirection));
        glUniform3fv(uSunColor, 1, glm::value_ptr(kSunColor));
        glUniform3fv(uAmbient, 1, glm::value_ptr(kAmbient));
        glUniform3fv(uFogColor, 1, glm::value_ptr(kSkyColor));
        glUniform3fv(uEye, 1, glm::value_ptr(eye));
        glUniform3f(uFog, kFogStart, kFogEnd, kFogMax);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        // Procedural meshes need not agree on winding; draw both faces.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);

        // The sea follows the camera so its edge never shows.
        glm::mat4 seaModel = glm::translate(glm::mat4(1.0f), {eye.x, kSeaLevel, eye.z});
        DrawMesh(sea, seaModel, glm::vec4(1.0f), false, 0.0f);

        std::vector<DrawItem> opaque, blended;
        for (MeshRenderer* mr : world.FindObjectsOfType<MeshRenderer>()) {
            if (!mr->enabled() || !mr->mesh)
                continue;
            DrawItem item{mr, mr->transform().localToWorldMatrix(), 0.0f};
            float alpha = mr->material ? mr->material->color.a : 1.0f;
            if (alpha < 0.999f) {
                item.depth = glm::dot(glm::vec3(item.model[3]) - eye, forward);
                blended.push_back(item);
            } else {
                opaque.push_back(item);
            }
        }
        for (const DrawItem& d : opaque) {
            const Material* m = d.renderer->material.get();
            DrawMesh(d.renderer->mesh, d.model, m ? m->color : glm::vec4(1.0f), m && m->unlit,
                     m ? m->emission : 0.0f);
        }
        // See-through ones last, far to near, without hiding each other.
        std::stable_sort(blended.begin(), blended.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& d : blended) {
            const Material* m = d.renderer->material.get();
            DrawMesh(d.renderer->mesh, d.model, m->color, m->unlit, m->emission);
        }
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // --- interface ---

    void Flush() {
        if (batch.empty())
            return;
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)),
                     batch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        batch.clear();
    }

    void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const glm::vec4& c) {
        UiVertex a{{p0.x, p0.y}, {uv0.x, uv1.y}, c}, b{{p1.x, p0.y}, {uv1.x, uv1.y}, c},
            d{{p1.x, p1.y}, {uv1.x, uv0.y}, c}, e{{p0.x, p1.y}, {uv0.x, uv0.y}, c};
        batch.insert(batch.end(), {a, b, d, a, d, e});
    }

    void Solid(glm::vec2 p0, glm::vec2 p1, const glm::vec4& c) {
        glm::vec2 w = font.whiteUv();
        Quad(p0, p1, w, w, c);
    }

    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 d, const glm::vec4& c) {
        glm::vec2 w = font.whiteUv();
        batch.insert(batch.end(), {UiVertex{a, w, c}, UiVertex{b, w, c}, UiVertex{d, w, c}});
    }

    void DrawImage(const Image& image, const ui::Rect& r, const glm::vec4& c) {
        glm::vec2 p0 = r.min(), p1 = r.max();
        if (image.type != Image::Type::Filled) {
            Solid(p0, p1, c);
            return;
        }
        float f = image.fillAmount();
        if (f <= 0.0f)
            return;
        switch (image.fillMethod) {
            case Image::FillMethod::Horizontal:
                if (image.fillOrigin == 1)
                    p0.x = p1.x - r.width * f;
                else
                    p1.x = p0.x + r.width * f;
                Solid(p0, p1, c);
                return;
            case Image::FillMethod::Vertical:
                if (image.fillOrigin == 1)
                    p0.y = p1.y - r.height * f;
                else
                    p1.y = p0.y + r.height * f;
                Solid(p0, p1, c);
                return;
            default:
                // TODO: Radial90 and Radial180 around a corner or edge; drawn as Radial360.
                break;
        }
        // Radial360: a fan from the centre, starting at the origin edge (0 bottom, 1 right,
        // 2 top, 3 left).
        const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        float start = glm::radians(starts[std::clamp(image.fillOrigin, 0, 3)]);
        float sweep = glm::two_pi<float>() * f * (image.fillClockwise ? -1.0f : 1.0f);
        glm::vec2 centre = r.center(), half = r.size() * 0.5f;
        auto edge = [&](float a) {
            glm::vec2 d{std::cos(a), std::sin(a)};
            float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
            float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
            return centre + d * std::min(tx, ty);
        };
        int steps = std::max(1, static_cast<int>(std::ceil(96.0f * f)));
        glm::vec2 prev = edge(start);
        for (int i = 1; i <= steps; ++i) {
            glm::vec2 next = edge(start + sweep * static_cast<float>(i) / steps);
            Triangle(centre, prev, next, c);
            prev = next;
        }
    }

    void DrawText(const Text& text, const ui::Rect& r, const glm::vec4& c) {
        if (text.text.empty())
            return;
        const Canvas* canvas = text.canvas();
        float scale = canvas ? canvas->scaleFactor() : 1.0f;
        float px = static_cast<float>(text.fontSize) * scale;
        std::vector<GlFont::GlyphQuad> quads;
        font.Layout(text.text, text.bold, px, r.x, r.y, r.width, r.height,
                    static_cast<int>(text.alignment), quads);
        for (const GlFont::GlyphQuad& q : quads)
            Quad(q.p0, q.p1, q.uv0, q.uv1, c);
    }

    void SetClip(const Clip& clip) {
        Flush();
        int x0 = static_cast<int>(std::floor(clip.x0)), y0 = static_cast<int>(std::floor(clip.y0));
        int x1 = static_cast<int>(std::ceil(clip.x1)), y1 = static_cast<int>(std::ceil(clip.y1));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }

    void DrawTree(const GameObject& object, Clip clip) {
        if (!object.activeInHierarchy())
            return;
        for (Graphic* g : object.GetComponents<Graphic>()) {
            if (!g->enabled())
                continue;
            RectTransform* rt = g->rectTransform();
            if (rt == nullptr)
                continue;
            glm::vec4 c = g->drawColor();
            if (c.a <= 0.0f)
                continue;
            ui::Rect r = rt->ScreenRect();
            if (auto* image = dynamic_cast<Image*>(g))
                DrawImage(*image, r, c);
            else if (auto* text = dynamic_cast<Text*>(g))
                DrawText(*text, r, c);
        }
        bool masked = false;
        if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled()) {
            if (RectTransform* rt = object.GetComponent<RectTransform>()) {
                ui::Rect r = rt->ScreenRect();
                Clip inner{std::max(clip.x0, r.x), std::max(clip.y0, r.y),
                           std::min(clip.x1, r.x + r.width), std::min(clip.y1, r.y + r.height)};
                SetClip(inner);
                std::swap(clip, inner);
                masked = true;
                for (size_t i = 0; i < object.transform().childCount(); ++i)
                    DrawTree(object.transform().GetChild(i).gameObject(), clip);
                SetClip(inner);
            }
        }
        if (!masked)
            for (size_t i = 0; i < object.transform().childCount(); ++i)
                DrawTree(object.transform().GetChild(i).gameObject(), clip);
    }

    void DrawInterface(const World& world) {
        std::vector<const Canvas*> canvases;
        for (const auto& root : world.roots())
            if (const Canvas* c = root->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
                canvases.push_back(c);
        std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder < b->sortingOrder;
        });
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(uiProgram);
        glUniform2f(uScreen, static_cast<float>(width), static_cast<float>(height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glUniform1i(uTex, 0);
        glBindVertexArray(uiVao);
        Clip full{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
        SetClip(full);
        for (const Canvas* c : canvases)
            DrawTree(c->gameObject(), full);
        Flush();
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
    Impl& m = *impl_;
    m.meshProgram = Link(kMeshVertex, kMeshFragment, error);
    if (m.meshProgram == 0)
        return false;
    m.uiProgram = Link(kUiVertex, kUiFragment, error);
    if (m.uiProgram == 0)
        return false;
    auto loc = [&](const char* name) { return glGetUniformLocation(m.meshProgram, name); };
    m.uModel = loc("uModel");
    m.uViewProj = loc("uViewProj");
    m.uNormalMat = loc("uNormalMat");
    m.uColor = loc("uColor");
    m.uUnlit = loc("uUnlit");
    m.uEmission = loc("uEmission");
    m.uSunDir = loc("uSunDir");
    m.uSunColor = loc("uSunColor");
    m.uAmbient = loc("uAmbient");
    m.uFogColor = loc("uFogColor");
    m.uEye = loc("uEye");
    m.uFog = loc("uFog");
    m.uScreen = glGetUniformLocation(m.uiProgram, "uScreen");
    m.uTex = glGetUniformLocation(m.uiProgram, "uTex");

    glGenVertexArrays(1, &m.uiVao);
    glGenBuffers(1, &m.uiVbo);
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    if (!m.font.Bake(error))
        return false;
    glGenTextures(1, &m.atlas);
    glBindTexture(GL_TEXTURE_2D, m.atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.font.atlasSize(), m.font.atlasSize(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, m.font.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m.font.ReleasePixels();

    // The sea: one big flat quad, shaded like any mesh.
    m.sea = std::make_shared<Mesh>("Sea");
    for (glm::vec2 corner :
         {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        m.sea->vertices.push_back(
            {{corner.x * kSeaHalfSize, 0.0f, corner.y * kSeaHalfSize}, {0, 1, 0}, kSeaColor});
    m.sea->indices = {0, 1, 2, 0, 2, 3};
    return true;
}

void GlRenderer::Draw(const World& world, int width, int height) {
    Impl& m = *impl_;
    m.width = width;
    m.height = height;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (auto& [_, g] : m.meshes)
        g.seen = false;
    m.DrawScene(world);
    m.DrawInterface(world);
    // Meshes nobody drew this frame and nobody holds any more leave the GPU.
    for (auto it = m.meshes.begin(); it != m.meshes.end();) {
        if (!it->second.seen && it->second.source.expired()) {
            Impl::Release(it->second);
            it = m.meshes.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlRenderer::WriteScreenshot(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up, PNG rows top-down; the image is opaque.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * row], row, &flipped[y * row]);
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    return stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) !=
           0;
}

}  // namespace engine
