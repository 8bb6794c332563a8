#pragma once
// Marks a body: colliders on its object and its children take part in trigger overlaps (a
// trigger pair needs a body on at least one side). Nothing moves by itself: there are no
// forces or gravity, so every body behaves as a kinematic one.

#include "engine/core/Component.h"

namespace engine {

class Rigidbody : public Component {
  public:
    bool isKinematic = false;
};

}  // namespace engine
