/*
 * Fits a root canvas to the screen and converts points between viewport, screen, world and canvas
 * coordinates. Sync runs at creation and on each frame; it places the transform every time, but
 * lays out the rectangle again only when the screen size changes or the rectangle is not marked as
 * applied. The conversions rest on the canvas size and scale factor, which are worked out from the
 * screen on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Canvas::scaleFactor() const {
    // The smaller ratio wins, so the whole reference area fits: a 1080 x 2400 screen gives min(1,
    // 1.25) = 1 and a canvas of 1080 x 2400 units.
    return std::min(static_cast<float>(Screen::width()) / kReferenceWidth,
                    static_cast<float>(Screen::height()) / kReferenceHeight);
}

glm::vec2 Canvas::size() const {
    return glm::vec2(Screen::width(), Screen::height()) / scaleFactor();
}

RectTransform* Canvas::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

void Canvas::OnCreate() {
    if (rectTransform() == nullptr)
        gameObject().AddComponent<RectTransform>();
    Sync();
}

void Canvas::Sync() {
    RectTransform* rt = rectTransform();
    // Under a parent object the transform and rectangle are left as they are.
    if (rt == nullptr || transform().parent() != nullptr)
        return;
    const int w = Screen::width(), h = Screen::height();
    const float s = scaleFactor();
    transform().SetLocalPosition({w * 0.5f, h * 0.5f, 0.0f});
    transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform().SetLocalScale({s, s, 1.0f});
    if (w == width_ && h == height_ && rt->applied_)
        return;
    width_ = w;
    height_ = h;
    // Written directly: the public setters would sync again through this canvas.
    rt->anchorMin_ = rt->anchorMax_ = rt->pivot_ = glm::vec2(0.5f);
    rt->sizeDelta_ = size();
    rt->applied_ = true;
    rt->appliedParent_ = 0;
    rt->appliedAnchor_ = glm::vec2(0.0f);
    rt->ApplyBelow(rt->sizeDelta_);
}

namespace ui {

Canvas& MakeCanvas(std::string name, int sortingOrder) {
    GameObject& go = Runtime::Current().world().CreateObject(std::move(name));
    // Added first, so that Canvas::OnCreate finds it instead of adding its own.
    go.AddComponent<RectTransform>();
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    go.AddComponent<GraphicRaycaster>();
    return canvas;
}

glm::vec3 ViewportToCanvasPosition(const Canvas& canvas, const glm::vec3& viewport) {
    glm::vec2 size = canvas.size();
    // Moves the origin from the corner to the centre: viewport (0.75, 0.5) on a 1080 x 1920 canvas
    // gives (270, 0).
    return {(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y, 0.0f};
}

glm::vec3 ScreenToCanvasPosition(const Canvas& canvas, const glm::vec3& screen) {
    return ViewportToCanvasPosition(canvas,
                                    {screen.x / static_cast<float>(Screen::width()),
                                     screen.y / static_cast<float>(Screen::height()), 0.0f});
}

glm::vec3 WorldToCanvasPosition(const Canvas& canvas, const glm::vec3& world,
                                const Camera* camera) {
    if (camera == nullptr)
        camera = Camera::main();
    if (camera == nullptr)
        throw EngineError("WorldToCanvasPosition: no main camera");
    return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(world));
}

glm::vec2 CanvasToScreenPoint(const Canvas& canvas, const glm::vec2& canvasPosition) {
    // On a 540 x 960 screen the scale is 0.5, so canvas position (100, 0) lands on pixel (270 +
    // 50, 480) = (320, 480).
    return glm::vec2(Screen::width(), Screen::height()) * 0.5f +
           canvasPosition * canvas.scaleFactor();
}

}  // namespace ui

}  // namespace engine
