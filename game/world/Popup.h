#pragma once
// A marker on anchor objects of the tree-view rig: effects and hints start at them.

#include "engine/core/Component.h"

namespace game {

class Popup : public engine::Component {};

}  // namespace game
