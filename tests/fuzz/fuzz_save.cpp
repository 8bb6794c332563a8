// The save reader on any text. Reading either fills a GameState or throws JsonError; a state
// that was read writes a save that reads back to the same text, and evening out its plant
// lists leaves every list as long as the longest.
//
// Further checks on a state that was read (what the game does with it next) go in
// CheckReadState.

#include <string>

#include "engine/json/Json.h"
#include "engine/json/Record.h"
#include "game/core/GameState.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using grove::fuzz::Check;

void CheckRoundTrip(const game::GameState& state) {
    // Non-finite floats are written as 0, so the first write may differ from the input; from
    // then on the text must be stable.
    const std::string saved = engine::WriteRecord(state);
    game::GameState again;
    Check(engine::ReadRecord(saved, again), "a written save reads as a save");
    Check(engine::WriteRecord(again) == saved, "a written save reads back to the same text");
}

void CheckEqualizedLists(game::GameState state) {
    const size_t records = state.PlantRecordCount();
    for (size_t i : state.EqualizePlantLists())
        Check(i < records, "an incomplete record lies within the records");
    for (size_t n : {state.plantsPosition.size(), state.plantsRotation.size(),
                     state.plantsMap.size(), state.plantsID.size(), state.plantsInstanceID.size(),
                     state.plantsLevel.size(), state.plantsLevelRange.size()})
        Check(n == records, "every plant list is as long as the longest");
}

void CheckReadState(const game::GameState& state) {
    CheckRoundTrip(state);
    CheckEqualizedLists(state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using grove::fuzz::Check;
    game::GameState state;
    try {
        if (!engine::ReadRecord(grove::fuzz::AsText(data, size), state)) {
            Check(state == game::GameState(), "text without a save leaves the state untouched");
            return 0;
        }
    } catch (const engine::JsonError&) {
        return 0;
    }
    CheckReadState(state);
    return 0;
}
