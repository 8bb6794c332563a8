#pragma once
// One running game: clock, random source, log, resources, data folder, services and the loaded
// level. Creating a Runtime makes it the current one; the engine's facades (Time, Log, ...)
// read the current runtime.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/World.h"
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
};

using LevelBuilder = std::function<void(World&)>;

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

    // Levels by build index. Loading replaces every object not kept across loads; inside a
    // frame it happens at the frame's end.
    void RegisterLevel(int index, std::string name, LevelBuilder builder);
    void LoadLevel(int index);
    void LoadLevel(const LevelBuilder& builder);
    int activeLevel() const { return activeLevel_; }
    const std::string& activeLevelName() const { return activeLevelName_; }
    bool HasLevel(int index) const { return levels_.count(index) != 0; }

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

    template <class T>
    T& GetService() {
        auto key = std::type_index(typeid(T));
        auto it = services_.find(key);
        if (it == services_.end()) {
            serviceOrder_.push_back(key);
            it = services_.emplace(key, std::make_unique<T>()).first;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        auto key = std::type_index(typeid(T));
        T& ref = *service;
        if (services_.count(key) == 0) serviceOrder_.push_back(key);
        services_[key] = std::move(service);
        return ref;
    }

private:
    struct Level {
        std::string name;
        LevelBuilder builder;
    };
    void BuildLevel(const LevelBuilder& builder);

    RuntimeOptions options_;
    Clock clock_;
    RandomSource random_;
    Logger log_;
    ResourceStore resources_;
    std::map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<std::type_index> serviceOrder_;
    std::unique_ptr<World> world_;
    std::map<int, Level> levels_;
    std::function<void()> pendingLoad_;
    int activeLevel_ = -1;
    std::string activeLevelName_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    Runtime* previous_ = nullptr;
};

}  // namespace engine
