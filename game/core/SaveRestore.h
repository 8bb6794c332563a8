#pragma once
// Reading a save file and deciding what a start-up restores: the save, its backup or a new
// game; then making a restored record safe for the content it meets. Plain functions, no hub.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/GameState.h"

namespace game {

// A save is a few hundred bytes per plant; far beyond any real game, so an endless or huge file
// is refused before it is read.
constexpr size_t MaxSaveBytes = 64u << 20;
// The most plant records a start-up keeps. A written record takes at most about 500 bytes
// (every float and id at its longest text), so this many and the rest of the state still write
// a file inside MaxSaveBytes: a game that was loaded can always be saved and read again.
constexpr size_t MaxPlantRecords = 130000;

struct SaveRead {
    enum class Status {
        Missing,     // no file
        NoRecord,    // empty, blank or `null`: nothing to restore, nothing wrong
        Unreadable,  // not a regular file, too large, unreadable or not a game state
        Loaded,
    };
    Status status = Status::Missing;
    GameState state;
    std::string text;       // the file's text when Loaded
    std::string error;      // why it is Unreadable
    std::string emptyKind;  // for NoRecord: "empty", "blank" or "null"
};

// Parses save text (never Missing).
SaveRead ParseSave(std::string_view text);
// Reads and parses the file at `path`, bounded by MaxSaveBytes.
SaveRead ReadSave(const std::string& path);

enum class SaveSource { NewGame, Main, Backup };
// The save when it holds a game, else the backup when that does, else a new game.
SaveSource ChooseSaveSource(SaveRead::Status main, SaveRead::Status backup);
// What a file that was not loaded was, for the start-up's line: "is missing", "is empty",
// "is blank", "holds only null" or "cannot be read".
std::string WhyNotLoaded(const SaveRead& read);

// What the content offers a restored record.
struct StateBounds {
    int32_t islandCount = 0;  // 0: unknown, UnlockMap is not checked
    int32_t maxLevel = 0;     // highest user level in the table; 0: unknown
    size_t maxPlantRecords = MaxPlantRecords;
};

// Drops plant records that not every list holds and those past maxPlantRecords (the newest),
// and clamps values the content cannot serve (UnlockMap beyond the islands, Level beyond the
// level table, negative Exp or Money), so that no later step reads past a list or overflows
// and the next save stays readable. The reader saturates numbers beyond int32, so a value far
// below the range arrives as INT32_MIN and is clamped here like any other. Returns one line per
// kind of repair, empty when the record was sound.
std::string RepairLoadedState(GameState& state, const StateBounds& bounds);

}  // namespace game
