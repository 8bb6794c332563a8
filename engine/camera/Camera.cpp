/*
 * Maps points between the world, a camera's viewport and the screen, and builds the view and
 * projection matrices. Results are computed afresh on each call from the public fields, the
 * transform and the screen size, so nothing needs refreshing after a change. The pixel rect gives
 * the aspect, and the aspect with the reference aspect gives the view's half extents. The
 * projection and the point conversions both rest on those extents, so they must keep using the
 * same helpers to agree.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// The camera's rect on the screen in pixels, kept within the screen.
struct PixelRect {
    float x, y, width, height;
};

PixelRect PixelsOf(const Camera& camera) {
    auto w = static_cast<float>(Screen::width());
    auto h = static_cast<float>(Screen::height());
    const glm::vec4& r = camera.rect;
    // The edges are clamped, not the size: x 0.5 with width 1 leaves the right half. A rect wholly
    // off the screen gets size 0.
    float x0 = std::clamp(r.x, 0.0f, 1.0f), x1 = std::clamp(r.x + r.z, 0.0f, 1.0f);
    float y0 = std::clamp(r.y, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

// Camera frame without scale: x right, y up, z forward.
struct Frame {
    glm::vec3 position;
    glm::quat rotation;
};

Frame FrameOf(const Camera& camera) {
    // Normalised so that the conjugate used below is the true inverse rotation.
    return {camera.transform().position(), glm::normalize(camera.transform().rotation())};
}

// Half the view's height at one unit in front (perspective) or in world units (orthographic).
float HalfHeight(const Camera& camera, bool orthographic) {
    // Scaling the height by reference / aspect below keeps the width: size 5, reference 1.6 and
    // aspect 0.8 give a half height of 10 and a half width of 8, which is 5 * 1.6. A reference of
    // 0 never widens.
    float half =
        orthographic ? camera.orthographicSize : std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    // Only below the reference: at it and above, the height is the authored one, bit for bit.
    if (float aspect = camera.aspect(); aspect > 0.0f && aspect < camera.referenceAspect)
        half *= camera.referenceAspect / aspect;
    return half;
}

// Half the view's width and height, as HalfHeight.
glm::vec2 HalfExtent(const Camera& camera) {
    float half = HalfHeight(camera, camera.orthographic);
    return {half * camera.aspect(), half};
}

}  // namespace

Camera* Camera::main() {
    Runtime* r = Runtime::TryCurrent();
    if (r == nullptr)
        return nullptr;
    // The first match in the world's search order wins, and the search runs again on every call.
    for (Camera* c : r->world().FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().tag() == "MainCamera")
            return c;
    return nullptr;
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(PixelsOf(*this).width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(PixelsOf(*this).height));
}

// An empty height gives 1 to avoid dividing by zero; an empty width gives 0, which the reference
// aspect tests leave out.
float Camera::aspect() const {
    PixelRect p = PixelsOf(*this);
    return p.height > 0.0f ? p.width / p.height : 1.0f;
}

float Camera::effectiveFieldOfView() const {
    if (float a = aspect(); !(a > 0.0f && a < referenceAspect))
        return fieldOfView;
    // The widened half height is turned back into an angle: 90 degrees at half the reference
    // aspect has its tangent of 1 doubled to 2, giving about 127 degrees.
    return glm::degrees(2.0f * std::atan(HalfHeight(*this, false)));
}

float Camera::effectiveOrthographicSize() const {
    return HalfHeight(*this, true);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The usual right-handed camera space, which looks down its -z: the flip turns the
    // object's forward (+z) into it.
    Frame f = FrameOf(*this);
    glm::mat4 worldToObject =
        glm::mat4_cast(glm::conjugate(f.rotation)) * glm::translate(glm::mat4(1.0f), -f.position);
    return glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * worldToObject;
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        glm::vec2 half = HalfExtent(*this);
        return glm::ortho(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(effectiveFieldOfView()), aspect(), nearClipPlane,
                            farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    Frame f = FrameOf(*this);
    glm::vec3 local = glm::conjugate(f.rotation) * (world - f.position);
    // In perspective the extents grow with depth: at 90 degrees and aspect 1, a point 1 right and
    // 2 ahead lands at x 0.75. Its depth must not be 0 there; behind the camera z comes back
    // negative.
    glm::vec2 half = HalfExtent(*this);
    if (!orthographic)
        half *= local.z;
    return {local.x / half.x * 0.5f + 0.5f, local.y / half.y * 0.5f + 0.5f, local.z};
}

// The inverse of WorldToViewportPoint; viewport.z is the distance along the camera's forward axis,
// not along the ray.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    Frame f = FrameOf(*this);
    glm::vec2 half = HalfExtent(*this);
    if (!orthographic)
        half *= viewport.z;
    glm::vec3 local{(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y,
                    viewport.z};
    return f.position + f.rotation * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    PixelRect p = PixelsOf(*this);
    return {(screen.x - p.x) / p.width, (screen.y - p.y) / p.height, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    PixelRect p = PixelsOf(*this);
    return {p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    Ray ray;
    // The near plane's distance replaces viewport.z, which is not used.
    ray.origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    Frame f = FrameOf(*this);
    if (orthographic) {
        ray.direction = f.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    } else {
        // Through the point from the eye; the near plane may lie at the eye itself.
        glm::vec2 half = HalfExtent(*this);
        glm::vec3 local{(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y,
                        1.0f};
        ray.direction = glm::normalize(f.rotation * local);
    }
    return ray;
}

}  // namespace engine
