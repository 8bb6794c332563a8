#pragma once
// Keeps the game state in one file: read at start-up, written every 3 seconds of game time.

#include <string>

#include "engine/core/Component.h"
#include "game/core/GameState.h"

namespace game {

class SaveManager : public engine::Component {
  public:
    static constexpr float s_gameSaveInterval = 3.0f;
    static constexpr const char* s_gameSaveFilename = "/game-save.json";

    void OnFrame() override;

    std::string GetGameSavePath() const;
    // Writes the hub's state; a failed write is logged and changes nothing on disk.
    // Returns whether it was written.
    bool SaveGame();
    // The saved state, or a new game when there is no file or it cannot be read (an unreadable
    // file is moved aside first, never overwritten).
    GameState LoadGame();
    void UpdateComponentDependence();
    // Rebuilds the saved plants on their islands.
    void LoadPlants();

    float timeSinceSave() const { return timeSinceSave_; }

  private:
    float timeSinceSave_ = 0.0f;
};

// Writes `text` to `path` so that a crash at any moment leaves either the old or the new file:
// a temporary file in the same folder, flushed to disk, then renamed over `path`.
// Returns an empty string on success, else what failed.
std::string WriteFileAtomically(const std::string& path, const std::string& text);

// Moves an unreadable file aside as "<path>.bad-N" with the first unused N. Returns the new
// path, or empty when it could not be moved.
std::string MoveAside(const std::string& path);

}  // namespace game
