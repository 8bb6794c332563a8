#pragma once
// The authored asset of a plant kind: its model per range and its per-kind content.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Template.h"

namespace game {

struct PlantSO {
    std::string objectName = "Plant Name";
    int32_t id = 0;  // key of the plant table; -1 marks a shop placeholder
    std::vector<engine::TemplateRef> plantsPrefab = std::vector<engine::TemplateRef>(5);
    float sellValue = 0.0f;
    float buildTime = 0.0f;
    glm::vec3 focusPosition{0.0f, 6.5f, 6.0f};
    int32_t currentLevel = 0;  // starting level of a new plant
};

using PlantSORef = std::shared_ptr<const PlantSO>;

// Which kind the build-time overlay shows.
struct PlantProgressSO {
    PlantSORef currentPlant;
};

}  // namespace game
