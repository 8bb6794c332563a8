#pragma once
// The game level in a quiet headless runtime on its own temp data folder, for the benchmarks.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/levels/GameLevel.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"

namespace bench {

constexpr double kFrameTime = 1.0 / 60.0;

// A returning player (tutorial done), so nothing but the measured code touches the state.
constexpr const char* kReturningSave = R"({"Money":1000,"Level":1,"Exp":0,"UnlockMap":4,
    "UnlockTheme":0,"TutorialViewed":true,"BattleTutorialViewed":true,
    "BattleTutorialInterstitialSkiped":false,"_musicSetting":true,"_soundSetting":true,
    "_vibrationSetting":true,"plantsPosition":[],"plantsRotation":[],"plantsMap":[],
    "plantsID":[],"plantsInstanceID":[],"plantsLevel":[],"plantsLevelRange":[]})";

// The game level running in a quiet runtime on its own temp data folder.
class BenchGame {
  public:
    BenchGame() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "grove-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        dataDir_ = pattern;
        std::ofstream(dataDir_ + game::SaveManager::s_gameSaveFilename, std::ios::binary)
            << kReturningSave;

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
        host_.reset();
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    game::GameManager& hub() { return *game::GameManager::Instance(); }
    engine::Runtime& runtime() { return *runtime_; }

    // `count` plants of every kind in turn, spread over the islands' cells, bought as the
    // shop does (recorded in the save), without the purchase effect.
    void SpawnPlants(int count) {
        game::PlantManager& plants = *hub().PlantManager();
        game::PlantSpawnManager& spawner = *hub().PlantSpawnManager();
        const auto& islands = hub().LevelManager()->GetIslandBlocks();
        for (int i = 0; i < count; ++i) {
            const int kind = 1 + i % 8;
            const int island = (i / 8) % static_cast<int>(islands.size());
            const int cell = (i / 40) % 25;
            const glm::vec3 at{3.0f * static_cast<float>(cell % 5 - 2), 0.0f,
                               3.0f * static_cast<float>(cell / 5 - 2)};
            spawner.SpawnPlant(plants.GetPlantSOByID(kind), islands[island]->transform(), at,
                               false);
        }
    }

  private:
    std::string dataDir_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::HeadlessHost> host_;
};

}  // namespace bench
