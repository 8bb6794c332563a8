/*
 * Turns save text into a game state with a status, picks between the save and its backup by their
 * statuses alone, and repairs a loaded state in place. A parse that throws comes back as a status
 * and a reason, so a caller can move on to the next source. Repair is a separate step: reading
 * does not call it, and it needs the bounds of the content.
 */
#include "game/core/SaveRestore.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/io/DurableFile.h"
#include "engine/json/Record.h"

namespace game {

SaveRead ParseSave(std::string_view text) {
    SaveRead read;
    try {
        // A false return means the text held no record, while a broken one throws. Both paths put
        // a fresh GameState back, so nothing half filled can leave with a status other than
        // Loaded.
        if (!engine::ReadRecord(text, read.state)) {
            read.status = SaveRead::Status::NoRecord;
            read.state = GameState();
            const bool blank = std::all_of(text.begin(), text.end(), [](char c) {
                // The cast matters because std::isspace is undefined for negative values, which
                // bytes above 127 become where char is signed.
                return std::isspace(static_cast<unsigned char>(c)) != 0;
            });
            // The empty test comes first because std::all_of is also true for no characters, so ""
            // would otherwise count as blank.
            read.emptyKind = text.empty() ? "empty" : blank ? "blank" : "null";
            return read;
        }
    } catch (const std::exception& e) {
        read.status = SaveRead::Status::Unreadable;
        read.error = e.what();
        read.state = GameState();
        return read;
    }
    read.status = SaveRead::Status::Loaded;
    // A copy is needed: `text` is only a view, and in ReadSave the buffer behind it ends with the
    // call.
    read.text = std::string(text);
    return read;
}

SaveRead ReadSave(const std::string& path) {
    engine::FileRead file = engine::ReadRegularFile(path, MaxSaveBytes);
    if (file.status == engine::FileRead::Status::Missing)
        return {};
    if (file.status == engine::FileRead::Status::Failed) {
        SaveRead read;
        read.status = SaveRead::Status::Unreadable;
        read.error = file.error;
        return read;
    }
    return ParseSave(file.text);
}

SaveSource ChooseSaveSource(SaveRead::Status main, SaveRead::Status backup) {
    if (main == SaveRead::Status::Loaded)
        return SaveSource::Main;
    if (backup == SaveRead::Status::Loaded)
        return SaveSource::Backup;
    return SaveSource::NewGame;
}

std::string WhyNotLoaded(const SaveRead& read) {
    switch (read.status) {
        case SaveRead::Status::Missing:
            return "is missing";
        case SaveRead::Status::NoRecord:
            return read.emptyKind == "null" ? "holds only null" : "is " + read.emptyKind;
        case SaveRead::Status::Unreadable:
            return "cannot be read";
        case SaveRead::Status::Loaded:
            break;
    }
    return "holds a game";
}

namespace {

void AddLine(std::string& lines, const std::string& line) {
    if (!lines.empty())
        lines += '\n';
    lines += line;
}

void Clamp(int32_t& value, int32_t low, int32_t high, const char* name, std::string& lines) {
    if (value >= low && value <= high)
        return;
    // Level 0 with a range of 1 to 30 becomes 1, and the line reports both numbers.
    const int32_t clamped = std::clamp(value, low, high);
    AddLine(lines, "Saved " + std::string(name) + " " + std::to_string(value) +
                       " is out of range, " + std::to_string(clamped) + " is used");
    value = clamped;
}

}  // namespace

std::string RepairLoadedState(GameState& state, const StateBounds& bounds) {
    std::string lines;
    // This runs first so that the seven plant lists have one length; the size of plantsPosition
    // then stands for all of them below.
    const GameState::IncompleteRecords dropped = state.DropIncompletePlantRecords();
    if (dropped.dropped > 0)
        lines = "Saved plants: " + std::to_string(dropped.dropped) +
                " incomplete record(s) dropped, " + dropped.shortest + " holds only " +
                std::to_string(dropped.complete);
    if (const size_t count = state.plantsPosition.size(); count > bounds.maxPlantRecords) {
        const size_t keep = bounds.maxPlantRecords;
        // Index i means the same plant in every list, so all are cut alike. With 130005 records
        // and a limit of 130000, the last 5 go.
        state.plantsPosition.resize(keep);
        state.plantsRotation.resize(keep);
        state.plantsMap.resize(keep);
        state.plantsID.resize(keep);
        state.plantsInstanceID.resize(keep);
        state.plantsLevel.resize(keep);
        state.plantsLevelRange.resize(keep);
        AddLine(lines, "Saved plants: " + std::to_string(count - keep) + " record(s) past the " +
                           std::to_string(keep) + " a save can hold dropped");
    }
    // Islands count from 0, so 5 of them allow 0 to 4. An unknown count of 0 would give an upper
    // bound of -1, below the lower one, which std::clamp does not allow.
    if (bounds.islandCount > 0)
        Clamp(state.UnlockMap, 0, bounds.islandCount - 1, "UnlockMap", lines);
    if (bounds.maxLevel > 0)
        Clamp(state.Level, 1, bounds.maxLevel, "Level", lines);
    Clamp(state.Exp, 0, INT32_MAX, "Exp", lines);
    Clamp(state.Money, 0, INT32_MAX, "Money", lines);
    return lines;
}

}  // namespace game
