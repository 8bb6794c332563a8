/*
 * Moves whole games between the save file, the page and a second file kept beside the save. Export
 * saves the running game and hands back the file's text; import and restore each check a candidate
 * text against the running game's content, then share one routine that swaps the files and reloads
 * the level. Nothing is remembered between calls: the paths come from the game's save manager each
 * time. Import and restore answer with the reason for a refusal, or empty text on success.
 */
#include "app/web/SaveTransfer.h"

#include <filesystem>

#include "engine/io/DurableFile.h"
#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/ImportCheck.h"
#include "game/core/SaveManager.h"
#include "game/core/SaveRestore.h"
#include "game/util/Timer.h"
#include "game/util/TimerComponent.h"

namespace app {

namespace {

// Null until the hub exists and holds a game state. A non-null result therefore also allows
// GameManager::Instance() to be dereferenced, which the import and the restore rely on.
game::SaveManager* Saves() {
    game::GameManager* hub = game::GameManager::Instance();
    return hub && hub->HasGameState() ? hub->SaveManager() : nullptr;
}

std::string BeforeImportPath(const game::SaveManager& saves) {
    return saves.GetGameSavePath() + kBeforeImportSuffix;
}

// Puts `text` in the save and the game it replaces in the before-import file, then starts the
// level again from the save. Either both files change or, as far as the disk allows, neither:
// the save is written first (the game it replaces becoming the backup too) and put back when
// the before-import file cannot be written, so no game is ever lost.
std::string ReplaceGame(engine::Runtime& runtime, game::SaveManager& saves, std::string_view text,
                        const char* done) {
    // The game to be kept is read from the disk below, so the file must first catch up with the
    // running game.
    if (!saves.SaveGame())
        return "the current game could not be saved first";
    const std::string path = saves.GetGameSavePath();
    engine::FileRead current = engine::ReadRegularFile(path, game::MaxSaveBytes);
    if (current.status != engine::FileRead::Status::Read)
        return "the current game could not be read back (" + current.error + ")";
    engine::BackupStep backup;
    backup.path = saves.GetBackupPath();
    // Points into `current`, which has to stay alive and unchanged until the write returns.
    backup.previousText = &current.text;
    std::string backupError;
    if (std::string error = engine::WriteFileAtomically(path, text, backup, &backupError);
        !error.empty())
        return "the save could not be written (" + error + ")";
    // A failed backup is only logged, because the before-import file is about to receive the same
    // text.
    if (!backupError.empty())
        engine::Log::Error("Could not keep the replaced game as the backup: " + backupError);
    if (std::string error = engine::WriteFileAtomically(BeforeImportPath(saves), current.text);
        !error.empty()) {
        // The new save is already in place here, so the old text goes back over it. No backup step
        // is passed, which leaves the backup written above as the last copy should this write fail
        // too.
        if (std::string back = engine::WriteFileAtomically(path, current.text); !back.empty())
            engine::Log::Error("Could not put the replaced game back: " + back +
                               " (it is the backup)");
        return "the current game could not be kept (" + error + ")";
    }
    engine::Log::Info(done);

    // The level reads the save as at start-up. Loaded between frames it is rebuilt at once, so
    // no save of the old game can come between.
    if (game::TimerComponent* timer = game::Timer::timerComponent())
        timer->DropPending();
    runtime.LoadLevel(runtime.activeLevel());
    return {};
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

size_t ImportLimit() {
    game::GameManager* hub = game::GameManager::Instance();
    // Saves() is tested first, so `hub` is dereferenced only when it exists.
    return Saves() ? game::MaxImportBytes(game::ImportContentOfGame(*hub)) : 0;
}

std::string ImportSave(engine::Runtime& runtime, std::string_view bytes) {
    game::SaveManager* saves = Saves();
    if (saves == nullptr)
        return "the game has not started yet";
    const game::ImportContent content = game::ImportContentOfGame(*game::GameManager::Instance());
    // Checked before any write, so a refused file leaves the save and the kept game as they were.
    if (std::string problem = game::CheckImport(bytes, content); !problem.empty())
        return problem;
    return ReplaceGame(runtime, *saves, bytes,
                       "Imported a save; the game it replaced is kept to be brought back");
}

bool HasGameBeforeImport() {
    game::SaveManager* saves = Saves();
    std::error_code ec;
    // The error_code form reports a failed lookup as no file instead of throwing.
    return saves && std::filesystem::is_regular_file(BeforeImportPath(*saves), ec);
}

// The kept text is in memory before ReplaceGame overwrites its file, so repeated restores swap two
// games: with A saved and B kept, one call leaves B saved and A kept, and a second call reverses
// it.
std::string RestoreGameBeforeImport(engine::Runtime& runtime) {
    game::SaveManager* saves = Saves();
    if (saves == nullptr)
        return "the game has not started yet";
    const game::ImportContent content = game::ImportContentOfGame(*game::GameManager::Instance());
    engine::FileRead file =
        engine::ReadRegularFile(BeforeImportPath(*saves), game::MaxImportBytes(content));
    if (file.status == engine::FileRead::Status::Missing)
        return "there is no game from before an import";
    if (file.status != engine::FileRead::Status::Read)
        return "the game from before the import cannot be read (" + file.error + ")";
    // ReplaceGame keeps the old game without running CheckImport on it, so its text is checked
    // here like any imported file.
    if (std::string problem = game::CheckImport(file.text, content); !problem.empty())
        return "the game from before the import cannot be brought back: " + problem;
    return ReplaceGame(runtime, *saves, file.text,
                       "Brought back the game from before the import; the game it replaced is "
                       "kept in its place");
}

}  // namespace app
