/*
 * Drives one running game from start-up to shutdown. The constructor makes the runtime current and
 * opens its data folder, and the host then calls RunFrame, which steps the clock, input, physics,
 * world, services and drawing in a fixed order. Level loads asked for inside a frame wait in
 * pendingLoad_ until that frame's objects are flushed; a background load advances by one step
 * after that. Both kinds of load end up in the same world and share the records of the active
 * level and the additive ones.
 */
#include "engine/runtime/Runtime.h"

#include <filesystem>

#include "engine/core/Errors.h"
#include "engine/core/Guard.h"
#include "engine/immediate/ImmediateGui.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/QuitSignals.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
// The constructor saves the old value in previous_ and the destructor puts it back, so runtimes
// nest like a stack and must be destroyed in reverse order of creation.
Runtime* g_current = nullptr;
}

// Slots are numbered per process, not per runtime: a runtime's services_ can hold null entries for
// classes that only another runtime has made.
size_t detail::NextServiceSlot() {
    static size_t next = 0;
    return next++;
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
        OpenDataFolder();
    }
}

void Runtime::OpenDataFolder() {
    // The lock comes before the log: a game refused appends nothing to the other's log.
    if (options_.lockDataFolder) {
        folderLock_ = DataFolderLock(options_.dataFolder);
        if (folderLock_.state() == DataFolderLock::State::InUse) {
            dataFolderInUse_ = true;
            // With the path empty, dataFolder() tells every caller there is nowhere to write, and
            // RemakeDataFolder gives up at once from then on.
            options_.dataFolder.clear();
            log_.CloseFile();  // the log of a folder that was gone
            return;
        }
    }
    if (options_.logToFile && !log_.OpenFile(options_.dataFolder + "/log.txt"))
        log_.Write(LogLevel::Error, "LOG: cannot open " + options_.dataFolder + "/log.txt");
    // Reported only after the log file was opened, so that the message can reach it.
    if (folderLock_.state() == DataFolderLock::State::Failed)
        log_.Write(LogLevel::Error, "LOCK: " + folderLock_.error() +
                                        "; a second game on this data folder would not be "
                                        "refused");
}

bool Runtime::RemakeDataFolder() {
    // A copy, because OpenDataFolder clears the option when the folder is refused and the message
    // below still needs the path.
    const std::string folder = options_.dataFolder;
    std::error_code ec;
    // create_directories returns true only if it made a directory, so a folder that appears
    // between the two checks also gives false.
    if (folder.empty() || std::filesystem::exists(folder, ec) || ec ||
        !std::filesystem::create_directories(folder, ec))
        return false;
    OpenDataFolder();
    if (dataFolderInUse_) {
        log_.Write(LogLevel::Error, "Another game took the data folder " + folder +
                                        " while it was gone: this one writes nothing more there");
        return false;
    }
    ++dataFolderRemade_;
    log_.Write(LogLevel::Info, "The data folder was gone: made it again at " + folder);
    return true;
}

Runtime::~Runtime() {
    // Objects first: their destroy steps may still use services and the log.
    world_->Clear(false);
    world_.reset();
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        services_[*it].reset();
    log_.EndAllFailures();
    g_current = previous_;
}

Runtime& Runtime::Current() {
    if (g_current == nullptr)
        throw EngineError("no engine runtime is running");
    return *g_current;
}

Runtime* Runtime::TryCurrent() {
    return g_current;
}

float AsyncLevelLoad::progress() const {
    if (done_)
        return 1.0f;
    if (steps_.empty())
        return 0.9f;
    return 0.9f * static_cast<float>(stepsDone_) / static_cast<float>(steps_.size());
}

const std::string& AsyncLevelLoad::nextStep() const {
    static const std::string none;
    return stepsDone_ < steps_.size() ? steps_[stepsDone_].name : none;
}

void Runtime::RegisterLevel(int index, std::string name, LevelBuilder builder) {
    // The builder is copied into a new step on each call, so the level can be loaded any number of
    // times.
    RegisterStagedLevel(index, std::move(name), [builder = std::move(builder)] {
        return std::vector<LevelStep>{{"level", builder, {}}};
    });
}

void Runtime::RegisterStagedLevel(int index, std::string name, StagedLevelBuilder steps) {
    levels_[index] = Level{std::move(name), std::move(steps)};
}

// The map is walked in index order, so of two levels with the same name the lower index is found.
int Runtime::LevelIndex(const std::string& name) const {
    for (const auto& [index, level] : levels_)
        if (level.name == name)
            return index;
    return -1;
}

void Runtime::LoadLevel(int index) {
    auto it = levels_.find(index);
    // Checked at the call, so that an unknown index throws to the caller and not later at the
    // frame's end.
    if (it == levels_.end())
        throw EngineError("no level with build index " + std::to_string(index));
    auto load = [this, index] {
        // ReloadActiveLevel prefers lastBuilder_ over the index, so it must be empty after an
        // indexed load.
        lastBuilder_ = nullptr;
        activeLevel_ = index;
        activeLevelName_ = levels_[index].name;
        std::vector<LevelStep> steps = levels_[index].steps();
        BuildLevel([&steps](World& world) {
            for (auto& step : steps) {
                if (step.runPart)
                    while (!step.runPart(world)) {
                    }
                else if (step.run)
                    step.run(world);
            }
        });
    };
    // There is one pending place: a second load asked for in the same frame replaces the first.
    if (inFrame_)
        pendingLoad_ = load;
    else
        load();
}

void Runtime::LoadLevel(const LevelBuilder& builder) {
    auto load = [this, builder] {
        lastBuilder_ = builder;
        BuildLevel(builder);
    };
    if (inFrame_)
        pendingLoad_ = load;
    else
        load();
}

bool Runtime::ReloadActiveLevel() {
    if (!lastBuilder_ && levels_.count(activeLevel_) == 0)
        return false;
    const bool wasInFrame = inFrame_;
    inFrame_ = true;  // LoadLevel then only queues the load for a frame's end
    if (lastBuilder_)
        LoadLevel(LevelBuilder(lastBuilder_));
    else
        LoadLevel(activeLevel_);
    inFrame_ = wasInFrame;
    return true;
}

std::shared_ptr<AsyncLevelLoad> Runtime::LoadLevelAsync(int index, LoadLevelMode mode,
                                                        bool allowActivation) {
    auto it = levels_.find(index);
    if (it == levels_.end())
        throw EngineError("no level with build index " + std::to_string(index));
    // A finished build still waiting for allowSceneActivation also counts, since asyncLoad_ is
    // emptied only on activation.
    if (asyncLoad_)
        throw EngineError("a level is already loading in the background");
    auto load = std::make_shared<AsyncLevelLoad>();
    load->allowSceneActivation = allowActivation;
    load->index_ = index;
    load->mode_ = mode;
    load->steps_ = it->second.steps();
    asyncLoad_ = load;
    return load;
}

// Needs asyncLoad_ to be set. Each call either runs one step or activates, never both: three
// one-call steps take three frames, and the fourth activates at the earliest.
void Runtime::StepAsyncLoad() {
    AsyncLevelLoad& load = *asyncLoad_;
    if (load.stepsDone_ < load.steps_.size()) {
        LevelStep& step = load.steps_[load.stepsDone_];
        // Stays true unless runPart returns false, so a step with neither function takes one call
        // and is passed.
        bool finished = true;
        world_->ResumeStaged();
        Guarded("level build", [&] {
            if (step.runPart)
                finished = step.runPart(*world_);
            else if (step.run)
                step.run(*world_);
        });
        world_->SuspendStaged();
        if (finished)
            ++load.stepsDone_;
        return;
    }
    if (load.allowSceneActivation)
        ActivateAsyncLoad();
}

void Runtime::ActivateAsyncLoad() {
    // Taken out before activating, so that a creation step may start another background load; the
    // local pointer keeps this one alive even if the caller dropped its own.
    std::shared_ptr<AsyncLevelLoad> load = std::move(asyncLoad_);
    asyncLoad_.reset();
    if (load->mode_ == LoadLevelMode::Single) {
        world_->Clear(true);
        additiveLevels_.clear();
        lastBuilder_ = nullptr;
        // Set before ActivateStaged, whose creation and enable steps may ask for the active level.
        activeLevel_ = load->index_;
        activeLevelName_ = levels_[load->index_].name;
        world_->ActivateStaged();
    } else {
        additiveLevels_[load->index_] = world_->ActivateStaged();
    }
    load->done_ = true;
}

bool Runtime::UnloadLevel(const std::string& name) {
    int index = LevelIndex(name);
    if (index < 0)
        return false;
    // Additive levels are looked up first: if the same index is also the active level, the
    // additive one goes and the base stays.
    if (auto it = additiveLevels_.find(index); it != additiveLevels_.end()) {
        for (auto& ref : it->second)
            if (GameObject* o = ref.get())
                world_->Destroy(*o);
        additiveLevels_.erase(it);
        return true;
    }
    if (index != activeLevel_)
        return false;
    // The base level: every root that is neither kept across loads nor an additive level's.
    std::vector<GameObject*> kept;
    for (auto& [i, roots] : additiveLevels_)
        for (auto& ref : roots)
            if (GameObject* o = ref.get())
                kept.push_back(o);
    world_->DestroyRootsExcept(kept);
    activeLevel_ = -1;
    activeLevelName_.clear();
    if (!additiveLevels_.empty()) {
        // The remaining level becomes the base one.
        auto first = additiveLevels_.begin();
        // The lowest index takes over. With base 0 and additive 2 and 5, unloading 0 makes 2 the
        // active level and leaves 5 additive.
        activeLevel_ = first->first;
        activeLevelName_ = levels_[first->first].name;
        additiveLevels_.erase(first);
    }
    return true;
}

void Runtime::BuildLevel(const LevelBuilder& builder) {
    world_->Clear(true);
    additiveLevels_.clear();
    world_->BeginBuild();
    Guarded("level build", [&] { builder(*world_); });
    world_->EndBuild();
}

void Runtime::RunFrame(double realDelta) {
    inFrame_ = true;
    // First-enable steps see the clock as it was before this frame: at start-up, time 0.
    world_->RunFirstEnables();
    clock_.Advance(realDelta);
    if (pollInput)
        Guarded("input", pollInput);
    if (auto* input = FindService<InputSystem>())
        input->BeginFrame(clock_.realtime);

    // Physics steps catch up with game time; a very long frame runs a bounded number of them.
    constexpr int kMaxStepsPerFrame = 64;
    int steps = 0;
    // The remainder carries over: from 0, a time of 0.05 runs steps at 0.02 and 0.04 and leaves
    // 0.01. The small tolerance keeps rounding in the sums from pushing a due step into the next
    // frame.
    while (clock_.fixedTime + Clock::kFixedDeltaTime <= clock_.time + 1e-9) {
        if (++steps > kMaxStepsPerFrame) {
            // Drops the backlog instead of carrying it on. At time scale 1, a 2 second frame owes
            // 100 steps: 64 run, and the other 0.72 seconds get no physics.
            clock_.fixedTime = clock_.time;
            break;
        }
        // Moved before the step, so that code run by the step reads the step's own time.
        clock_.fixedTime += Clock::kFixedDeltaTime;
        clock_.inPhysicsStep = true;
        world_->RunPhysicsStep();
        if (auto* physics = FindService<PhysicsWorld>())
            Guarded("triggers", [&] { physics->Step(); });
        if (physicsQueries)
            Guarded("physics", physicsQueries);
        clock_.inPhysicsStep = false;
    }

    world_->RunFrame();
    world_->RunRoutines();
    world_->RunLateFrame();
    // By index: a service's step may create another service, which grows the list.
    for (size_t i = 0; i < serviceOrder_.size(); ++i) {
        // The service itself stays put when the list grows, so this pointer holds during OnFrame;
        // a service created here gets its own OnFrame later in this same loop.
        Service* s = services_[serviceOrder_[i]].get();
        Guarded("service", [&] { s->OnFrame(); });
    }
    if (auto* gui = FindService<ImmediateGui>())
        gui->RunPass(*world_);
    if (render)
        Guarded("render", render);
    world_->RunEndOfFrame();
    world_->FlushDestroyed();
    inFrame_ = false;
    if (pendingLoad_) {
        // Emptied before it runs, so that a ReloadActiveLevel made during the build stays queued
        // for the next frame.
        auto load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        load();
    }
    if (asyncLoad_ && !world_->halted())
        StepAsyncLoad();
    // A quit signal ends the run after a whole frame, through the host's ordinary quit path.
    if (int signal = PendingQuitSignal(); signal != 0 && !quitRequested_)
        RequestQuit(128 + signal);
}

void Runtime::RequestQuit(int exitCode) {
    // A failure code is not hidden by a later ordinary quit: 1 then 0 stays 1, while 0 then 1
    // becomes 1.
    if (!quitRequested_ || exitCode != 0)
        exitCode_ = exitCode;
    quitRequested_ = true;
}

void Runtime::SetPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    world_->BroadcastApplicationPause(paused);
}

void Runtime::Shutdown() {
    if (shutDown_)
        return;
    // Set first, so that a quit handler calling Shutdown again returns at once.
    shutDown_ = true;
    Application::NotifyQuitting();
    world_->BroadcastApplicationQuit();
    // The quit save was the last try of whatever kept failing.
    log_.EndAllFailures();
}

void ReportStepFailure(const char* step, const std::exception* error) {
    std::string text = error ? error->what() : "unknown failure";
    Log::Error(std::string("Exception in ") + step + ": " + text);
}

void ReportFatal(const FatalError& error) {
    Log::Error(error.what());
    // TryCurrent, because Current would throw when no runtime exists. Halting the world also stops
    // background load steps in RunFrame.
    if (Runtime* r = Runtime::TryCurrent()) {
        r->RequestQuit(1);
        r->world().Halt();
    }
}

}  // namespace engine
