#pragma once
// A camera component: perspective or orthographic projection of the world.

#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
public:
    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
};

}  // namespace engine
