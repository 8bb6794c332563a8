/*
 * Turns live particles into camera-facing quads and draws them all in one instanced call. Begin
 * empties the list, Add notes a system with its matrix, and Draw sorts the systems, builds one
 * billboard per visible particle and uploads the lot. Ordinary and additive systems share the same
 * call, since the fragment shader's premultiplied output carries the difference in its alpha. Draw
 * belongs after the opaque world, whose depth it tests against.
 */
#include "engine/backend/gl/GlParticles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/backend/gl/GlProgram.h"

namespace engine::gl {

namespace {

// Corners run from -1 to 1 and are scaled by half the size, so a particle's size is its full
// width: size 2 reaches 1 unit to each side. The corner is passed on so that its length gives the
// distance from the disc's centre.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aGlow;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out float vGlow;
void main() {
    vGlow = aGlow;
    vec3 p = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * aCentreSize.w);
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// A disc with a solid core and a soft rim; premultiplied out.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vGlow;
out vec4 oColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.45, 1.0, length(vCorner)));
    // Premultiplied: without alpha the colour adds up.
    oColor = vec4(vColor.rgb * a, a * (1.0 - vGlow));
}
)";

}  // namespace

float ParticleFade(float age, float lifetime) {
    // Written as a negation so that a NaN lifetime also gives 0.
    if (!(lifetime > 0.0f))
        return 0.0f;
    const float t = std::clamp(age / lifetime, 0.0f, 1.0f);
    // For a lifetime of 2, age 1.5 gives t = 0.75 and (1 - 0.75) * 4 = 1, still full; age 1.75
    // gives 0.125 * 4 = 0.5.
    return std::clamp((1.0f - t) * 4.0f, 0.0f, 1.0f);
}

GlParticles::~GlParticles() {
    if (program_)
        glDeleteProgram(program_);
    if (cornerVbo_)
        glDeleteBuffers(1, &cornerVbo_);
    if (instanceVbo_)
        glDeleteBuffers(1, &instanceVbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

// The vertex array is set up fully here, so Draw only refills the instance buffer. Must succeed
// before Draw.
bool GlParticles::Init(std::string& error) {
    program_ = LinkProgram("particle", kVertex, kFragment, error);
    if (program_ == 0)
        return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uRight_ = glGetUniformLocation(program_, "uRight");
    uUp_ = glGetUniformLocation(program_, "uUp");
    // Bottom left, bottom right, top left, top right: the order in which a four-vertex strip makes
    // a quad.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &cornerVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Each attribute pointer remembers the buffer bound when it is set, so location 0 keeps the
    // corners while 1 to 3 read the instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Billboard));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Billboard, centreSize)));
    // Advances once per particle; the corners, without a divisor, advance per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Billboard, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Billboard, glow)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    return true;
}

void GlParticles::Begin() {
    systems_.clear();
}

// Keeps only a pointer, so the system must outlive the next Draw. The depth is filled in there.
void GlParticles::Add(const ParticleSystem& system, const glm::mat4& world) {
    systems_.push_back({&system, world, 0.0f});
}

int GlParticles::Draw(const glm::mat4& view, const glm::mat4& viewProj, const glm::vec3& eye) {
    if (systems_.empty())
        return 0;
    // The camera's right and up in the world: the first two rows of the view's rotation.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    // glm indexes by column first, so a row is gathered across the columns.
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    // The third row points from the scene back to the eye, which makes the depths below positive
    // in front: looking down -z from the origin, a system at z = -10 gets 10.
    const glm::vec3 back(view[0][2], view[1][2], view[2][2]);
    for (Entry& e : systems_)
        e.depth = glm::dot(eye - glm::vec3(e.world[3]), back);
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    billboards_.clear();
    for (const Entry& e : systems_) {
        // The length of the matrix's first column stands for the whole scale, as a round billboard
        // has only one size: a length of 2 turns size 0.5 into 1.
        const float scale = glm::length(glm::vec3(e.world[0]));
        for (const Particle& p : e.system->particles()) {
            glm::vec4 c = p.color;
            c.a *= ParticleFade(p.age, p.lifetime);
            // Faded-out or sizeless particles are neither uploaded nor counted in the result.
            if (c.a <= 0.0f || p.size <= 0.0f)
                continue;
            billboards_.push_back(
                {glm::vec4(glm::vec3(e.world * glm::vec4(p.position, 1.0f)), p.size * scale), c,
                 e.system->additive ? 1.0f : 0.0f});
        }
    }
    if (billboards_.empty())
        return 0;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Refilling keeps the buffer's name, so the pointers recorded in the vertex array still hold.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboards_.size() * sizeof(Billboard)),
                 billboards_.data(), GL_STREAM_DRAW);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(uRight_, 1, glm::value_ptr(right));
    glUniform3fv(uUp_, 1, glm::value_ptr(up));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Suits the shader's premultiplied colour. White at alpha 0.5 over 0.4 gives 0.5 + 0.4 * 0.5 =
    // 0.7; an additive particle outputs alpha 0, so the result is 0.5 + 0.4 = 0.9.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards_.size()));
    glBindVertexArray(0);
    // Depth writes go back on because a later depth clear would otherwise have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return static_cast<int>(billboards_.size());
}

}  // namespace engine::gl
