/*
 * Moves a save between the running game and plain text, with the save file on disk in the middle.
 * Export makes the game save and reads that file back. Import parses the text before touching
 * anything, saves the running game, writes the text over the file with the old contents as backup,
 * and reloads the active level. Failures come back as text, and an empty error means success.
 */
#include "app/web/SaveTransfer.h"

#include "engine/io/DurableFile.h"
#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/core/SaveRestore.h"
#include "game/util/Timer.h"
#include "game/util/TimerComponent.h"

namespace app {

namespace {
// Null until the game manager exists and has its state, which makes both export and import refuse
// during start-up.
game::SaveManager* Saves() {
    game::GameManager* hub = game::GameManager::Instance();
    return hub && hub->HasGameState() ? hub->SaveManager() : nullptr;
}
}  // namespace

SaveExport ExportSave() {
    SaveExport out;
    game::SaveManager* saves = Saves();
    if (saves == nullptr) {
        out.error = "the game has not started yet";
        return out;
    }
    if (!saves->SaveGame()) {
        out.error = "the game could not be saved";
        return out;
    }
    engine::FileRead file = engine::ReadRegularFile(saves->GetGameSavePath(), game::MaxSaveBytes);
    if (file.status != engine::FileRead::Status::Read)
        out.error =
            file.status == engine::FileRead::Status::Missing ? "there is no save file" : file.error;
    else
        out.text = std::move(file.text);
    return out;
}

std::string ImportSave(engine::Runtime& runtime, std::string_view text) {
    game::SaveManager* saves = Saves();
    if (saves == nullptr)
        return "the game has not started yet";
    if (text.size() > game::MaxSaveBytes)
        return "the file is too large to be a save";
    const game::SaveRead read = game::ParseSave(text);
    if (read.status == game::SaveRead::Status::NoRecord)
        return "the file holds no game";
    // Up to here nothing has been written, so a refused text leaves the game and its files as they
    // were.
    if (read.status != game::SaveRead::Status::Loaded)
        return "the file is not a Grove Isles save (" + read.error + ")";

    // The game being replaced goes on disk first, so that it becomes the backup.
    if (!saves->SaveGame())
        return "the current game could not be saved first";
    const std::string path = saves->GetGameSavePath();
    engine::FileRead current = engine::ReadRegularFile(path, game::MaxSaveBytes);
    engine::BackupStep backup;
    backup.path = saves->GetBackupPath();
    // The backup step points into current, which must therefore outlive the write. If the file
    // could not be read, no previous text is passed on.
    if (current.status == engine::FileRead::Status::Read)
        backup.previousText = &current.text;
    std::string backupError;
    if (std::string error = engine::WriteFileAtomically(path, text, backup, &backupError);
        !error.empty())
        return "the save could not be written (" + error + ")";
    // The new save is already in place by now, so a failed backup is logged and the import goes
    // on.
    if (!backupError.empty())
        engine::Log::Error("Could not keep the replaced game as the backup: " + backupError);
    engine::Log::Info("Imported a save; the game starts again from it");

    // The level reads the save as at start-up (its repairs included). Loaded between frames it
    // is rebuilt at once, so no save of the old game can come between.
    if (game::TimerComponent* timer = game::Timer::timerComponent())
        timer->DropPending();
    runtime.LoadLevel(runtime.activeLevel());
    return {};
}

}  // namespace app
