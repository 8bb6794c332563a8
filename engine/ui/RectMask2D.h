#pragma once
// Clips the elements below its object to its object's rectangle: outside it they are not
// drawn and take no pointer hits.

#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {};

}  // namespace engine
