#pragma once
// Keeps the game state in one file: read at start-up, written every 3 seconds of game time and
// whenever the app is paused or quits. The file before the last one is kept as a backup, which
// a start-up restores when the save itself cannot be read. Beside it, while the wall clock is
// known, each save also writes when the game was last seen running ("last-seen.json").

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/core/GameState.h"
#include "game/core/SaveRestore.h"

namespace game {

class SaveManager : public engine::Component {
  public:
    static constexpr float GameSaveInterval = 3.0f;
    static constexpr const char* GameSaveFilename = "/game-save.json";
    static constexpr const char* BackupSuffix = ".bak";
    static constexpr const char* LastSeenFilename = "/last-seen.json";
    // The generation before the backup, written over by the next save (see BackupStep).
    static constexpr const char* SpareSuffix = ".spare";

    void OnFrame() override;
    // A phone may end a paused app without notice, so pausing is the last moment to save.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    std::string GetGameSavePath() const;
    std::string GetBackupPath() const;
    std::string GetLastSeenPath() const;
    std::string GetSparePath() const;
    // Writes the hub's state; the file it replaces becomes the backup. A failed write is
    // logged and changes nothing on disk. Returns whether the file now holds the state: when
    // the save and its backup already hold that very text, nothing is written. Once the state
    // is on disk, the last-seen time is written too (while the wall clock is known). A text
    // longer than `maxBytes` would be refused by the next start, so it is not written: the
    // last save stays, with one line until a save fits again.
    bool SaveGame(size_t maxBytes = MaxSaveBytes);
    // The saved state; else the backup's; else a new game: one line says which and why. A file
    // that is unreadable, or present but holding no game while it is not loaded, is moved aside
    // first, never overwritten. Values the content cannot serve are repaired with a line each.
    // While the wall clock is known, the last-seen time is read too (a bad file is logged and
    // replaced by the next save).
    GameState LoadGame();
    // When the game was last seen running before this start, if known.
    std::optional<double> LastSeenAtStart() const { return _lastSeenAtStart; }
    void UpdateComponentDependence();
    // Rebuilds the saved plants on their islands.
    void LoadPlants();

    float TimeSinceSave() const { return _timeSinceSave; }
    // Saves made in this run, by any trigger (one the file already held counts too).
    int SavesWritten() const { return _savesWritten; }

  private:
    // `what` names the file in the lines: "unreadable save", "empty backup", ...
    void KeepAside(const std::string& path, const std::string& what = "unreadable save");
    void ReadLastSeen();
    void WriteLastSeen();
    void RepairForContent(GameState& state) const;

    float _timeSinceSave = 0.0f;
    // The text of the save file on disk while it is a good save (read at start-up or written
    // since): only such a file becomes the backup, and this text is the backup where the
    // platform cannot link files.
    std::string _savedText;
    std::string _nextText;  // the text being built; kept for its memory
    bool _saveFileIsGood = false;
    bool _tooLargeToSave = false;  // the last save's text passed the limit (and said so)
    // How a file looked (size and time of its last change); empty stamps for a missing one.
    struct FileStamp {
        int64_t size = -1;
        int64_t time = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp StampOf(const std::string& path);
    // The save file right after this run last wrote it; the backup too, when that write left
    // it holding the same text. While both still look so, saving that text again is skipped.
    std::optional<FileStamp> _savedStamp;
    std::optional<FileStamp> _backupStamp;
    int _savesWritten = 0;
    std::optional<double> _lastSeenAtStart;
};

}  // namespace game
