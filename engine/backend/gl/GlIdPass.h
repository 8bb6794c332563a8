#pragma once
// GL: the object-id picture of a frame. Every mesh drawn is written as a flat colour (its id,
// 24 bits) into an offscreen target with its own depth, then read back: what a tap at a pixel
// sees, as the picture shows it. For tests that hold hit tests to the picture.

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine::gl {

class GlIdPass {
  public:
    struct Item {
        MeshRef mesh;
        glm::mat4 model;
        uint32_t id;  // 1 .. 0xffffff; 0 is the background
    };

    GlIdPass() = default;
    ~GlIdPass();
    GlIdPass(const GlIdPass&) = delete;
    GlIdPass& operator=(const GlIdPass&) = delete;

    bool Init(std::string& error);
    // Draws `items` through `viewProj` into the viewport (x, y, w, h) of a `width` x `height`
    // target; returns one id per pixel, top row first, or empty on a GL error.
    std::vector<uint32_t> Draw(const std::vector<Item>& items, const glm::mat4& viewProj, int width,
                               int height, const glm::ivec4& viewport);

  private:
    struct Buffers {
        std::weak_ptr<const Mesh> source;  // a new mesh at a freed one's address uploads anew
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    const Buffers& Use(const MeshRef& mesh);

    GLuint program_ = 0;
    GLint viewProj_ = -1, model_ = -1, color_ = -1;
    std::unordered_map<const Mesh*, Buffers> meshes_;
};

}  // namespace engine::gl
