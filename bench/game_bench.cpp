// Hot paths of the game on the real level in a quiet headless runtime: start-up, whole frames,
// the registry's income tick with many plants, the map's tap test, and writing and reading
// the save file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <unistd.h>

#include "bench/BenchGame.h"
#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/json/Record.h"
#include "engine/physics/Physics.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"

namespace {

using bench::BenchGame;
using bench::kFrameTime;
using bench::MinMedian;

// One save text per plant count, made once.
const std::string& SaveWith(int count) {
    static std::map<int, std::string> saves;
    auto it = saves.find(count);
    if (it == saves.end())
        it = saves.emplace(count, bench::ReturningSaveWith(count)).first;
    return it->second;
}

// Start-up of a returning player with that many plants, as the app does it: read the save
// and build the level with its plants, the first frame, then the exit (quit notices with
// their save, the world's end).
void BM_StartUp(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    const std::string& save = SaveWith(count);
    for (auto _ : st) {
        BenchGame game(save);
        if (game.hub().PlantManager()->GetPlants().size() != static_cast<size_t>(count)) {
            st.SkipWithError("the save's plants were not all built");
            break;
        }
        game.Quit();
    }
}
BENCHMARK(BM_StartUp)->Arg(1000)->Iterations(1)->Apply([](auto* b) {
                                                   MinMedian(b, 5);
                                               }) -> Unit(benchmark::kMillisecond) -> UseRealTime();
BENCHMARK(BM_StartUp)
    ->Arg(10000)
    ->Iterations(1)
    ->Apply([](auto* b) { MinMedian(b, 3); }) -> Unit(benchmark::kMillisecond) -> UseRealTime();
BENCHMARK(BM_StartUp)
    ->Arg(50000)
    ->Iterations(1)
    ->Apply([](auto* b) { MinMedian(b, 3); }) -> Unit(benchmark::kMillisecond) -> UseRealTime();

// A whole frame of the running game with that many plants (loaded from the save).
void BM_GameFrame(benchmark::State& st) {
    BenchGame game(SaveWith(static_cast<int>(st.range(0))));
    engine::Runtime& runtime = game.runtime();
    for (auto _ : st)
        runtime.RunFrame(kFrameTime);
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_GameFrame)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Apply([](auto* b) { MinMedian(b, 5); }) -> Unit(benchmark::kMicrosecond);

// The registry's per-frame step: every plant's income tick. The clock moves one frame per
// iteration, so every plant pays on one frame in sixty, as in play.
void BM_PlantRegistryFrame(benchmark::State& st) {
    BenchGame game;
    const int count = static_cast<int>(st.range(0));
    game.SpawnPlants(count);
    game::PlantManager& plants = *game.hub().PlantManager();
    engine::Clock& clock = game.runtime().clock();
    for (auto _ : st) {
        clock.Advance(kFrameTime);
        plants.OnFrame();
    }
    benchmark::DoNotOptimize(game.hub().GameState().Money);
    st.counters["plants"] = static_cast<double>(plants.GetPlants().size());
    st.SetItemsProcessed(st.iterations() * count);
}
BENCHMARK(BM_PlantRegistryFrame)->Arg(10000)->Apply([](auto* b) {
                                                MinMedian(b, 5);
                                            }) -> Unit(benchmark::kMicrosecond);

// A whole frame of the game with 1,000 plants while an upgrade screen is open and auto-tap
// keeps coins flying (effects in flight), the busiest screen of the game.
void BM_UpgradeScreenFrame(benchmark::State& st) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    game::GameManager& hub = game.hub();
    hub.GameState().Money = 1000000000;
    hub.MenuManager()->DisplayPlantUpgrading(*hub.PlantManager()->GetPlants().front());
    engine::Runtime& runtime = game.runtime();
    for (int i = 0; i < 120; ++i)
        runtime.RunFrame(kFrameTime);
    for (auto _ : st) {
        // Keep auto-tap running however long the benchmark takes.
        if (hub.GameAdsManager()->AutoTapRemaining() < 10.0f)
            hub.GameAdsManager()->RewardedVideoAdRewarded("auto_tap", 600, false);
        runtime.RunFrame(kFrameTime);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_UpgradeScreenFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The map's tap test: one ray from the screen's centre against the plant layer, as a press and
// a release each ask, with that many plants (each tests its drawn model's triangles).
void BM_PlantTapRaycast(benchmark::State& st) {
    BenchGame game(SaveWith(static_cast<int>(st.range(0))));
    game.runtime().RunFrame(kFrameTime);
    const engine::Camera* cam = engine::Camera::main();
    const engine::Ray ray = cam->ScreenPointToRay(
        {0.5f * engine::Screen::width(), 0.5f * engine::Screen::height(), 0.0f});
    const int mask = game.hub().PlantManager()->plantLayer;
    for (auto _ : st) {
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(engine::Physics::Raycast(ray, hit, 1e30f, mask));
    }
}
BENCHMARK(BM_PlantTapRaycast)->Arg(25)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Headless play as game seconds per wall second: ten seconds of game per iteration, saves
// every three seconds included. Arg 0 is a new game (the tutorial waiting for its first tap),
// otherwise a returning player with that many plants.
void BM_HeadlessSpeed(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    BenchGame game = count == 0 ? BenchGame(std::nullopt) : BenchGame(SaveWith(count));
    constexpr long long kFrames = 600;
    double wall = 0.0;
    for (auto _ : st) {
        auto start = std::chrono::steady_clock::now();
        game.host().RunFrames(kFrames);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    st.counters["game_s_per_s"] =
        static_cast<double>(st.iterations()) * static_cast<double>(kFrames) * kFrameTime / wall;
}
BENCHMARK(BM_HeadlessSpeed)->Arg(0)->Arg(1000)->Apply([](auto* b) {
                                                  MinMedian(b, 3);
                                              }) -> Unit(benchmark::kMillisecond) -> UseRealTime();

}  // namespace

BENCHMARK_MAIN();
