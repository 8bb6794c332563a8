#include "engine/runtime/Runtime.h"

#include <filesystem>

#include "engine/core/Errors.h"
#include "engine/core/Guard.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)), random_(options_.seed), world_(std::make_unique<World>()) {
    previous_ = g_current;
    g_current = this;
    log_.SetStderr(options_.logToStderr);
    resources_.SetContentRoot(options_.contentRoot);
    if (!options_.dataFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataFolder, ec);
        if (options_.logToFile && !log_.OpenFile(options_.dataFolder + "/log.txt"))
            log_.Write(LogLevel::Error, "LOG: cannot open " + options_.dataFolder + "/log.txt");
    }
}

Runtime::~Runtime() {
    // Objects first: their destroy steps may still use services and the log.
    world_->Clear(false);
    world_.reset();
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
    g_current = previous_;
}

Runtime& Runtime::Current() {
    if (g_current == nullptr) throw EngineError("no engine runtime is running");
    return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

void Runtime::RegisterLevel(int index, std::string name, LevelBuilder builder) {
    levels_[index] = Level{std::move(name), std::move(builder)};
}

void Runtime::LoadLevel(int index) {
    auto it = levels_.find(index);
    if (it == levels_.end()) throw EngineError("no level with build index " + std::to_string(index));
    auto load = [this, index] {
        activeLevel_ = index;
        activeLevelName_ = levels_[index].name;
        BuildLevel(levels_[index].builder);
    };
    if (inFrame_)
        pendingLoad_ = load;
    else
        load();
}

void Runtime::LoadLevel(const LevelBuilder& builder) {
    if (inFrame_)
        pendingLoad_ = [this, builder] { BuildLevel(builder); };
    else
        BuildLevel(builder);
}

void Runtime::BuildLevel(const LevelBuilder& builder) {
    world_->Clear(true);
    world_->BeginBuild();
    Guarded("level build", [&] { builder(*world_); });
    world_->EndBuild();
}

void Runtime::RunFrame(double realDelta) {
    inFrame_ = true;
    // First-enable steps see the clock as it was before this frame: at start-up, time 0.
    world_->RunFirstEnables();
    clock_.Advance(realDelta);
    if (pollInput) Guarded("input", pollInput);
    if (auto* input = FindService<InputSystem>()) input->BeginFrame();

    // Physics steps catch up with game time; a very long frame runs a bounded number of them.
    constexpr int kMaxStepsPerFrame = 64;
    int steps = 0;
    while (clock_.fixedTime + Clock::kFixedDeltaTime <= clock_.time + 1e-9) {
        if (++steps > kMaxStepsPerFrame) {
            clock_.fixedTime = clock_.time;
            break;
        }
        clock_.fixedTime += Clock::kFixedDeltaTime;
        clock_.inPhysicsStep = true;
        world_->RunPhysicsStep();
        if (auto* physics = FindService<PhysicsWorld>())
            Guarded("triggers", [&] { physics->Step(); });
        if (physicsQueries) Guarded("physics", physicsQueries);
        clock_.inPhysicsStep = false;
    }

    world_->RunFrame();
    world_->RunRoutines();
    world_->RunLateFrame();
    // By index: a service's step may create another service, which grows the list.
    for (size_t i = 0; i < serviceOrder_.size(); ++i) {
        Service* s = services_[serviceOrder_[i]].get();
        Guarded("service", [&] { s->OnFrame(); });
    }
    if (auto* gui = FindService<ImmediateGui>()) gui->RunPass(*world_);
    if (render) Guarded("render", render);
    world_->RunEndOfFrame();
    world_->FlushDestroyed();
    inFrame_ = false;
    if (pendingLoad_) {
        auto load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        load();
    }
}

void Runtime::RequestQuit(int exitCode) {
    if (!quitRequested_ || exitCode != 0) exitCode_ = exitCode;
    quitRequested_ = true;
}

void ReportStepFailure(const char* step, const std::exception* error) {
    std::string text = error ? error->what() : "unknown failure";
    Log::Error(std::string("Exception in ") + step + ": " + text);
}

void ReportFatal(const FatalError& error) {
    Log::Error(error.what());
    if (Runtime* r = Runtime::TryCurrent()) {
        r->RequestQuit(1);
        r->world().Halt();
    }
}

}  // namespace engine
