// The engine's bookkeeping with many objects, without the game: registration and removal of
// objects, components and colliders, the world's end, and frames where few components have a
// step.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Runtime.h"

namespace {

using bench::MinMedian;

engine::RuntimeOptions Quiet() {
    engine::RuntimeOptions o;
    o.logToStderr = false;
    o.logToFile = false;
    return o;
}

// A component with no per-frame step, as most of a level's are.
struct Marker : engine::Component {
    int value = 0;
};

// A component with a per-frame step.
struct Ticker : engine::Component {
    void OnFrame() override { ++ticks; }
    long long ticks = 0;
};

// `count` objects, each with a marker and a box collider, under a few parents.
void BuildObjects(engine::World& w, int count) {
    std::vector<engine::Transform*> parents;
    for (int i = 0; i < 5; ++i)
        parents.push_back(&w.CreateObject("island").transform());
    for (int i = 0; i < count; ++i) {
        engine::GameObject& o = w.CreateObject("plant", parents[static_cast<size_t>(i % 5)]);
        o.AddComponent<Marker>();
        o.AddComponent<engine::BoxCollider>();
    }
}

// Loading a level of that many objects, one frame, and the runtime's end.
void BM_WorldLoadAndEnd(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    for (auto _ : st) {
        auto runtime = std::make_unique<engine::Runtime>(Quiet());
        runtime->LoadLevel([&](engine::World& w) { BuildObjects(w, count); });
        runtime->RunFrame(1.0 / 60);
        runtime.reset();
    }
    st.SetItemsProcessed(st.iterations() * count);
}
BENCHMARK(BM_WorldLoadAndEnd)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Apply([](auto* b) { MinMedian(b, 3); }) -> Unit(benchmark::kMillisecond) -> UseRealTime();

// A frame of a world of that many step-less objects with colliders and one ticking component.
void BM_WorldFrame(benchmark::State& st) {
    engine::Runtime runtime(Quiet());
    runtime.LoadLevel([&](engine::World& w) {
        BuildObjects(w, static_cast<int>(st.range(0)));
        w.CreateObject("ticker").AddComponent<Ticker>();
    });
    for (auto _ : st)
        runtime.RunFrame(1.0 / 60);
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_WorldFrame)->Arg(0)->Arg(10000)->Arg(50000)->Apply([](auto* b) {
                                                            MinMedian(b, 5);
                                                        }) -> Unit(benchmark::kMicrosecond);

// Churn in a big world: each frame makes ten ticking objects with colliders and destroys the
// ten made the frame before.
void BM_WorldChurnFrame(benchmark::State& st) {
    engine::Runtime runtime(Quiet());
    runtime.LoadLevel([&](engine::World& w) { BuildObjects(w, static_cast<int>(st.range(0))); });
    engine::World& w = runtime.world();
    std::vector<engine::Ref<engine::GameObject>> last;
    for (auto _ : st) {
        for (auto& ref : last)
            if (engine::GameObject* o = ref.get())
                w.Destroy(*o);
        last.clear();
        for (int i = 0; i < 10; ++i) {
            engine::GameObject& o = w.CreateObject("effect");
            o.AddComponent<Ticker>();
            o.AddComponent<engine::BoxCollider>();
            last.emplace_back(&o);
        }
        runtime.RunFrame(1.0 / 60);
    }
}
BENCHMARK(BM_WorldChurnFrame)->Arg(10000)->Apply([](auto* b) {
                                             MinMedian(b, 5);
                                         }) -> Unit(benchmark::kMicrosecond);

}  // namespace
