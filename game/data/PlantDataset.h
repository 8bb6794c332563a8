#pragma once
// A plant kind: its info and its level rows.

#include <vector>

#include "engine/json/Json.h"
#include "game/data/PlantInfo.h"
#include "game/data/PlantLevel.h"

namespace game {

class PlantDataset {
  public:
    PlantDataset() = default;
    PlantDataset(PlantInfo plantInfo, std::vector<PlantLevel> plantLevels)
        : _plantLevels(std::move(plantLevels)), _plantInfo(std::move(plantInfo)) {}

    static PlantDataset FromJSON(int id, const engine::JsonNode& json);

    // The row at that position; throws engine::EngineError outside the rows.
    PlantLevel GetPlantLevel(int level) const;
    PlantInfo GetPlantInfo() const { return _plantInfo; }
    size_t LevelCount() const { return _plantLevels.size(); }

  private:
    std::vector<PlantLevel> _plantLevels;
    PlantInfo _plantInfo;
};

}  // namespace game
