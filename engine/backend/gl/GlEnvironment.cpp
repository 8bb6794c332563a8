/*
 * Paints the backdrop in two draws: a sky that covers the viewport without touching depth, then a
 * flat sea quad that takes part in the depth test. Init needs a current GL context; it links both
 * programs, stores the fixed colours, sun and fog in them and builds the sea's quad, so Draw sends
 * just the camera and the time. Both shaders get the same haze colour, which hides the seam where
 * the fogged sea meets the sky.
 */
#include "engine/backend/gl/GlEnvironment.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlLook.h"
#include "engine/backend/gl/GlProgram.h"

namespace engine::gl {

namespace {

// One triangle over the whole viewport, from the vertex index alone.
const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverse;  // of the view-projection
uniform vec3 uZenith;
uniform vec3 uHaze;
out vec4 oColor;
void main() {
    // The view ray through this pixel (works for orthographic views too).
    vec4 a = uInverse * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverse * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = smoothstep(-0.02, 0.5, dir.y);
    oColor = vec4(mix(uHaze, uZenith, pow(up, 0.7)), 1.0);
}
)";

// The quad slides along with uCentre, but vWorld is a world position, so the ripples and patches
// computed from it stay in place while the eye moves.
const char* kSeaVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
uniform mat4 uViewProj;
uniform vec3 uCentre;
out vec3 vWorld;
void main() {
    vWorld = vec3(uCentre.x + aPos.x, uCentre.y, uCentre.z + aPos.y);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The ripples are no geometry: their slopes just tilt the normal n that feeds sun and fresnel. The
// two sine terms in patches add at most 0.25 each way around 0.5, so the mix stays within 0 to 1.
// Hash gives a cell the same h in each frame, and step(0.82, h) leaves the cells below that value
// without a glint.
const char* kSeaFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
uniform vec3 uEye;
uniform float uTime;
uniform vec3 uSunDir;
uniform vec3 uDeep;
uniform vec3 uShallow;
uniform vec3 uHaze;
uniform vec2 uFog;  // start, end
out vec4 oColor;
float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
void main() {
    vec2 p = vWorld.xz;
    float t = uTime;
    float dist = distance(uEye, vWorld);
    // Slopes of three travelling ripples, calming with distance where they would only
    // shimmer (finer ones sooner).
    vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.5, 0.86), d3 = vec2(0.96, -0.28);
    vec2 g = d1 * cos(dot(p, d1) * 0.9 + t * 1.1) * 0.05 * (1.0 - smoothstep(30.0, 110.0, dist)) +
             d2 * cos(dot(p, d2) * 1.7 + t * 1.6) * 0.035 * (1.0 - smoothstep(25.0, 90.0, dist)) +
             d3 * cos(dot(p, d3) * 3.1 + t * 2.3) * 0.02 * (1.0 - smoothstep(15.0, 50.0, dist));
    vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
    // Broad, slowly drifting patches of lighter and deeper water.
    float patches = 0.5 + 0.25 * sin(p.x * 0.07 + 2.0 * sin(p.y * 0.05) + t * 0.05) +
                    0.25 * sin(p.y * 0.09 + 0.02 * p.x - t * 0.07);
    vec3 water = mix(uDeep, uShallow, patches);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 view = normalize(uEye - vWorld);
    float fresnel = pow(1.0 - max(dot(n, view), 0.0), 5.0);
    vec3 rgb = water * (0.72 + 0.38 * sun) + uHaze * fresnel * 0.35;
    // A few glints that come and go, only near the eye where they stay bigger than a pixel.
    vec2 cell = floor(p * 1.3);
    float h = Hash(cell);
    float blink = smoothstep(0.9, 1.0, sin(t * (1.3 + 2.0 * h) + h * 40.0)) * step(0.82, h);
    float spot = smoothstep(0.28, 0.0, length(fract(p * 1.3) - 0.5));
    rgb += vec3(0.55) * blink * spot * (1.0 - smoothstep(25.0, 70.0, dist));
    float fog = smoothstep(uFog.x, uFog.y, dist);
    oColor = vec4(mix(rgb, uHaze, fog), 1.0);
}
)";

}  // namespace

// Names still at 0 are skipped, which covers an Init that failed halfway and an object that never
// ran it. Otherwise the GL context has to be current here.
GlEnvironment::~GlEnvironment() {
    if (skyProgram_)
        glDeleteProgram(skyProgram_);
    if (seaProgram_)
        glDeleteProgram(seaProgram_);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (emptyVao_)
        glDeleteVertexArrays(1, &emptyVao_);
}

bool GlEnvironment::Init(std::string& error) {
    skyProgram_ = LinkProgram("sky", kSkyVertex, kSkyFragment, error);
    if (skyProgram_ == 0)
        return false;
    seaProgram_ = LinkProgram("sea", kSeaVertex, kSeaFragment, error);
    if (seaProgram_ == 0)
        return false;
    uSkyInverse_ = glGetUniformLocation(skyProgram_, "uInverse");
    // glUniform calls act on the program in use, and the values stay with that program, so these
    // need setting just once.
    glUseProgram(skyProgram_);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uZenith"), 1, glm::value_ptr(kZenith));
    glUniform3fv(glGetUniformLocation(skyProgram_, "uHaze"), 1, glm::value_ptr(kHaze));

    uSeaViewProj_ = glGetUniformLocation(seaProgram_, "uViewProj");
    uSeaCentre_ = glGetUniformLocation(seaProgram_, "uCentre");
    uSeaEye_ = glGetUniformLocation(seaProgram_, "uEye");
    uSeaTime_ = glGetUniformLocation(seaProgram_, "uTime");
    glUseProgram(seaProgram_);
    glUniform3fv(glGetUniformLocation(seaProgram_, "uSunDir"), 1, glm::value_ptr(kSunDirection));
    glUniform3fv(glGetUniformLocation(seaProgram_, "uDeep"), 1, glm::value_ptr(kSeaDeep));
    glUniform3fv(glGetUniformLocation(seaProgram_, "uShallow"), 1, glm::value_ptr(kSeaShallow));
    glUniform3fv(glGetUniformLocation(seaProgram_, "uHaze"), 1, glm::value_ptr(kHaze));
    glUniform2f(glGetUniformLocation(seaProgram_, "uFog"), kFogStart, kSeaFogEnd);
    glUseProgram(0);

    const float s = kSeaHalfSize;
    const float quad[] = {-s, -s, s, -s, -s, s, s, s};
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The array object remembers the buffer bound at this call, so Draw binds vao_ alone.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return true;
}

void GlEnvironment::Draw(const glm::mat4& viewProj, const glm::vec3& eye, float time) {
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    const glm::mat4 inverse = glm::inverse(viewProj);
    glUniformMatrix4fv(uSkyInverse_, 1, GL_FALSE, glm::value_ptr(inverse));
    glBindVertexArray(emptyVao_);
    // Vertex ids 0, 1, 2 give (-1, -1), (3, -1) and (-1, 3), a triangle that contains the whole -1
    // to 1 square.
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Depth writes go back on for the sea; left off, they would also keep a later depth clear from
    // working. Blending and culling stay disabled when Draw returns.
    glDepthMask(GL_TRUE);
    glUseProgram(seaProgram_);
    glUniformMatrix4fv(uSeaViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(uSeaCentre_, eye.x, kSeaLevel, eye.z);
    glUniform3fv(uSeaEye_, 1, glm::value_ptr(eye));
    glUniform1f(uSeaTime_, time);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

}  // namespace engine::gl
