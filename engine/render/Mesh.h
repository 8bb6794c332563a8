#pragma once
// Triangle meshes and the component that shows one with a material. The window build draws
// them; headless runs keep them as data.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
};

class Mesh : public Object {
  public:
    explicit Mesh(std::string name = {}) : name(std::move(name)) {}
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    // Local-space box around every vertex (centre, size).
    glm::vec3 BoundsCenter() const;
    glm::vec3 BoundsSize() const;
};

using MeshRef = std::shared_ptr<const Mesh>;

struct Material {
    std::string name;
    glm::vec4 color{1.0f};  // multiplies the vertex colours; alpha below 1 draws see-through
    bool unlit = false;
    float emission = 0.0f;
};

using MaterialRef = std::shared_ptr<Material>;

class MeshRenderer : public Component {
  public:
    MeshRef mesh;
    MaterialRef material;
    bool castShadows = true;
};

}  // namespace engine
