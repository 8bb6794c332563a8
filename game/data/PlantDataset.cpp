/*
 * Converts one kind's JSON into a PlantInfo and a list of level rows, and guards access to those
 * rows. It checks the shape of "data" but not the meaning of the numbers; PlantDatabase does that
 * before it stores the result.
 */
#include "game/data/PlantDataset.h"

#include <string>

#include "engine/core/Errors.h"

namespace game {

std::vector<PlantLevel> PlantLevel::FromArray(const engine::JsonNode& array) {
    std::vector<PlantLevel> rows(array.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::JsonNode row = array[i];
        rows[i] = PlantLevel(row["Level"].AsInt(), row["M_s"].AsInt(), row["M_Tap"].AsInt(),
                             row["UpgradeCost"].AsInt(), row["Sell_value"].AsInt());
    }
    return rows;
}

PlantDataset PlantDataset::FromJSON(int id, const engine::JsonNode& json) {
    PlantInfo info(id, json["name"].AsString(), json["Theme"].AsInt(), json["Price"].AsInt(),
                   json["Exp"].AsInt(), json["Max_lv"].AsInt(), json["Range_lv"].AsInt());
    engine::JsonNode data = json["data"];
    // A missing "data" is let through here, while one that is present but not an array is refused.
    if (data.exists() && !data.IsArray())
        throw engine::JsonError("member \"data\": expected an array, found " + data.Describe());
    return PlantDataset(std::move(info), PlantLevel::FromArray(data));
}

PlantLevel PlantDataset::GetPlantLevel(int level) const {
    // Positions count from 0, so three rows accept 0 to 2 whatever their "Level" says.
    if (level < 0 || static_cast<size_t>(level) >= _plantLevels.size())
        throw engine::EngineError("Plant " + std::to_string(_plantInfo.ID()) + " has no level " +
                                  std::to_string(level));
    return _plantLevels[static_cast<size_t>(level)];
}

}  // namespace game
