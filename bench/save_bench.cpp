// The save file: building its text, writing it (against the raw cost of the same bytes) and
// reading it back.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "bench/BenchGame.h"
#include "engine/json/Record.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"

namespace {

using bench::BenchGame;
using bench::MinMedian;

// Writing the save: serialise the whole state, write it over the spare file, flush, keep the
// file it replaces as the backup and the backup before as the spare (links, renames), flush the
// folder. The money changes between
// saves, so every one is written.
void BM_SaveGame(benchmark::State& st) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    game::SaveManager& saves = *game.hub().SaveManager();
    int32_t& money = game.hub().GameState().Money;
    for (auto _ : st) {
        money ^= 1;
        if (!saves.SaveGame()) {
            st.SkipWithError("SaveGame failed");
            break;
        }
    }
    st.SetBytesProcessed(st.iterations() *
                         static_cast<int64_t>(std::filesystem::file_size(saves.GetGameSavePath())));
}
BENCHMARK(BM_SaveGame)->Arg(1000)->Arg(10000)->Apply([](auto* b) {
                                                 MinMedian(b, 5);
                                             }) -> Unit(benchmark::kMicrosecond) -> UseRealTime();

// The floor BM_SaveGame is measured against: the same bytes written to a temp file, flushed and
// renamed, nothing else; with `folder`, the folder is flushed too, the least that makes the
// rename itself last.
void SaveRawWrite(benchmark::State& st, bool folder) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    game::SaveManager& saves = *game.hub().SaveManager();
    const std::string text = engine::WriteRecord(game.hub().GameState());
    const std::string path = saves.GetGameSavePath() + ".raw";
    const std::string temp = path + ".tmp";
    const std::string dir = std::filesystem::path(path).parent_path().string();
    for (auto _ : st) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = ok && ::fsync(fd) == 0;
        if (fd >= 0)
            ok = ::close(fd) == 0 && ok;
        ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
        if (ok && folder) {
            const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ok = dirfd >= 0 && ::fsync(dirfd) == 0;
            if (dirfd >= 0)
                ::close(dirfd);
        }
        if (!ok) {
            st.SkipWithError("raw write failed");
            break;
        }
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(text.size()));
}
void BM_SaveRawWrite(benchmark::State& st) {
    SaveRawWrite(st, false);
}
void BM_SaveRawDurable(benchmark::State& st) {
    SaveRawWrite(st, true);
}
BENCHMARK(BM_SaveRawWrite)
    ->Arg(1000)
    ->Arg(10000)
    ->Apply([](auto* b) { MinMedian(b, 5); }) -> Unit(benchmark::kMicrosecond) -> UseRealTime();
BENCHMARK(BM_SaveRawDurable)
    ->Arg(1000)
    ->Arg(10000)
    ->Apply([](auto* b) { MinMedian(b, 5); }) -> Unit(benchmark::kMicrosecond) -> UseRealTime();

// The CPU of building the save's text, from a fresh writer each time.
void BM_SaveText(benchmark::State& st) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    const game::GameState& state = game.hub().GameState();
    size_t bytes = 0;
    for (auto _ : st) {
        std::string text = engine::WriteRecord(state);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SaveText)->Arg(1000)->Arg(10000)->Apply([](auto* b) {
                                                 MinMedian(b, 5);
                                             }) -> Unit(benchmark::kMicrosecond);

// The same into one kept buffer, as SaveManager builds each save.
void BM_SaveTextReused(benchmark::State& st) {
    BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    const game::GameState& state = game.hub().GameState();
    std::string text;
    for (auto _ : st) {
        engine::WriteRecord(state, text);
        benchmark::DoNotOptimize(text.data());
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SaveTextReused)->Arg(1000)->Arg(10000)->Apply([](auto* b) {
                                                       MinMedian(b, 5);
                                                   }) -> Unit(benchmark::kMicrosecond);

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
