// The engine's bookkeeping with many objects, without the game: registration and removal of
// objects, components and colliders, the world's end, and frames where few components have a
// step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/audio/RenderedOutput.h"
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

// A clip of `seconds` at 22050 Hz: a tone whose loudness comes and goes every `every` s.
std::shared_ptr<engine::AudioClip> PulsingClip(double seconds, double every) {
    std::vector<float> s(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / 22050;
        s[i] =
            static_cast<float>(0.3 * std::sin(2000.0 * t) * (std::fmod(t, every) < 0.05 ? 2 : 1));
    }
    return std::make_shared<engine::AudioClip>("c", std::move(s), 22050);
}

// Starting a voice on the game's thread, with the 16 s music and that many effects sounding:
// the gain planning, and the voice's own copy of its clip when it dips. Arg 1: the voice is
// a 1.5 s effect (0) or the music coming back (1).
void BM_HeadroomVoiceStart(benchmark::State& st) {
    const auto music = PulsingClip(16.0, 0.5);
    const auto effect = PulsingClip(1.5, 0.2);
    engine::audio::RenderedOutput out(22050, 0, 0.05);
    out.Begin({1, engine::AudioKind::Music, music, 1.0f, 1.0f, true});
    for (int id = 2; id < 2 + st.range(0); ++id)
        out.Begin({id, engine::AudioKind::Sound, effect, 1.0f, 1.0f, false});
    const bool loop = st.range(1) != 0;
    const auto clip = loop ? music : effect;
    for (auto _ : st) {
        out.Begin({100, loop ? engine::AudioKind::Music : engine::AudioKind::Sound, clip, 1.0f,
                   1.0f, loop});
        out.End(100);
    }
}
BENCHMARK(BM_HeadroomVoiceStart)
    ->Args({0, 0})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Apply([](auto* b) { MinMedian(b, 5); }) -> Unit(benchmark::kMicrosecond);

}  // namespace
