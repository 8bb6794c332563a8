// Hot paths of the game on the real level in a quiet headless runtime: the registry's income
// tick with many plants, and writing and reading the save file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "bench/BenchGame.h"
#include "engine/json/Record.h"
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
BENCHMARK(BM_PlantRegistryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame of the running game with that many plants, for comparison.
void BM_GameFrame(benchmark::State& st) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    engine::Runtime& runtime = game.runtime();
    for (auto _ : st)
        runtime.RunFrame(kFrameTime);
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_GameFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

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

// Writing the save: serialise the whole state, write it to a temp file, flush, keep the file it
// replaces as the backup (link, rename), rename, flush the folder.
void BM_SaveGame(benchmark::State& st) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    game::SaveManager& saves = *game.hub().SaveManager();
    for (auto _ : st) {
        if (!saves.SaveGame()) {
            st.SkipWithError("SaveGame failed");
            break;
        }
    }
    st.SetBytesProcessed(st.iterations() *
                         static_cast<int64_t>(std::filesystem::file_size(saves.GetGameSavePath())));
}
BENCHMARK(BM_SaveGame)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor BM_SaveGame is measured against: the same bytes written to a temp file, flushed and
// renamed, nothing else.
void BM_SaveRawWrite(benchmark::State& st) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    game::SaveManager& saves = *game.hub().SaveManager();
    const std::string text = engine::WriteRecord(game.hub().GameState());
    const std::string path = saves.GetGameSavePath() + ".raw";
    const std::string temp = path + ".tmp";
    for (auto _ : st) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) ==
                                 static_cast<ssize_t>(text.size());
        ok = ok && ::fsync(fd) == 0;
        if (fd >= 0)
            ok = ::close(fd) == 0 && ok;
        if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
            st.SkipWithError("raw write failed");
            break;
        }
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SaveRawWrite)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reading the save back: read the file and parse it into a state.
void BM_LoadGame(benchmark::State& st) {
    BenchGame game;
    const int count = static_cast<int>(st.range(0));
    game.SpawnPlants(count);
    game::SaveManager& saves = *game.hub().SaveManager();
    if (!saves.SaveGame()) {
        st.SkipWithError("SaveGame failed");
        return;
    }
    for (auto _ : st) {
        game::GameState state = saves.LoadGame();
        if (state.plantsID.size() != static_cast<size_t>(count)) {
            st.SkipWithError("the save read back is not the one written");
            break;
        }
        benchmark::DoNotOptimize(state);
    }
    st.SetBytesProcessed(st.iterations() *
                         static_cast<int64_t>(std::filesystem::file_size(saves.GetGameSavePath())));
}
BENCHMARK(BM_LoadGame)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
