// The plant table loader on any text. Loading either fills the table or throws FatalError;
// a table that loaded answers for each of its kinds, at every level below the kind's Max_lv.

#include <string>

#include "engine/core/Errors.h"
#include "game/data/PlantDatabase.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/TableKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using grove::fuzz::Check;
    grove::fuzz::QuietRuntime().resources().SetText("Plants",
                                                    std::string(grove::fuzz::AsText(data, size)));
    try {
        game::PlantDatabase::LoadPlantDatabase();
    } catch (const engine::FatalError&) {
        return 0;
    }
    const std::vector<int> ids = grove::fuzz::TableKeys("Plants");
    Check(game::PlantDatabase::Count() == ids.size(), "one kind per key");
    for (int id : ids) {
        Check(game::PlantDatabase::Contains(id), "every key is a kind");
        const game::PlantDataset dataset = game::PlantDatabase::GetPlantDataset(id);
        const game::PlantInfo info = dataset.GetPlantInfo();
        Check(info.ID() == id, "a kind carries its key");
        Check(info.MaxLevel() >= 1 && info.RangeLevel() >= 1, "levels and ranges are positive");
        for (int level = 0; level < info.MaxLevel(); ++level)
            Check(game::PlantDatabase::GetPlantLevelInfo(id, level) == dataset.GetPlantLevel(level),
                  "every level below Max_lv has its row");
        try {
            game::PlantDatabase::GetPlantLevelInfo(id, -1);
            grove::fuzz::Broken("level -1 has a row");
        } catch (const engine::EngineError&) {
        }
    }
    return 0;
}
