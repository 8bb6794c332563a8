#pragma once
// A camera component: perspective or orthographic projection of the world onto the screen.
// Screen points are pixels from the bottom left (z: distance in front of the camera);
// viewport points run 0..1 over the camera's pixel rect.
//
// A camera with a reference aspect keeps the width of its view on narrower screens: there the
// view grows taller (the drawn field of view or orthographic size widens) instead of losing its
// sides. At the reference aspect and on wider screens fieldOfView and orthographicSize are the
// view's height, as without one.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace engine {

class Camera : public Component {
  public:
    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, world units
    // Width over height at which fieldOfView and orthographicSize frame the view; 0: at every
    // aspect.
    float referenceAspect = 0.0f;
    // Normalised viewport rect on the screen (x, y, width, height).
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // The vertical field of view (degrees) and the half height (world units) drawn at the
    // current aspect: fieldOfView and orthographicSize, widened below referenceAspect.
    float effectiveFieldOfView() const;
    float effectiveOrthographicSize() const;
    glm::mat4 worldToCameraMatrix() const;  // view matrix (camera looks along its +z)
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
};

}  // namespace engine
