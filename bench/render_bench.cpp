// The window build's costs: one frame of the map with many plants through the GL renderer, and
// start-up to the first drawn frame. Needs a display (make bench runs it under Xvfb when there
// is none); the time includes the GPU's part (glFinish), so software GL counts in full.

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/BenchGame.h"
#include "content/levels/LoadingLevel.h"
#include "engine/backend/gl/GlRenderer.h"
#include "engine/input/Screen.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A hidden window of the app's default size with its GL ES 3.0 context current.
class OffscreenContext {
  public:
    OffscreenContext() {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        window_ = glfwCreateWindow(kWidth, kHeight, "grove-render-bench", nullptr, nullptr);
        if (window_ == nullptr) {
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
            window_ = glfwCreateWindow(kWidth, kHeight, "grove-render-bench", nullptr, nullptr);
        }
        if (window_ != nullptr) {
            glfwMakeContextCurrent(window_);
            glfwSwapInterval(0);
        }
    }
    ~OffscreenContext() {
        if (window_ != nullptr)
            glfwDestroyWindow(window_);
    }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool ok() const { return window_ != nullptr; }

  private:
    GLFWwindow* window_ = nullptr;
};

// The renderer ready in the context, else the benchmark is skipped with the reason.
bool Start(const OffscreenContext& context, engine::GlRenderer& renderer, benchmark::State& st) {
    if (!context.ok()) {
        st.SkipWithError("no GL ES 3.0 context");
        return false;
    }
    std::string error;
    if (!renderer.Init(error)) {
        st.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// One frame of the map (main menu open, the camera on the first island) with `count` plants of
// every kind over all the islands.
void BM_RenderMapFrame(benchmark::State& st) {
    OffscreenContext context;
    engine::GlRenderer renderer;
    if (!Start(context, renderer, st))
        return;
    engine::Screen::SetSize(kWidth, kHeight);
    bench::BenchGame game;
    game.SpawnPlants(static_cast<int>(st.range(0)));
    for (int i = 0; i < 30; ++i)
        game.runtime().RunFrame(bench::kFrameTime);
    renderer.Draw(game.runtime().world(), kWidth, kHeight);  // uploads the meshes once
    glFinish();
    for (auto _ : st) {
        renderer.Draw(game.runtime().world(), kWidth, kHeight);
        glFinish();
    }
    st.counters["plants"] = static_cast<double>(game.hub().PlantManager()->GetPlants().size());
    st.counters["draws"] = renderer.stats().drawCalls;
    st.counters["instances"] = renderer.stats().meshInstances;
}
// Without plants for the map's own cost, with the 100 the browser test draws (the ratio
// make test-web prints), then with 1,000.
BENCHMARK(BM_RenderMapFrame)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From nothing to the first drawn frame, as the app starts: the window and context, the
// renderer (shaders, font atlas), the runtime and the loading level's first frame on screen.
void BM_StartupToFirstFrame(benchmark::State& st) {
    for (auto _ : st) {
        OffscreenContext context;
        engine::GlRenderer renderer;
        if (!Start(context, renderer, st))
            return;
        engine::RuntimeOptions options;
        options.contentRoot = GROVE_CONTENT_DIR;
        options.logToStderr = false;
        options.logToFile = false;
        engine::Runtime runtime(options);
        engine::Screen::SetSize(kWidth, kHeight);
        runtime.render = [&] { renderer.Draw(runtime.world(), kWidth, kHeight); };
        content::RegisterLevels(runtime);
        runtime.LoadLevel(content::kLoadingLevelIndex);
        runtime.RunFrame(bench::kFrameTime);
        glFinish();
        runtime.render = nullptr;
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!glfwInit()) {
        std::fprintf(stderr, "grove-render-bench: no display (try: xvfb-run -a %s)\n", argv[0]);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    glfwTerminate();
    return 0;
}
