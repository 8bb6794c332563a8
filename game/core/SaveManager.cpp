#include "game/core/SaveManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Errors.h"
#include "engine/io/Application.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/json/Record.h"
#include "engine/runtime/Time.h"
#include "game/core/GameManager.h"
#include "game/data/PlantDatabase.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"

namespace game {

namespace fs = std::filesystem;

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "cannot create " + temp + ": " + std::strerror(errno);
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::string why = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return why;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = "cannot flush " + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return why;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return why;
    }
    // The rename itself reaches the disk with the folder.
    fs::path folder = fs::path(path).parent_path();
    int dirfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return {};
}

std::string MoveAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".bad-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(target, ec) || ec)
            continue;
        fs::rename(path, target, ec);
        return ec ? std::string() : target;
    }
    return {};
}

std::string SaveManager::GetGameSavePath() const {
    return engine::Application::persistentDataPath() + s_gameSaveFilename;
}

void SaveManager::OnFrame() {
    timeSinceSave_ += engine::Time::deltaTime();
    // Float frame steps add up a hair short of whole seconds (180 x 1/60 s = 2.9999979),
    // which would push every save one frame late; a tolerance far below any frame keeps the
    // save in the frame that completes the interval.
    constexpr float kTolerance = 1e-4f;
    if (timeSinceSave_ >= s_gameSaveInterval - kTolerance) {
        timeSinceSave_ = 0.0f;
        SaveGame();
    }
}

bool SaveManager::SaveGame() {
    const std::string text = engine::WriteRecord(GameManager::Instance()->GameState());
    const std::string error = WriteFileAtomically(GetGameSavePath(), text);
    if (!error.empty()) {
        engine::Log::Error("Failed to save the game: " + error);
        return false;
    }
    return true;
}

GameState SaveManager::LoadGame() {
    const std::string path = GetGameSavePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        engine::Log::Info("Game save not found, starting a new game!");
        return GameState();
    }
    try {
        std::optional<std::string> text = engine::ReadTextFile(path);
        if (!text)
            throw engine::EngineError("cannot read " + path);
        GameState state;
        if (!engine::ReadRecord(*text, state))
            return GameState();
        return state;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Faled to load saved game due to: ") + e.what());
        const std::string aside = MoveAside(path);
        if (aside.empty())
            engine::Log::Error("Could not move the unreadable save aside: " + path);
        else
            engine::Log::Info("The unreadable save was kept as " + aside);
        return GameState();
    }
}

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
    const int id = s.plantsID[i];
    PlantSORef so = plants.FindPlantSO(id);
    if (!so || !PlantDatabase::Contains(id))
        return "kind " + std::to_string(id) + " is unknown";
    const PlantInfo info = PlantDatabase::GetPlantDataset(id).GetPlantInfo();
    const int level = s.plantsLevel[i];
    if (level < 0 || level >= info.MaxLevel())
        return "kind " + std::to_string(id) + " has no level " + std::to_string(level);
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

void SaveManager::LoadPlants() {
    GameManager* hub = GameManager::Instance();
    GameState& state = hub->GameState();
    // Padded records carry instance id 0; they keep their partial data and build nothing.
    const std::vector<size_t> incomplete = state.EqualizePlantLists();
    for (size_t i : incomplete) {
        engine::Log::Error("Saved plant " + std::to_string(i) +
                           " skipped: the plant lists differ in length");
        state.plantsInstanceID[i] = 0;
    }
    const size_t complete = state.plantsPosition.size() - incomplete.size();
    const PlantManager& plants = *hub->PlantManager();
    LevelManager& levels = *hub->LevelManager();
    for (size_t i = 0; i < complete; ++i) {
        const std::string problem = RecordProblem(state, i, plants, levels);
        if (!problem.empty()) {
            engine::Log::Error("Saved plant " + std::to_string(i) + " skipped: " + problem);
            // Keeps its data for a later version of the content, but matches no live plant.
            state.plantsInstanceID[i] = 0;
            continue;
        }
        PlantSORef asset = plants.GetPlantSOByID(state.plantsID[i]);
        engine::Transform& parent = levels.GetIslandBlock(state.plantsMap[i]).transform();
        Plant& plant = hub->PlantSpawnManager()->SpawnPlant(asset, parent, state.plantsPosition[i],
                                                            state.plantsLevel[i],
                                                            state.plantsLevelRange[i], false);
        plant.SetMap(state.plantsMap[i]);
        plant.GO()->transform().SetLocalRotation(state.plantsRotation[i]);
        state.plantsInstanceID[i] = plant.GetInstanceId();
    }
}

}  // namespace game
