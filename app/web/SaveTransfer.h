#pragma once
// The save as a file the player keeps (browsers may evict a site's storage) and brings back:
// an imported file must hold a game that a start-up would restore, else nothing changes.

#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace app {

struct SaveExport {
    std::string text;   // the save file's text when error is empty
    std::string error;  // why there is nothing to export
};

// Saves the game now, then gives the save file's text.
SaveExport ExportSave();

// Checks `text` as a start-up checks its save; a good one replaces the save (the game it
// replaces becomes the backup) and the game level starts again from it. Call between frames.
// Returns why a file was refused (nothing changed then), empty on success.
std::string ImportSave(engine::Runtime& runtime, std::string_view text);

}  // namespace app
