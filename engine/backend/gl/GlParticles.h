#pragma once
// GL: particles of the world's particle systems as camera-facing soft round billboards, drawn
// after the opaque world with depth test but without depth writes. Each particle shows at its
// size and colour (alpha blended) and fades out over the last quarter of its life. Systems go
// far to near; the particles of one system in their own order.

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class ParticleSystem;
}

namespace engine::gl {

// The opacity a particle shows at `age` of `lifetime` seconds: 1, falling to 0 over the last
// quarter.
float ParticleFade(float age, float lifetime);

class GlParticles {
  public:
    GlParticles() = default;
    ~GlParticles();
    GlParticles(const GlParticles&) = delete;
    GlParticles& operator=(const GlParticles&) = delete;

    bool Init(std::string& error);
    void Begin();
    // A system with particles, with its object's world matrix.
    void Add(const ParticleSystem& system, const glm::mat4& world);
    // Returns the particles drawn.
    int Draw(const glm::mat4& view, const glm::mat4& viewProj, const glm::vec3& eye);

  private:
    struct Entry {
        const ParticleSystem* system;
        glm::mat4 world;
        float depth;
    };
    struct Billboard {
        glm::vec4 centreSize;  // world centre, size
        glm::vec4 color;
        float glow;  // 1: additive
    };

    GLuint program_ = 0, vao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
    GLint uViewProj_ = -1, uRight_ = -1, uUp_ = -1;
    std::vector<Entry> systems_;
    std::vector<Billboard> billboards_;
};

}  // namespace engine::gl
