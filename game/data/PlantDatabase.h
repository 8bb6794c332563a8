#pragma once
// The plant table, keyed by kind id; filled once at start-up, read-only afterwards.

#include <unordered_map>

#include "game/data/PlantDataset.h"

namespace game {

class PlantDatabase {
  public:
    // Reads the "Plants" resource (replacing what an earlier load held). Throws
    // engine::FatalError when the table cannot be read whole, a kind lacks rows, a money or
    // experience value is negative, or a row's "Level" is not its position.
    static void LoadPlantDatabase();
    // Throw engine::EngineError for a kind or level the table lacks.
    static PlantDataset GetPlantDataset(int id);
    static PlantLevel GetPlantLevelInfo(int id, int level);
    static bool Contains(int id);
    static size_t Count();

  private:
    static const PlantDataset& Find(int id);
    static std::unordered_map<int, PlantDataset> _plantDatabase;
};

}  // namespace game
