#pragma once
// Loads the three content tables, in order: plants, user levels, offers.

#include "engine/core/Component.h"

namespace game {

class DatabaseManager : public engine::Component {
  public:
    void Load();
};

}  // namespace game
