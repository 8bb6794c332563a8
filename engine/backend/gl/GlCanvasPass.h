#pragma once
// GL: the root canvases, in sorting order and each in tree order: images, texts, particle
// systems (their particles as soft dots in canvas space: positions local to their object,
// sizes in canvas units) and model views, each clipped by the RectMask2D elements above it.
// Collect lists what to draw before the world is drawn, so the world can leave out the model
// views' stages; Draw then draws the list.

#include <vector>

#include "engine/backend/gl/GlUiBatch.h"

namespace engine {
class Component;
class GameObject;
class UIModelView;
class World;
}  // namespace engine

namespace engine::gl {

class ModelViewPainter {
  public:
    virtual ~ModelViewPainter() = default;
    // Draws the view's picture into its rectangle, within `clip` (pixels).
    virtual void Paint(const UIModelView& view, const Clip& clip) = 0;
};

class GlCanvasPass {
  public:
    void Collect(const World& world, int width, int height);
    // Roots that are model views' stages (shown only in their views).
    bool IsStage(const GameObject& root) const;
    // Draws the list through `batch` (begun); model views through `painter`. Returns the
    // particles drawn.
    int Draw(GlUiBatch& batch, ModelViewPainter& painter) const;

  private:
    enum class Kind { Image, Text, ModelView, Particles };
    struct Entry {
        Kind kind;
        const Component* component;
        Clip clip;
    };
    void Walk(const GameObject& object, const Clip& clip);

    std::vector<Entry> entries_;
    std::vector<const GameObject*> stages_;
    std::vector<const GameObject*> canvases_;
};

}  // namespace engine::gl
