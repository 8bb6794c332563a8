#pragma once
// One running game: clock, random source, log, resources, data folder, services and the loaded
// level. Creating a Runtime makes it the current one; the engine's facades (Time, Log, ...)
// read the current runtime.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Service.h"

namespace engine {

struct RuntimeOptions {
    std::string contentRoot = "content";
    std::string dataFolder;  // empty: no data folder (nothing is written)
    uint64_t seed = 1;
    bool logToStderr = true;
    bool logToFile = true;  // log.txt in the data folder
    // One game per data folder (DataFolderLock): a folder another game holds is refused, and
    // the runtime then has no data folder and writes nothing (see dataFolderInUse()).
    bool lockDataFolder = false;
};

using LevelBuilder = std::function<void(World&)>;

namespace detail {
// A number for each service class, from 0, so that a service is found by index.
size_t NextServiceSlot();
template <class T>
size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

// One named part of a level's building; a level loading in the background runs one per frame.
// A step whose work spreads over several frames gives `runPart` instead of `run`: it runs once
// per frame until it returns true (a load at once calls it until then).
struct LevelStep {
    std::string name;
    LevelBuilder run;
    std::function<bool(World&)> runPart;
};
// Makes the steps of one build of a level (fresh each time, so they may share state).
using StagedLevelBuilder = std::function<std::vector<LevelStep>()>;

enum class LoadLevelMode {
    Single,    // the loaded level replaces every object not kept across loads
    Additive,  // the loaded level joins the objects already there
};

// Priority a game gives the engine's background loading. The headless engine builds one step
// per frame whatever the priority; the value is kept for the backends.
enum class ThreadPriority { Low, BelowNormal, Normal, High };

// A level loading in the background (Runtime::LoadLevelAsync). Its steps run one per frame, at
// the frame's end; progress is steps done / steps x 0.9 and stays at 0.9 until
// allowSceneActivation is true, after which the next frame's end activates the level (creation
// and enable steps of all its objects, in execution order) and progress becomes 1.
class AsyncLevelLoad {
  public:
    // May be set at any time; the activation waits for it.
    bool allowSceneActivation = false;

    float progress() const;
    bool isDone() const { return done_; }
    int levelIndex() const { return index_; }
    LoadLevelMode mode() const { return mode_; }
    // The name of the step that runs next (empty once every step has run).
    const std::string& nextStep() const;

  private:
    friend class Runtime;
    int index_ = -1;
    LoadLevelMode mode_ = LoadLevelMode::Single;
    std::vector<LevelStep> steps_;
    size_t stepsDone_ = 0;
    bool done_ = false;
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    Clock& clock() { return clock_; }
    RandomSource& random() { return random_; }
    Logger& log() { return log_; }
    ResourceStore& resources() { return resources_; }
    World& world() { return *world_; }
    const std::string& dataFolder() const { return options_.dataFolder; }
    // The data folder asked for was held by another game (lockDataFolder): no log file was
    // opened and nothing was read, and dataFolder() is empty.
    bool dataFolderInUse() const { return dataFolderInUse_; }
    // Makes the data folder again when it is gone (deleted while the game runs), with its log
    // file and lock, and says so in the log; true when it is back. False when it was there,
    // or cannot be made, or another game took it meanwhile (then this one writes no more).
    bool RemakeDataFolder();
    // How many times the data folder was made again: a file kept open there is reopened.
    int dataFolderRemade() const { return dataFolderRemade_; }

    // Levels by build index. Loading replaces every object not kept across loads; inside a
    // frame it happens at the frame's end.
    void RegisterLevel(int index, std::string name, LevelBuilder builder);
    // A level built in steps: all at once by LoadLevel, one per frame by LoadLevelAsync.
    void RegisterStagedLevel(int index, std::string name, StagedLevelBuilder steps);
    void LoadLevel(int index);
    void LoadLevel(const LevelBuilder& builder);
    // Loads the active level again from scratch (by index, or the builder last loaded) at the
    // end of the current frame, or of the next one when called between frames, so that the
    // caller's objects outlive the call; false when no level was loaded yet.
    bool ReloadActiveLevel();
    // Starts building level `index` in the background (see AsyncLevelLoad); the objects of the
    // world go on running meanwhile. One background load at a time: starting another while one
    // is under way throws EngineError.
    std::shared_ptr<AsyncLevelLoad> LoadLevelAsync(int index,
                                                   LoadLevelMode mode = LoadLevelMode::Single,
                                                   bool allowActivation = false);
    // Unloads a level activated additively, or the level that was there before it (every
    // object not kept across loads that is not the additive level's), at the frame's end;
    // the remaining level becomes the active one. False when no such level is loaded.
    bool UnloadLevel(const std::string& name);
    int activeLevel() const { return activeLevel_; }
    const std::string& activeLevelName() const { return activeLevelName_; }
    bool HasLevel(int index) const { return levels_.count(index) != 0; }
    // Build index of a registered level, or -1.
    int LevelIndex(const std::string& name) const;
    ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;

    // Runs one frame that took `realDelta` seconds of real time.
    void RunFrame(double realDelta);
    bool inFrame() const { return inFrame_; }

    // Hooks for backends: input before the physics steps, drawing after the late steps.
    std::function<void()> pollInput;
    std::function<void()> physicsQueries;  // after each physics step (trigger notices)
    std::function<void()> render;

    void RequestQuit(int exitCode);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // The app's life cycle, told by the host between frames. A change of pause state reaches
    // every live component (OnApplicationPause). Shutdown, once per run, sends the
    // application's quitting notice and then every live component's OnApplicationQuit; the
    // host calls it however the run ends.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    void Shutdown();
    bool shutDown() const { return shutDown_; }

    template <class T>
    T& GetService() {
        const size_t slot = detail::ServiceSlot<T>();
        if (slot >= services_.size())
            services_.resize(slot + 1);
        if (!services_[slot]) {
            serviceOrder_.push_back(slot);
            // Made first: its constructor may ask for other services, which grows the list.
            auto made = std::make_unique<T>();
            services_[slot] = std::move(made);
        }
        return static_cast<T&>(*services_[slot]);
    }
    template <class T>
    T* FindService() {
        const size_t slot = detail::ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
    }
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        const size_t slot = detail::ServiceSlot<T>();
        if (slot >= services_.size())
            services_.resize(slot + 1);
        T& ref = *service;
        if (!services_[slot])
            serviceOrder_.push_back(slot);
        services_[slot] = std::move(service);
        return ref;
    }

  private:
    struct Level {
        std::string name;
        StagedLevelBuilder steps;
    };
    void BuildLevel(const LevelBuilder& builder);
    void StepAsyncLoad();
    void ActivateAsyncLoad();

    // Takes the lock and opens the log file of the data folder, which exists.
    void OpenDataFolder();

    RuntimeOptions options_;
    DataFolderLock folderLock_;
    bool dataFolderInUse_ = false;
    int dataFolderRemade_ = 0;
    Clock clock_;
    RandomSource random_;
    Logger log_;
    ResourceStore resources_;
    // By the class's slot; the order they were made in.
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<size_t> serviceOrder_;
    std::unique_ptr<World> world_;
    std::map<int, Level> levels_;
    std::function<void()> pendingLoad_;
    LevelBuilder lastBuilder_;  // the level loaded by builder, while no indexed one came after
    std::shared_ptr<AsyncLevelLoad> asyncLoad_;
    // Levels activated additively, by build index, with their root objects.
    std::map<int, std::vector<Ref<GameObject>>> additiveLevels_;
    int activeLevel_ = -1;
    std::string activeLevelName_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool paused_ = false;
    bool shutDown_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
