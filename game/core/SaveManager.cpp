/*
 * Writes the game state to disk on a frame timer, on pause and on quit, and at start-up reads it
 * back and rebuilds its plants. SaveGame keeps the text and file stamps of its last write, so an
 * unchanged game need not be written again and the previous text can become the backup. LoadGame
 * picks the save, the backup or a new game and returns the state. The hub must hold that state
 * before UpdateComponentDependence, LoadPlants or a save runs, since all three take it from the
 * hub.
 */
#include "game/core/SaveManager.h"

#include <filesystem>
#include <string>

#include "engine/io/Application.h"
#include "engine/io/DurableFile.h"
#include "engine/io/Log.h"
#include "engine/json/Record.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WallClock.h"
#include "game/core/GameManager.h"
#include "game/core/LastSeenFile.h"
#include "game/core/SaveRestore.h"
#include "game/data/PlantDatabase.h"
#include "game/data/UserLevel.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"

namespace game {

std::string SaveManager::GetGameSavePath() const {
    return engine::Application::persistentDataPath() + GameSaveFilename;
}

void SaveManager::OnFrame() {
    _timeSinceSave += engine::Time::deltaTime();
    // Float frame steps add up a hair short of whole seconds (180 x 1/60 s = 2.9999979),
    // which would push every save one frame late; a tolerance far below any frame keeps the
    // save in the frame that completes the interval.
    constexpr float Tolerance = 1e-4f;
    if (_timeSinceSave >= GameSaveInterval - Tolerance) {
        // Reset before the save and whatever its outcome, so a failed save is tried again after a
        // full interval and not on the next frame.
        _timeSinceSave = 0.0f;
        SaveGame();
    }
}

void SaveManager::OnApplicationPause(bool paused) {
    // Coming back from a pause saves nothing, because SaveGame is not called when `paused` is
    // false.
    if (paused && SaveGame())
        engine::Log::Info("Game saved as the app pauses");
}

void SaveManager::OnApplicationQuit() {
    if (SaveGame())
        engine::Log::Info("Game saved as the app quits");
}

std::string SaveManager::GetBackupPath() const {
    return GetGameSavePath() + BackupSuffix;
}

std::string SaveManager::GetLastSeenPath() const {
    return engine::Application::persistentDataPath() + LastSeenFilename;
}

namespace {

// Empty when there is no current runtime or when its clock cannot tell the time.
std::optional<double> WallClockNow() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    return runtime ? runtime->GetService<engine::WallClock>().Now() : std::nullopt;
}

}  // namespace

void SaveManager::WriteLastSeen() {
    // Without a time the file stays as it was, so the last known time is kept.
    const std::optional<double> now = WallClockNow();
    if (!now)
        return;
    // Counted as the save's failures are: a full disk would otherwise log it at every save.
    constexpr const char* LastSeenFailure = "last-seen";
    if (std::string error = game::WriteLastSeen(GetLastSeenPath(), *now); !error.empty())
        engine::Log::Failure(LastSeenFailure, "Keeping the last-seen time",
                             "Could not keep the last-seen time: " + error);
    else
        engine::Log::FailureEnded(LastSeenFailure);
}

void SaveManager::ReadLastSeen() {
    // Cleared first, so a missing file, an unknown time or a bad file all leave no time behind.
    // Only the bad file is logged.
    _lastSeenAtStart.reset();
    if (!WallClockNow())
        return;
    const LastSeenRead read = game::ReadLastSeen(GetLastSeenPath());
    if (read.status == LastSeenRead::Status::Read)
        _lastSeenAtStart = read.time;
    else if (read.status == LastSeenRead::Status::Bad)
        engine::Log::Error("The last-seen time cannot be read, so nothing was earned while away: " +
                           read.error);
}

std::string SaveManager::GetSparePath() const {
    return GetGameSavePath() + SpareSuffix;
}

// Size and change time stand in for the content, which spares reading the file back. If either
// cannot be had, a default stamp is returned, not a half-filled one.
SaveManager::FileStamp SaveManager::StampOf(const std::string& path) {
    std::error_code ec;
    FileStamp stamp;
    stamp.size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
    if (ec)
        return {};
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return {};
    stamp.time = static_cast<int64_t>(time.time_since_epoch().count());
    return stamp;
}

bool SaveManager::SaveGame(size_t maxBytes) {
    // A runtime without a data folder writes nothing.
    if (engine::Application::persistentDataPath().empty())
        return false;
    // Written into a member that is reused, so a save does not need a new buffer each time.
    std::string& text = _nextText;
    // Needs a hub with a loaded state: GameState() throws when there is none.
    engine::WriteRecord(GameManager::Instance()->GameState(), text);
    // The next start would refuse such a file, and the last good one with it.
    const bool tooLarge = text.size() > maxBytes;
    if (tooLarge && !_tooLargeToSave)
        engine::Log::Error("The game is too large to save (" + std::to_string(text.size()) +
                           " bytes, the limit is " + std::to_string(maxBytes) +
                           "): the last save is kept");
    // Remembers the condition, so the error is logged once when the game outgrows the limit, and
    // again only after it has fitted in between.
    _tooLargeToSave = tooLarge;
    if (tooLarge)
        return false;
    const std::string savePath = GetGameSavePath();
    // The save on disk is the one last written, with this very text.
    const bool sameOnDisk =
        _saveFileIsGood && _savedStamp && text == _savedText && StampOf(savePath) == *_savedStamp;
    // So is the backup: writing again would leave every byte as it is.
    if (sameOnDisk && _backupStamp && StampOf(GetBackupPath()) == *_backupStamp) {
        // Counts as a save although the save file is not touched. The last-seen time is still
        // written, because the clock has moved on.
        ++_savesWritten;
        WriteLastSeen();
        return true;
    }
    engine::BackupStep backup;
    // The file on disk may replace the backup only when it is known to hold a game. LoadGame sets
    // this flag only for a main save it could load, so a damaged file does not push out a good
    // backup.
    if (_saveFileIsGood) {
        backup.path = GetBackupPath();
        // Points at the text of the file about to be replaced, so _savedText must not change until
        // the write is done; the swap comes after it.
        backup.previousText = &_savedText;
        backup.sparePath = GetSparePath();
    }
    std::string backupError;
    std::string error = engine::WriteFileAtomically(savePath, text, backup, &backupError);
    // A data folder deleted under the running game is made again, and the save tried there.
    if (!error.empty()) {
        engine::Runtime* runtime = engine::Runtime::TryCurrent();
        if (runtime != nullptr && runtime->RemakeDataFolder()) {
            // Also drops the backup step for the stamp test further down, which looks at
            // backup.path.
            backup = {};  // the folder holds nothing to keep
            backupError.clear();
            error = engine::WriteFileAtomically(savePath, text, backup, &backupError);
        }
    }
    // A failure that lasts (a full disk, a folder in the backup's place) is written once, then
    // counted, until the save works again.
    constexpr const char* SaveFailure = "save";
    constexpr const char* BackupFailure = "save-backup";
    // When the save fails without a backup error, neither branch runs: nothing new is known about
    // the backup, so its failure stays as it was.
    if (!backupError.empty())
        engine::Log::Failure(BackupFailure, "Keeping the backup save",
                             "Could not keep the backup save: " + backupError);
    else if (error.empty())
        engine::Log::FailureEnded(BackupFailure);
    // Cleared before the outcome is looked at. After a failed write the files may have changed,
    // and without a stamp the next save cannot be skipped.
    _savedStamp.reset();
    _backupStamp.reset();
    if (!error.empty()) {
        engine::Log::Failure(SaveFailure, "Saving the game", "Failed to save the game: " + error);
        return false;
    }
    engine::Log::FailureEnded(SaveFailure);
    // The old text's memory serves the next save.
    _savedText.swap(text);
    _saveFileIsGood = true;
    ++_savesWritten;
    // An unchanged game is written twice before saves are skipped. The first write leaves the
    // older text in the backup; the second finds the same text on disk, so the backup then holds
    // it too and gets its stamp.
    _savedStamp = StampOf(savePath);
    // The file replaced held this text too, and became the backup.
    if (sameOnDisk && !backup.path.empty() && backupError.empty())
        _backupStamp = StampOf(backup.path);
    WriteLastSeen();
    return true;
}

// Moves a file out of the way of the next save and keeps its content. An empty result from
// MoveAside means it stayed where it was.
void SaveManager::KeepAside(const std::string& path, const std::string& what) {
    const std::string aside = engine::MoveAside(path);
    if (aside.empty())
        engine::Log::Error("Could not move the " + what + " aside: " + path);
    else
        engine::Log::Info("The " + what + " was kept as " + aside);
}

GameState SaveManager::LoadGame() {
    const std::string path = GetGameSavePath();
    const std::string backupPath = GetBackupPath();
    // Leftovers are cleared for all four files before any of them is read.
    for (const std::string& p : {path, backupPath, GetSparePath(), GetLastSeenPath()})
        if (std::string removed = engine::RemoveStaleTemporary(p); !removed.empty())
            engine::Log::Info("Removed " + removed + " left by an interrupted save");
    // Has to happen before the first save, which overwrites the file with the present time.
    ReadLastSeen();

    SaveRead main = ReadSave(path);
    // Moved aside so the next save does not overwrite a file that might still be of use.
    if (main.status == SaveRead::Status::Unreadable) {
        engine::Log::Error("Faled to load saved game due to: " + main.error);
        KeepAside(path);
    }
    // The backup is read only when the save itself holds no game.
    SaveRead backup;
    if (main.status != SaveRead::Status::Loaded) {
        backup = ReadSave(backupPath);
        if (backup.status == SaveRead::Status::Unreadable) {
            engine::Log::Error("The backup save cannot be read either: " + backup.error);
            KeepAside(backupPath);
        }
    }
    // A default state is a new game, so the branches that find nothing return it as it is.
    GameState state;
    switch (ChooseSaveSource(main.status, backup.status)) {
        case SaveSource::Main:
            engine::Log::Info("Loaded the game from " + path);
            state = std::move(main.state);
            // Kept so that the first save can hand it on as the text of the backup.
            _savedText = std::move(main.text);
            _saveFileIsGood = true;
            // No stamps yet, so the first save after loading does write.
            _savedStamp.reset();
            _backupStamp.reset();
            break;
        case SaveSource::Backup:
            engine::Log::Info("Restored the game from the backup " + backupPath + ": the save " +
                              WhyNotLoaded(main));
            // The first save would write over it.
            if (main.status == SaveRead::Status::NoRecord)
                KeepAside(path, main.emptyKind + " save");
            // _saveFileIsGood is not set here, so the next save makes no backup step and leaves in
            // place the backup that was just restored.
            state = std::move(backup.state);
            break;
        case SaveSource::NewGame:
            // Both files missing is an ordinary first launch and is logged as information; every
            // other way to a new game is logged as an error.
            if (main.status == SaveRead::Status::Missing &&
                backup.status == SaveRead::Status::Missing) {
                engine::Log::Info("Game save not found, starting a new game!");
                return state;
            }
            engine::Log::Error(
                "Neither the save nor its backup holds a game: a new game starts (the save " +
                WhyNotLoaded(main) + ", the backup " + WhyNotLoaded(backup) + ")");
            if (main.status == SaveRead::Status::NoRecord)
                KeepAside(path, main.emptyKind + " save");
            if (backup.status == SaveRead::Status::NoRecord)
                KeepAside(backupPath, backup.emptyKind + " backup");
            return state;
    }
    // Reached only with a state from a file; a new game has returned above.
    RepairForContent(state);
    return state;
}

void SaveManager::RepairForContent(GameState& state) const {
    StateBounds bounds;
    // Without a hub or its level manager, islandCount keeps its default.
    if (GameManager* hub = GameManager::Instance(); hub && hub->LevelManager())
        bounds.islandCount = static_cast<int32_t>(hub->LevelManager()->GetIslandBlocks().size());
    bounds.maxLevel = UserLevelDatabase::MaxLevel();
    const std::string repairs = RepairLoadedState(state, bounds);
    size_t start = 0;
    // Logs each line of the report on its own: "a\nb" gives two entries. A final line break adds
    // no empty entry, because start then equals the size and the loop ends.
    while (start < repairs.size()) {
        size_t end = repairs.find('\n', start);
        if (end == std::string::npos)
            end = repairs.size();
        engine::Log::Error(repairs.substr(start, end - start));
        start = end + 1;
    }
}

// The state only stores the settings, so they are handed here to the managers that apply them. The
// state must be loaded and both managers present, as neither is checked.
void SaveManager::UpdateComponentDependence() {
    GameManager* hub = GameManager::Instance();
    const GameState& state = hub->GameState();
    hub->GameHapticManager()->SetEnabled(state.VibrationSetting());
    hub->GameSoundManager()->SetMusicEnabled(state.MusicSetting());
    hub->GameSoundManager()->SetSfxEnabled(state.SoundSetting());
}

namespace {

// Why the content cannot build record `i`, or empty when it can.
std::string RecordProblem(const GameState& s, size_t i, const PlantManager& plants,
                          const LevelManager& levels) {
    // The index must be valid in all lists. The kind is looked up first, because the level and
    // model limits come from it.
    const int id = s.plantsID[i];
    PlantSORef so = plants.FindPlantSO(id);
    if (!so || !PlantDatabase::Contains(id))
        return "kind " + std::to_string(id) + " is unknown";
    const PlantInfo info = PlantDatabase::GetPlantDataset(id).GetPlantInfo();
    const int level = s.plantsLevel[i];
    if (level < 0 || level >= info.MaxLevel())
        return "kind " + std::to_string(id) + " has no level " + std::to_string(level);
    // Tested for a negative value before the cast, which would turn -1 into a huge index. An empty
    // model slot counts as no model.
    const int range = s.plantsLevelRange[i];
    if (range < 0 || static_cast<size_t>(range) >= so->plantsPrefab.size() ||
        !so->plantsPrefab[static_cast<size_t>(range)])
        return "kind " + std::to_string(id) + " has no model for range " + std::to_string(range);
    const int map = s.plantsMap[i];
    if (map < 0 || map >= static_cast<int>(levels.GetIslandBlocks().size()) ||
        !levels.GetIslandBlocks()[static_cast<size_t>(map)])
        return "there is no island " + std::to_string(map);
    return {};
}

}  // namespace

// Spawns a plant for each record the content can build. Asset, island and model have been checked
// by RecordProblem by the time they are used.
void SaveManager::LoadPlants() {
    GameManager* hub = GameManager::Instance();
    GameState& state = hub->GameState();
    // LoadGame already kept only complete records; a state set by other means is held to the
    // same rule.
    state.DropIncompletePlantRecords();
    const PlantManager& plants = *hub->PlantManager();
    LevelManager& levels = *hub->LevelManager();
    size_t skipped = 0;
    std::string examples;
    for (size_t i = 0; i < state.plantsPosition.size(); ++i) {
        const std::string problem = RecordProblem(state, i, plants, levels);
        if (!problem.empty()) {
            // Keeps its data for a later version of the content, but matches no live plant.
            state.plantsInstanceID[i] = 0;
            // The first three problems are spelled out and the rest are only counted, so a large
            // broken save does not flood the log.
            if (++skipped <= 3)
                examples += (skipped > 1 ? "; " : "") + std::string("record ") + std::to_string(i) +
                            ": " + problem;
            continue;
        }
        PlantSORef asset = plants.GetPlantSOByID(state.plantsID[i]);
        // The plant is spawned under its island's ground, and its saved rotation is then applied
        // relative to that parent.
        engine::Transform& parent = levels.GetIslandBlock(state.plantsMap[i]).transform();
        Plant& plant = hub->PlantSpawnManager()->SpawnPlant(asset, parent, state.plantsPosition[i],
                                                            state.plantsLevel[i],
                                                            state.plantsLevelRange[i], false);
        plant.SetMap(state.plantsMap[i]);
        plant.GO()->transform().SetLocalRotation(state.plantsRotation[i]);
        // The record takes the id of the new object, because GetIndexByInstanceID uses it to find
        // a live plant's record; the id from the file belonged to an earlier object.
        state.plantsInstanceID[i] = plant.GetInstanceId();
    }
    if (skipped > 0)
        engine::Log::Error("Saved plants skipped: " + std::to_string(skipped) + " of " +
                           std::to_string(state.plantsPosition.size()) +
                           " records the content cannot build (kept in the save): " + examples +
                           (skipped > 3 ? "; ..." : ""));
}

}  // namespace game
