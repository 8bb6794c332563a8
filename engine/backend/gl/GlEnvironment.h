#pragma once
// GL: what lies behind the world: a sky fading from bright blue overhead to a pale haze at the
// horizon, and a sea plane that follows the eye, with slow patches of lighter water, gentle
// moving ripples, a few glints, and fog into the same haze so the far sea melts into the sky.

#include <GLES3/gl3.h>

#include <string>

#include <glm/glm.hpp>

namespace engine::gl {

class GlEnvironment {
  public:
    GlEnvironment() = default;
    ~GlEnvironment();
    GlEnvironment(const GlEnvironment&) = delete;
    GlEnvironment& operator=(const GlEnvironment&) = delete;

    bool Init(std::string& error);
    // Fills the viewport with the sky (no depth), then draws the sea with depth. `time` moves
    // the water (seconds).
    void Draw(const glm::mat4& viewProj, const glm::vec3& eye, float time);

  private:
    GLuint skyProgram_ = 0, seaProgram_ = 0, vao_ = 0, emptyVao_ = 0, vbo_ = 0;
    GLint uSkyInverse_ = -1;
    GLint uSeaViewProj_ = -1, uSeaCentre_ = -1, uSeaEye_ = -1, uSeaTime_ = -1;
};

}  // namespace engine::gl
