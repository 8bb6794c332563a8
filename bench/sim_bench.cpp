// The balancing simulator's speed: game seconds per wall second of each simulated player, as
// grove-sim plays it (the tutorial, then its strategy, waits jumping ahead). Goal: more than
// 60 game seconds per wall second for every player, so that the tables' 40 game hours take
// well under an hour; the label says whether a run met it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/sim/Bot.h"
#include "app/sim/Recorder.h"
#include "app/sim/SimGame.h"
#include "app/sim/Strategy.h"
#include "bench/BenchGame.h"

namespace {

constexpr double kGoal = 60.0;       // game seconds per wall second
constexpr double kPlayHours = 0.25;  // of game time per run: the tutorial and a first island

void BM_SimSpeed(benchmark::State& st) {
    const auto& [name, kind] = sim::StrategyNames()[static_cast<size_t>(st.range(0))];
    double gameSeconds = 0.0;
    double wall = 0.0;
    for (auto _ : st) {
        const auto start = std::chrono::steady_clock::now();
        sim::GameSettings settings;
        settings.contentDir = GROVE_CONTENT_DIR;
        // As grove-sim sets them up for each player.
        settings.watchesBalloon = kind == sim::StrategyKind::AdWatcher;
        settings.wallClock = kind == sim::StrategyKind::Overnight;
        sim::SimGame game(settings);
        std::string error;
        if (!game.Start(error)) {
            st.SkipWithError(("the game did not start: " + error).c_str());
            return;
        }
        sim::Recorder recorder(game, name, sim::ReadCatalogue(), nullptr, nullptr);
        game.afterFrame = [&recorder] { recorder.Observe(); };
        recorder.Observe();
        sim::Bot bot(game, recorder, kind, sim::ReadCatalogue());
        if (!bot.Play(kPlayHours * 3600.0, error, [](double) {})) {
            st.SkipWithError((name + " got stuck: " + error).c_str());
            return;
        }
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += recorder.Finish(took).gameSeconds;
        wall += took;
    }
    const double speed = wall > 0.0 ? gameSeconds / wall : 0.0;
    st.counters["game_s_per_s"] = speed;
    st.SetLabel(name + (speed > kGoal ? ", goal met" : ", below the goal of 60"));
}
BENCHMARK(BM_SimSpeed)
    ->DenseRange(0, static_cast<int>(sim::StrategyNames().size()) - 1)
    ->Iterations(1)
    ->Apply([](auto* b) { bench::MinMedian(b, 3); }) -> Unit(benchmark::kMillisecond)
        -> UseRealTime();

}  // namespace
