#pragma once
// Makes plants from their authored assets: bought in the shop, given by the tutorial, or
// rebuilt from the save.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/plants/Plant.h"
#include "game/plants/PlantSO.h"

namespace game {

class PlantSpawnManager : public engine::Component {
  public:
    // A new plant at the asset's starting level with its first model, recorded in the save.
    Plant& SpawnPlant(const PlantSORef& plantSO, engine::Transform& parent, glm::vec3 position,
                      bool borned);
    // Builds and registers a plant at a given level and range; records nothing. Throws
    // engine::EngineError (and builds nothing) for a range without a model or a kind or level
    // the plant table lacks.
    Plant& SpawnPlant(const PlantSORef& plantSO, engine::Transform& parent, glm::vec3 position,
                      int level, int levelRange, bool borned);
};

}  // namespace game
