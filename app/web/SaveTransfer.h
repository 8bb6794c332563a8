#pragma once
// The save as a file the player keeps (browsers may evict a site's storage) and brings back:
// an imported file must hold a whole game of this content (game/core/ImportCheck.h), else
// nothing changes. The game an import replaces is kept in a file of its own until the next
// import, and can be brought back.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace app {

// Beside the save, outside its backup rotation.
inline constexpr const char* kBeforeImportSuffix = ".before-import";

struct SaveExport {
    std::string text;   // the save file's text when error is empty
    std::string error;  // why there is nothing to export
};

// Saves the game now, then gives the save file's text.
SaveExport ExportSave();

// The largest file an import takes (the world's largest save); 0 before the game has started.
size_t ImportLimit();

// Checks `bytes` (the file as it is) as a whole game; a good one replaces the save, the game
// it replaces is kept as the game from before the import, and the game level starts again from
// it. Call between frames. Returns why a file was refused (nothing changed then), empty on
// success.
std::string ImportSave(engine::Runtime& runtime, std::string_view bytes);

// Whether there is a game from before an import to bring back.
bool HasGameBeforeImport();

// Brings back the game from before the last import, as an import of it: the game it replaces
// is kept as the game from before the import in turn. Returns why not (nothing changed then),
// empty on success.
std::string RestoreGameBeforeImport(engine::Runtime& runtime);

}  // namespace app
