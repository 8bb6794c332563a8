#pragma once
// Keeps the game state in one file: read at start-up, written every 3 seconds of game time and
// whenever the app is paused or quits. The file before the last one is kept as a backup, which
// a start-up restores when the save itself cannot be read.

#include <string>

#include "engine/core/Component.h"
#include "game/core/GameState.h"

namespace game {

class SaveManager : public engine::Component {
  public:
    static constexpr float s_gameSaveInterval = 3.0f;
    static constexpr const char* s_gameSaveFilename = "/game-save.json";
    static constexpr const char* s_backupSuffix = ".bak";

    void OnFrame() override;
    // A phone may end a paused app without notice, so pausing is the last moment to save.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    std::string GetGameSavePath() const;
    std::string GetBackupPath() const;
    // Writes the hub's state; the file it replaces becomes the backup. A failed write is
    // logged and changes nothing on disk. Returns whether it was written.
    bool SaveGame();
    // The saved state; else the backup's (with a line saying so); else a new game. An
    // unreadable file is moved aside first, never overwritten. Values the content cannot serve
    // are repaired with a line each.
    GameState LoadGame();
    void UpdateComponentDependence();
    // Rebuilds the saved plants on their islands.
    void LoadPlants();

    float timeSinceSave() const { return timeSinceSave_; }
    // Saves written in this run, by any trigger.
    int savesWritten() const { return savesWritten_; }

  private:
    void KeepAside(const std::string& path);
    void RepairForContent(GameState& state) const;

    float timeSinceSave_ = 0.0f;
    // The text of the save file on disk while it is a good save (read at start-up or written
    // since): only such a file becomes the backup, and this text is the backup where the
    // platform cannot link files.
    std::string savedText_;
    bool saveFileIsGood_ = false;
    int savesWritten_ = 0;
};

}  // namespace game
