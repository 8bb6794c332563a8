#pragma once
// GL: draws a world with OpenGL ES 3.0 into the current context. The world's active mesh
// renderers go through the main camera, lit by one sun and an ambient term, fogged towards
// the horizon over a sea plane; then every root canvas's graphics, in sorting order and tree
// order. The caller owns the context and the swap; no GL type shows here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and bakes the font atlas; needs a current context. Returns false
    // with `error` when something cannot be set up.
    bool Init(std::string& error);
    // Draws one frame of `world` into the framebuffer of `width` x `height` pixels.
    void Draw(const World& world, int width, int height);
    // Reads the framebuffer (before the swap) and writes it as a PNG; false when it cannot.
    bool WriteScreenshot(const std::string& path, int width, int height);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
