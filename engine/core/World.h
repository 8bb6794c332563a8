#pragma once
// The loaded level: owns the root objects, dispatches the lifecycle and per-frame steps,
// runs routines and flushes deferred destruction.

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {

class World {
  public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // A new active object, a root or a child of `parent` (local values zero).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Destroys at the end of the frame: the object with its children, or one component.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    // Destroys at the end of the frame every root not kept across loads and not in `keep`.
    void DestroyRootsExcept(const std::vector<GameObject*>& keep);

    // While building, new components collect without lifecycle calls; the outermost EndBuild
    // then runs the creation and enable steps of every active one made since the outermost
    // BeginBuild, in execution order (ties in the order they were made). `subtree` (a
    // template's new root) is only informative. Objects that existed before the build keep
    // reacting at once to activity and enable changes.
    void BeginBuild();
    void EndBuild(GameObject* subtree = nullptr);
    bool building() const { return building_ > 0; }

    // A staged build: a build kept open across frames, made in steps between frames (a level
    // loading in the background). Each step runs between ResumeStaged and SuspendStaged, like
    // the inside of one BeginBuild/EndBuild; the step sees the staged roots made so far and
    // every root of the world. Between steps the staged roots are out of the world's roots
    // (no look-up, step or drawing sees them) and their components wait without lifecycle
    // calls. ActivateStaged appends the staged roots to the roots and runs the creation and
    // enable steps of everything the steps made, as the outermost EndBuild would, and returns
    // those roots. One staged build at a time; steps only outside any other build.
    void ResumeStaged();
    void SuspendStaged();
    std::vector<Ref<GameObject>> ActivateStaged();
    // Destroys what the staged build made so far (at once, with their destroy steps).
    void DiscardStaged();
    bool hasStaged() const { return !stagedRoots_.empty() || !stagedBuilt_.empty(); }

    // Per-frame dispatch, in frame order.
    void RunFirstEnables();
    void RunPhysicsStep();
    void RunFrame();
    void RunRoutines() { routines_.ResumeFrame(); }
    void RunLateFrame();
    void RunEndOfFrame() { routines_.ResumeEndOfFrame(); }
    void FlushDestroyed();
    // App life-cycle notices, to every enabled component of an active object that has had its
    // creation step, in execution order. Nothing is sent once the world is halted.
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    // Destroys every object not kept across loads (immediately, with their destroy steps).
    void Clear(bool keepPersistent);

    RoutineRunner& routines() { return routines_; }

    // After a fatal failure no further step of this world runs: the game is stopping and the
    // steps after the failed one would only fail on what it did not set up.
    void Halt() { halted_ = true; }
    bool halted() const { return halted_; }

    // Look-ups over the active objects (or all, with includeInactive).
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_)
            if (T* t = root->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_)
            root->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    size_t objectCount() const;

    // Engine-internal: keeps the lifecycle in step with the tree.
    void OnComponentAdded(Component& component);
    void OnComponentEnabledChanged(Component& component);
    void OnHierarchyActivityChanged(GameObject& object, bool wasActiveInHierarchy);
    std::unique_ptr<GameObject> DetachOwned(GameObject& object);
    void AdoptRoot(std::unique_ptr<GameObject> object);

  private:
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void CollectActive(GameObject& object, std::vector<Component*>& out) const;
    void CreateAndEnable(std::vector<Component*>& components);
    void FinishBuild(std::vector<Ref<Component>> built);
    void DisableComponent(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Unregister(Component& component);
    std::array<ComponentList*, Component::kListCount> Lists() {
        return {&components_, &physicsSteps_, &frameSteps_, &lateFrameSteps_};
    }
    template <class Step>
    void ForEachRunnable(const ComponentList& list, Step step);
    template <class Step>
    void ForEachLive(Step step);

    std::vector<std::unique_ptr<GameObject>> roots_;
    // Every component, and those with each per-frame step: in execution order as of the last
    // RunFirstEnables, those added since after them.
    ComponentList components_{0};
    ComponentList physicsSteps_{1};
    ComponentList frameSteps_{2};
    ComponentList lateFrameSteps_{3};
    std::vector<Ref<Component>> pendingFirstEnable_;
    std::vector<Ref<Component>> built_;                     // made since the outermost BeginBuild
    std::vector<std::unique_ptr<GameObject>> stagedRoots_;  // the staged build's, between steps
    std::vector<Ref<Component>> stagedBuilt_;
    size_t stagedFirstRoot_ = 0;  // while a step runs: where the staged roots start in roots_
    bool stagedOpen_ = false;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    RoutineRunner routines_;
    int building_ = 0;
    bool componentsCompactPending_ = false;
    bool componentsOrderDirty_ = false;
    bool halted_ = false;  // per-frame steps follow execution order
};

}  // namespace engine
