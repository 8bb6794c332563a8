#pragma once
// GL: draws a world with OpenGL ES 3.0 into the current context. It draws what the world and
// its canvases hold, nothing more. The caller owns the context and the swap; no GL type shows
// here. One frame, in order:
//
//   1. the sky (blue overhead to a pale haze) and the sea, through the main camera;
//   2. the active mesh renderers: opaque ones in one instanced draw per mesh, lit by one sun and
//      a sky/ground ambient, fogged towards the haze; then see-through ones far to near;
//   3. the world's particle systems as soft camera-facing dots;
//   4. every root canvas (sorting order, then tree order): images, texts, particle systems
//      under the canvas, and model views (UIModelView: the view's stage, lit without fog, in
//      its rectangle on cleared depth), clipped by RectMask2D elements;
//   5. the immediate-mode pass's commands, when the runtime has that service.
// Model views' stages show only in their views; the main camera leaves them out.
//
// Built-in sprites (Image::sprite and immediate-mode texture names), drawn procedurally at Init,
// anti-aliased, white unless said otherwise (so Graphic colour tints them):
//   "Rounded"       rounded rectangle; Sliced keeps corners of 24 canvas units at any size
//   "RoundedSmall"  the same with corners of 12 units
//   "Pill"          rectangle with fully rounded ends (Sliced: radius half the shorter side)
//   "Circle"        filled disc
//   "Ring"          circle outline, about a tenth of the radius thick
//   "SoftCircle"    radial glow falling off to 0 at the rim
//   "Shadow"        soft blurred rounded rectangle for drop shadows; Sliced (32-unit border,
//                   the blur included: make it a little larger than what casts it)
//   "Coin"          gold coin with a rim, an embossed star and a shine; coloured (white colour
//                   draws it as it is)
//   "Star"          five-point star
//   "Gradient"      vertical white gloss, nearly opaque at the top to nearly clear at the bottom
//   "Dot"           small soft-edged disc (particles on the interface)
//   "BarBack"       dark see-through pill: the empty part of a progress bar (coloured)
//   "BarFill"       green glossy pill: the filled part of a progress bar (coloured)
//   "white", ""     plain rectangle
// Any other name draws as a plain rectangle and is logged once. Simple stretches the sprite,
// Sliced nine-slices the sliceable ones (corner sizes scale with the element's canvas scale),
// Filled shows the filled part of the sprite; preserveAspect keeps the sprite's aspect for
// Simple and Filled. Immediate-mode textures nine-slice the sliceable sprites at the canvas's
// scale and stretch the others.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class MeshRenderer;
class World;

class GlRenderer {
  public:
    // What the last Draw did.
    struct FrameStats {
        int drawCalls = 0;
        int meshGroups = 0;     // instanced mesh draws
        int meshInstances = 0;  // mesh renderers drawn (scene and model views)
        int particles = 0;
        int gpuMeshes = 0;  // meshes kept on the GPU
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders, draws the sprites and bakes the font; needs a current OpenGL ES 3.0
    // context. Returns false with `error` (starting "GL: ") when something cannot be set up.
    bool Init(std::string& error);
    // Draws one frame of `world` into the framebuffer of `width` x `height` pixels; a zero or
    // negative size (a minimised window) draws nothing.
    void Draw(const World& world, int width, int height);
    // Reads the framebuffer (before the swap) and writes it as an RGB PNG, top row first;
    // false when the size is empty or the file cannot be written.
    bool WriteScreenshot(const std::string& path, int width, int height);

    const FrameStats& stats() const;

    // The object-id picture of the main camera's scene, the same renderers through the same
    // view as Draw: each drawn as the flat id `idOf` gives it (1 .. 0xffffff; 0 is what no
    // mesh covers), offscreen, read back top row first. Empty when it cannot be drawn. For
    // tests: it uploads meshes of its own and keeps them for the renderer's life.
    std::vector<uint32_t> DrawIds(const World& world, int width, int height,
                                  const std::function<uint32_t(const MeshRenderer&)>& idOf);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
