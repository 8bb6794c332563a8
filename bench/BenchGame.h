#pragma once
// The game level in a quiet headless runtime on its own temp data folder, for the benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/levels/GameLevel.h"
#include "engine/host/HeadlessHost.h"
#include "engine/json/Record.h"
#include "engine/runtime/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"

namespace bench {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kIslands = 5;

// A returning player (tutorial done), so nothing but the measured code touches the state.
constexpr const char* kReturningSave = R"({"Money":1000,"Level":1,"Exp":0,"UnlockMap":4,
    "UnlockTheme":0,"TutorialViewed":true,"BattleTutorialViewed":true,
    "BattleTutorialInterstitialSkiped":false,"_musicSetting":true,"_soundSetting":true,
    "_vibrationSetting":true,"plantsPosition":[],"plantsRotation":[],"plantsMap":[],
    "plantsID":[],"plantsInstanceID":[],"plantsLevel":[],"plantsLevelRange":[]})";

// Where plant `i` of a spawned or saved set goes: every kind in turn, spread over the islands'
// cells.
struct PlantSpot {
    int kind;
    int island;
    glm::vec3 at;
};
inline PlantSpot SpotOf(int i, int islands) {
    const int cell = (i / 40) % 25;
    return {1 + i % 8, (i / 8) % islands,
            glm::vec3{3.0f * static_cast<float>(cell % 5 - 2), 0.0f,
                      3.0f * static_cast<float>(cell / 5 - 2)}};
}

// A returning player's save text with `count` plants at the spots SpawnPlants uses.
inline std::string ReturningSaveWith(int count) {
    game::GameState s;
    s.Money = 1000;
    s.UnlockMap = kIslands - 1;
    s.TutorialViewed = true;
    s.BattleTutorialViewed = true;
    for (int i = 0; i < count; ++i) {
        const PlantSpot spot = SpotOf(i, kIslands);
        s.plantsPosition.push_back(spot.at);
        s.plantsRotation.push_back(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        s.plantsMap.push_back(spot.island);
        s.plantsID.push_back(spot.kind);
        s.plantsInstanceID.push_back(0);
        s.plantsLevel.push_back(0);
        s.plantsLevelRange.push_back(0);
    }
    return engine::WriteRecord(s);
}

// Repeated runs with their median and minimum shown (the minimum is the figure least disturbed
// by the rest of the machine).
inline benchmark::internal::Benchmark* MinMedian(benchmark::internal::Benchmark* b,
                                                 int repetitions) {
    return b->Repetitions(repetitions)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true);
}

// The game level running in a quiet runtime on its own temp data folder.
class BenchGame {
  public:
    // `save` is the save file's text; none starts a new game.
    explicit BenchGame(std::optional<std::string> save = std::string(kReturningSave)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grove-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        dataDir_ = pattern;
        if (save)
            std::ofstream(dataDir_ + game::SaveManager::GameSaveFilename, std::ios::binary)
                << *save;

        engine::RuntimeOptions o;
        o.contentRoot = GROVE_CONTENT_DIR;
        o.dataFolder = dataDir_;
        o.logToStderr = false;
        o.logToFile = false;
        runtime_ = std::make_unique<engine::Runtime>(o);
        host_ = std::make_unique<engine::HeadlessHost>(*runtime_, 60);
        runtime_->LoadLevel(content::BuildGameLevel);
        host_->Frame();  // first-enable steps
    }

    ~BenchGame() {
        Quit();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // The app's exit: the quit notices (and their save), then the world and the runtime go.
    void Quit() {
        if (!runtime_)
            return;
        runtime_->Shutdown();
        host_.reset();
        runtime_.reset();
    }

    game::GameManager& hub() { return *game::GameManager::Instance(); }
    engine::Runtime& runtime() { return *runtime_; }
    engine::HeadlessHost& host() { return *host_; }

    // `count` plants of every kind in turn, spread over the islands' cells, bought as the
    // shop does (recorded in the save), without the purchase effect. Each new plant's record
    // is appended as the shop's lookup by instance id would (a new plant has none yet), so the
    // set-up stays linear.
    void SpawnPlants(int count) {
        game::PlantManager& plants = *hub().PlantManager();
        game::PlantSpawnManager& spawner = *hub().PlantSpawnManager();
        game::LevelManager& levels = *hub().LevelManager();
        game::GameState& state = hub().GameState();
        const auto& islands = levels.GetIslandBlocks();
        for (int i = 0; i < count; ++i) {
            const PlantSpot spot = SpotOf(i, static_cast<int>(islands.size()));
            const game::PlantSORef so = plants.GetPlantSOByID(spot.kind);
            engine::Transform& island = islands[spot.island]->transform();
            game::Plant& plant =
                spawner.SpawnPlant(so, island, spot.at, so->currentLevel, 0, false);
            plant.SetMap(levels.GetMapIDByInstanceID(island.gameObject().GetInstanceID()));
            state.AddPlant(plant);
        }
    }

  private:
    std::string dataDir_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::HeadlessHost> host_;
};

}  // namespace bench
