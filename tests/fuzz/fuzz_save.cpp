// The save reader and the restore planning on any text. Reading gives a state, "no record" or
// an unreadable save with a reason; a state that was read writes a save that reads back to the
// same text; repairing it for the content leaves equal plant lists no longer than the shortest
// one read, values inside the bounds, and a second repair with nothing to do.

#include <algorithm>
#include <string>

#include "engine/json/Record.h"
#include "game/core/GameState.h"
#include "game/core/SaveRestore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using grove::fuzz::Check;

void CheckRoundTrip(const game::GameState& state) {
    // Non-finite floats are written as 0, so the first write may differ from the input; from
    // then on the text must be stable.
    const std::string saved = engine::WriteRecord(state);
    game::SaveRead again = game::ParseSave(saved);
    Check(again.status == game::SaveRead::Status::Loaded, "a written save reads as a save");
    Check(engine::WriteRecord(again.state) == saved, "a written save reads back to the same text");
}

size_t ShortestList(const game::GameState& s) {
    return std::min({s.plantsPosition.size(), s.plantsRotation.size(), s.plantsMap.size(),
                     s.plantsID.size(), s.plantsInstanceID.size(), s.plantsLevel.size(),
                     s.plantsLevelRange.size()});
}

void CheckRepair(game::GameState state) {
    const size_t shortest = ShortestList(state);
    const game::StateBounds bounds{5, 40};
    game::RepairLoadedState(state, bounds);
    for (size_t n : {state.plantsPosition.size(), state.plantsRotation.size(),
                     state.plantsMap.size(), state.plantsID.size(), state.plantsInstanceID.size(),
                     state.plantsLevel.size(), state.plantsLevelRange.size()})
        Check(n == shortest, "every plant list is cut to the shortest one read");
    Check(state.UnlockMap >= 0 && state.UnlockMap < bounds.islandCount, "UnlockMap in range");
    Check(state.Level >= 1 && state.Level <= bounds.maxLevel, "Level in range");
    Check(state.Exp >= 0, "Exp not negative");
    Check(game::RepairLoadedState(state, bounds).empty(), "a repaired state needs no repair");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::SaveRead read = game::ParseSave(grove::fuzz::AsText(data, size));
    using Status = game::SaveRead::Status;
    Check(read.status != Status::Missing, "text is never a missing file");
    if (read.status != Status::Loaded) {
        Check(read.state == game::GameState(), "text without a save gives a new game");
        Check((read.status == Status::Unreadable) == !read.error.empty(),
              "an unreadable save says why, and only then");
        return 0;
    }
    CheckRoundTrip(read.state);
    CheckRepair(read.state);
    return 0;
}
