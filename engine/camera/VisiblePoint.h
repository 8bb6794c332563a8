#pragma once
// Where a collider shows on the screen: a point that a tap there would give to it, as the
// physics ray from the camera through the point meets it first.

#include <optional>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Collider;

// A screen point (pixels from the lower left, on the screen) whose ray through `camera` meets
// `collider` first among the colliders of `layerMask`, with a little of it around (2 pixels each
// way) so that rounding keeps a tap there: `near` when it is such a point, else the nearest
// such point of a grid over the picture of the collider's box; failing those, the nearest grid
// point the ray gives to the collider; nothing when the collider shows nowhere on that grid.
std::optional<glm::vec2> VisibleScreenPoint(const Camera& camera, const Collider& collider,
                                            int layerMask, glm::vec2 near);

}  // namespace engine
