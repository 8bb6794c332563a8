/*
 * Builds the plant table from the "Plants" resource and answers lookups by kind id. Each row goes
 * through PlantDataset::FromJSON, then the level-count checks, then CheckKind, and joins a local
 * table that replaces the shared one only at the end. The shared table starts empty, so lookups
 * throw until a load has succeeded.
 */
#include "game/data/PlantDatabase.h"

#include <cstdint>

#include <string>

#include "engine/core/Errors.h"
#include "game/data/ContentTable.h"

namespace game {

std::unordered_map<int, PlantDataset> PlantDatabase::_plantDatabase;

namespace {

// Money and experience only ever add up, so none is negative. Rows are looked up by position,
// so the "Level" numbers written must count up by one from row to row (a row may leave it out).
void CheckKind(const PlantDataset& dataset, const engine::JsonNode& value) {
    const PlantInfo info = dataset.GetPlantInfo();
    RequireNotNegative(info.Price(), "Price");
    RequireNotNegative(info.Exp(), "Exp");
    const engine::JsonNode data = value["data"];
    bool counting = false;  // the row before wrote its "Level"
    // Held in 64 bits so that previous + 1 cannot overflow when a row's "Level" is the int32
    // maximum.
    int64_t previous = 0;
    for (size_t i = 0; i < dataset.LevelCount(); ++i) {
        const PlantLevel row = dataset.GetPlantLevel(static_cast<int>(i));
        const std::string where = "\"data\"[" + std::to_string(i) + "] ";
        if (data[i]["Level"].exists()) {
            // Only neighbouring written levels are compared, and the first may be any number. Rows
            // 3, 4 pass; 3, 5 throw with "5 after 3".
            if (counting && row.Level != previous + 1)
                throw engine::JsonError(where + "has \"Level\" " + std::to_string(row.Level) +
                                        " after " + std::to_string(previous) +
                                        ": rows go in level order, one level each");
            previous = row.Level;
            counting = true;
        } else {
            // A row without "Level" breaks the chain, so the next written one starts a new count:
            // 3, none, 9 passes.
            counting = false;
        }
        RequireNotNegative(row.M_s, "M_s", where);
        RequireNotNegative(row.M_tap, "M_Tap", where);
        RequireNotNegative(row.UpgradeCost, "UpgradeCost", where);
        RequireNotNegative(row.SellValue, "Sell_value", where);
    }
}

}  // namespace

void PlantDatabase::LoadPlantDatabase() {
    std::unordered_map<int, PlantDataset> table;
    ReadContentTable("Plants", [&](int id, const engine::JsonNode& value) {
        PlantDataset dataset = PlantDataset::FromJSON(id, value);
        const PlantInfo info = dataset.GetPlantInfo();
        // A plant reaches every level below Max_lv and divides by Range_lv.
        if (info.MaxLevel() < 1)
            throw engine::JsonError("\"Max_lv\" must be at least 1");
        if (info.RangeLevel() < 1)
            throw engine::JsonError("\"Range_lv\" must be positive");
        // A "Max_lv" of 10 needs positions 0 to 9, so 10 rows; extra rows are accepted. The cast
        // relies on the check above that MaxLevel is at least 1, since a negative value would turn
        // into a huge size_t.
        if (dataset.LevelCount() < static_cast<size_t>(info.MaxLevel()))
            throw engine::JsonError("\"data\" has " + std::to_string(dataset.LevelCount()) +
                                    " rows, \"Max_lv\" needs " + std::to_string(info.MaxLevel()));
        CheckKind(dataset, value);
        table.emplace(id, std::move(dataset));
    });
    // Swapped in after every row has passed, so a throw during the read leaves the earlier table
    // in place.
    _plantDatabase = std::move(table);
}

// The reference points into the shared table and does not outlive the next load. The public
// getters return copies for that reason's effect: what a caller holds stays valid across a reload.
const PlantDataset& PlantDatabase::Find(int id) {
    auto it = _plantDatabase.find(id);
    if (it == _plantDatabase.end())
        throw engine::EngineError("Plant table has no kind " + std::to_string(id));
    return it->second;
}

PlantDataset PlantDatabase::GetPlantDataset(int id) {
    return Find(id);
}

PlantLevel PlantDatabase::GetPlantLevelInfo(int id, int level) {
    return Find(id).GetPlantLevel(level);
}

bool PlantDatabase::Contains(int id) {
    return _plantDatabase.count(id) != 0;
}

size_t PlantDatabase::Count() {
    return _plantDatabase.size();
}

}  // namespace game
