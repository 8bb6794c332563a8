// The import check on any bytes, against a fixed small world (built once, no level): it
// answers every input, refuses anything above the size limit, and takes only text that reads
// as a save whose plant lists are equal, whose plants are of known kinds on distinct cells of
// open islands, and which writes back within the limit and is taken again.

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "engine/json/Record.h"
#include "game/core/ImportCheck.h"
#include "game/core/SaveRestore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using grove::fuzz::Check;

// Two kinds and three islands of 3 x 3 cells.
const game::ImportContent& Content() {
    static const game::ImportContent content = [] {
        game::ImportContent c;
        c.kinds = {{1, "Oak", 30, 10, 5}, {2, "Pine", 12, 4, 3}};
        for (int island = 0; island < 3; ++island) {
            auto& cells = c.cells.emplace_back();
            for (int x = -1; x <= 1; ++x)
                for (int z = -1; z <= 1; ++z)
                    cells.emplace_back(3.0f * static_cast<float>(x), 3.0f * static_cast<float>(z));
        }
        c.maxLevel = 40;
        return c;
    }();
    return content;
}

size_t Limit() {
    static const size_t limit = game::MaxImportBytes(Content());
    return limit;
}

void CheckTaken(std::string_view text) {
    const game::SaveRead read = game::ParseSave(text);
    Check(read.status == game::SaveRead::Status::Loaded, "a taken file reads as a save");
    const game::GameState& s = read.state;
    const size_t n = s.plantsID.size();
    for (size_t size : {s.plantsPosition.size(), s.plantsRotation.size(), s.plantsMap.size(),
                        s.plantsInstanceID.size(), s.plantsLevel.size(), s.plantsLevelRange.size()})
        Check(size == n, "a taken save's plant lists are equal");
    Check(s.Money >= 0 && s.Exp >= 0 && s.Level >= 1 && s.Level <= Content().maxLevel,
          "a taken save's values are in range");
    std::set<std::pair<int, long>> cells;
    for (size_t i = 0; i < n; ++i) {
        Check(s.plantsID[i] == 1 || s.plantsID[i] == 2, "a taken plant is of a known kind");
        Check(s.plantsMap[i] >= 0 && s.plantsMap[i] <= s.UnlockMap,
              "a taken plant is on an open island");
        const long cell = std::lround(s.plantsPosition[i].x / 3.0f) * 100 +
                          std::lround(s.plantsPosition[i].z / 3.0f);
        Check(cells.insert({s.plantsMap[i], cell}).second, "taken plants stand on distinct cells");
    }
    Check(n <= 27, "a taken save has at most a plant per cell");
    const std::string written = engine::WriteRecord(s);
    Check(written.size() <= Limit(), "a taken save writes back within the limit");
    Check(game::CheckImport(written, Content()).empty(), "a taken save, written back, is taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = grove::fuzz::AsText(data, size);
    const std::string problem = game::CheckImport(text, Content());
    if (size > Limit())
        Check(!problem.empty(), "a file above the limit is refused");
    if (problem.empty())
        CheckTaken(text);
    return 0;
}
