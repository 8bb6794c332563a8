#pragma once
// An axis-aligned box in its object's local space, for rays and trigger overlaps.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Collider : public Component {
public:
    bool isTrigger = false;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

}  // namespace engine
