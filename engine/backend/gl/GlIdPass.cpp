/*
 * Renders meshes offscreen as flat colours that encode a 24-bit number, then reads the pixels back
 * as numbers. Init links the shader pair and has to succeed before Draw returns anything but an
 * empty list. Draw builds a framebuffer for the one call, gets each mesh's vertex array from Use,
 * packs the id into red, green and blue, and unpacks it after the read. Use keeps its uploads in
 * meshes_ between calls; the destructor frees them, so it needs the GL context current.
 */
#include "engine/backend/gl/GlIdPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/gl/GlProgram.h"

namespace engine::gl {

namespace {

// The raw string opens straight with #version because GLSL ES accepts that directive only on the
// first line. Location 0 is the attribute Use sets up.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

const char* kFragment = R"(#version 300 es
precision highp float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace

GlIdPass::~GlIdPass() {
    for (auto& [mesh, b] : meshes_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    if (program_ != 0)
        glDeleteProgram(program_);
}

bool GlIdPass::Init(std::string& error) {
    program_ = LinkProgram("id pass", kVertex, kFragment, error);
    if (program_ == 0)
        return false;
    viewProj_ = glGetUniformLocation(program_, "uViewProj");
    model_ = glGetUniformLocation(program_, "uModel");
    color_ = glGetUniformLocation(program_, "uColor");
    return true;
}

// Uploads when the address is new or its entry belonged to another mesh. By address alone a freed
// mesh's entry could pass for a new one: lock() gives null once the old mesh is gone, which
// differs from ref, so the data is replaced while the GL names are reused. ref must not be null.
const GlIdPass::Buffers& GlIdPass::Use(const MeshRef& ref) {
    const Mesh& mesh = *ref;
    Buffers& b = meshes_[&mesh];
    if (b.vao != 0 && b.source.lock() == ref)
        return b;
    if (b.vao == 0) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }
    b.source = ref;
    // The vertex array records the index buffer binding and the attribute's source, so it is bound
    // first and released before other code binds an index buffer.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glBindVertexArray(0);
    // Rounds down to whole triangles: 8 indices give 8 / 3 * 3 = 6.
    b.count = static_cast<GLsizei>(mesh.indices.size() / 3 * 3);
    return b;
}

std::vector<uint32_t> GlIdPass::Draw(const std::vector<Item>& items, const glm::mat4& viewProj,
                                     int width, int height, const glm::ivec4& viewport) {
    std::vector<uint32_t> ids;
    if (program_ == 0 || width <= 0 || height <= 0)
        return ids;
    // Drops errors left by earlier GL calls, so the check at the end judges this pass alone.
    TakeError();
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // glClear obeys the scissor box and the depth mask, so both are set before it. Blending is
        // off because it could mix two ids into a third.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);  // the main pass draws both faces too
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
        glUseProgram(program_);
        glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        for (const Item& item : items) {
            if (item.mesh == nullptr || item.mesh->indices.empty())
                continue;
            const Buffers& b = Use(item.mesh);
            glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(item.model));
            // Lowest byte to red, the next to green, the next to blue: id 0x012345 becomes 69, 35
            // and 1 over 255, which the RGBA8 target stores as those same bytes. Bits above the
            // 24th are lost.
            glUniform4f(color_, static_cast<float>(item.id & 0xff) / 255.0f,
                        static_cast<float>((item.id >> 8) & 0xff) / 255.0f,
                        static_cast<float>((item.id >> 16) & 0xff) / 255.0f, 1.0f);
            glBindVertexArray(b.vao);
            glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                        4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        ids.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // GL returns the bottom row first: with height 4, output row 0 reads GL row 3.
                const unsigned char* p =
                    &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
                ids[static_cast<size_t>(y) * width + x] =
                    p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
            }
    }
    // Binds the default framebuffer, whichever one was bound on entry.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    if (!complete || TakeError() != GL_NO_ERROR)
        ids.clear();
    return ids;
}

}  // namespace engine::gl
