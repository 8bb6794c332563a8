#pragma once
// The root of an interface tree: a screen-space overlay drawn over the camera image.
//
// The canvas is portrait with a reference size of 1080 x 1920 and scales to fit: its scale
// factor is min(screen width / 1080, screen height / 1920), and its rectangle is the screen
// divided by the scale factor, centred on the screen. A canvas on a root object lays that
// object over the screen: its transform sits at the screen's centre scaled by the scale
// factor, so canvas-local positions are measured from the canvas centre in canvas units and
// world positions under it are screen pixels.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Camera;
class RectTransform;

class Canvas : public Component {
  public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // Higher draws on top of lower, and takes pointer hits first.
    int sortingOrder = 0;

    float scaleFactor() const;
    // The canvas rectangle's size in canvas units.
    glm::vec2 size() const;
    // The rect transform on the canvas's object (added when the canvas is created if missing).
    RectTransform* rectTransform() const;

    int ExecutionOrder() const override { return -900; }
    void OnCreate() override;
    void OnFrame() override { Sync(); }

  private:
    friend class RectTransform;
    // Follows the screen size (root canvases only).
    void Sync();

    int width_ = 0;
    int height_ = 0;
};

namespace ui {

// A root object of the current runtime's world with a rect transform, a canvas and a graphic
// raycaster.
Canvas& MakeCanvas(std::string name, int sortingOrder = 0);

// Canvas positions: from the canvas centre, in canvas units (z is 0).
glm::vec3 ViewportToCanvasPosition(const Canvas& canvas, const glm::vec3& viewport);
glm::vec3 ScreenToCanvasPosition(const Canvas& canvas, const glm::vec3& screen);
// The world point projected to the camera's viewport (the main camera when none is given);
// throws EngineError when there is no camera.
glm::vec3 WorldToCanvasPosition(const Canvas& canvas, const glm::vec3& world,
                                const Camera* camera = nullptr);
// The screen point (pixels from the lower left) of a canvas position.
glm::vec2 CanvasToScreenPoint(const Canvas& canvas, const glm::vec2& canvasPosition);

}  // namespace ui

}  // namespace engine
