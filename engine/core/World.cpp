/*
 * Carries components through creation, enabling, per-frame steps and destruction, and keeps the
 * list of root objects. A new component is registered in the step lists, then either collected in
 * built_ while a build is open or passed to CreateAndEnable at once. Enabling queues it for
 * RunFirstEnables, and only after that do the per-frame passes reach it. Destroy merely marks and
 * queues; FlushDestroyed does the work later. Since a lifecycle step may create, disable or
 * destroy other objects, the loops that call such steps hold weak references and look at the state
 * again before each call.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Guard.h"

namespace engine {

// Clearing here runs the destroy steps while the routine runner and component lists still exist;
// plain member destruction would free the objects without those steps.
World::~World() {
    Clear(false);
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    // The object lives on the heap, so this reference stays valid when the owning pointer moves
    // into a list and when that list grows.
    GameObject& object = *owned;
    object.transform_.parent_ = parent;
    if (parent != nullptr)
        parent->children_.push_back(std::move(owned));
    else
        roots_.push_back(std::move(owned));
    return object;
}

void World::Destroy(GameObject& object) {
    if (object.destroyPending_)
        return;
    // The flag keeps a repeated call from queuing the object twice.
    object.destroyPending_ = true;
    destroyObjects_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroyPending_)
        return;
    component.destroyPending_ = true;
    destroyComponents_.emplace_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because clearing and DestroyRootsExcept look at roots only; asking
    // for a child therefore keeps its whole tree.
    object.transform().root().gameObject().dontDestroyOnLoad_ = true;
}

void World::DestroyRootsExcept(const std::vector<GameObject*>& keep) {
    for (auto& root : roots_)
        if (!root->dontDestroyOnLoad_ &&
            std::find(keep.begin(), keep.end(), root.get()) == keep.end())
            Destroy(*root);
}

void World::BeginBuild() {
    ++building_;
}

void World::EndBuild(GameObject*) {
    if (building_ > 0)
        --building_;
    if (building_ > 0)
        return;
    // The count is already 0 and built_ is emptied first, so components added by the steps below
    // are created at once instead of joining this batch.
    std::vector<Ref<Component>> built = std::move(built_);
    built_.clear();
    FinishBuild(std::move(built));
}

void World::FinishBuild(std::vector<Ref<Component>> built) {
    // Everything made while building, in the order it was made: a template's recipe may also
    // make objects outside its new tree (a nested template under another parent).
    std::vector<Component*> active;
    for (auto& ref : built) {
        Component* c = ref.get();
        if (c == nullptr)
            continue;
        // Cleared for inactive components too, so that activating their object later can create
        // them; CreateAndEnable skips whatever is still pending.
        c->buildPending_ = false;
        if (c->owner_->activeInHierarchy())
            active.push_back(c);
    }
    CreateAndEnable(active);
}

void World::ResumeStaged() {
    if (stagedOpen_ || building_ > 0)
        throw EngineError("a staged build step cannot start inside another build");
    stagedOpen_ = true;
    // With 5 live roots and 2 staged ones, the staged roots sit at indices 5 and 6 during the
    // step, and SuspendStaged cuts the list again at 5.
    stagedFirstRoot_ = roots_.size();
    for (auto& root : stagedRoots_)
        roots_.push_back(std::move(root));
    stagedRoots_.clear();
    built_ = std::move(stagedBuilt_);
    stagedBuilt_.clear();
    // Counts as an open build, so components made in the step collect in built_, and a
    // BeginBuild/EndBuild pair inside it does not finish the build early.
    ++building_;
}

void World::SuspendStaged() {
    if (!stagedOpen_)
        return;
    stagedOpen_ = false;
    --building_;
    stagedBuilt_ = std::move(built_);
    built_.clear();
    // The step only appends roots: everything from the first staged root on is the build's.
    size_t first = std::min(stagedFirstRoot_, roots_.size());
    for (size_t i = first; i < roots_.size(); ++i)
        stagedRoots_.push_back(std::move(roots_[i]));
    // The moved-out entries past first are null by now; dropping them keeps null roots away from
    // the look-ups.
    roots_.resize(first);
}

std::vector<Ref<GameObject>> World::ActivateStaged() {
    // Closes a step that is still open; otherwise it does nothing.
    SuspendStaged();
    std::vector<Ref<GameObject>> activated;
    for (auto& root : stagedRoots_) {
        activated.emplace_back(root.get());
        roots_.push_back(std::move(root));
    }
    stagedRoots_.clear();
    std::vector<Ref<Component>> built = std::move(stagedBuilt_);
    stagedBuilt_.clear();
    // Runs after the staged roots have joined roots_, so creation steps can find them by look-up.
    // They may also destroy some of them, which is why weak references are returned.
    FinishBuild(std::move(built));
    return activated;
}

void World::DiscardStaged() {
    SuspendStaged();
    // Destroying one root may run steps that remove another, so each is checked again before its
    // turn.
    std::vector<Ref<GameObject>> refs;
    for (auto& root : stagedRoots_)
        refs.emplace_back(root.get());
    // Back among the roots, so that destroying finds and frees them.
    for (auto& root : stagedRoots_)
        roots_.push_back(std::move(root));
    stagedRoots_.clear();
    stagedBuilt_.clear();
    for (auto& ref : refs)
        if (GameObject* o = ref.get())
            DestroyNow(*o);
}

// Gathers parents before children and leaves out the whole branch under an inactive object.
// Ancestors of the starting object are not checked; Activate is reached only once the object is
// active in the hierarchy.
void World::CollectActive(GameObject& object, std::vector<Component*>& out) const {
    if (!object.active_)
        return;
    for (auto& c : object.components_)
        out.push_back(c.get());
    for (auto& child : object.transform_.children_)
        CollectActive(*child, out);
}

// Sorts by execution order, ties keeping their incoming order: orders 5, -10, 5 run as second,
// first, third. Each component gets its creation step and then its enable step before the next one
// starts. The flags make the call repeatable, so components already created and enabled are passed
// over.
void World::CreateAndEnable(std::vector<Component*>& components) {
    std::stable_sort(components.begin(), components.end(), [](Component* a, Component* b) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    });
    // Steps may destroy or deactivate objects further down the list; hold weak references.
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (auto& ref : refs) {
        if (halted_)
            return;
        Component* c = ref.get();
        if (c == nullptr || c->destroyPending_ || c->owner_->destroying())
            continue;
        if (c->buildPending_ || !c->owner_->activeInHierarchy())
            continue;
        if (!c->created_) {
            // Set before the call, so that a step which leads back here for the same component
            // does not create it twice.
            c->created_ = true;
            Guarded("OnCreate", [&] { c->OnCreate(); });
        }
        // OnCreate may have destroyed the component or marked it for destruction, so the pointer
        // is fetched again.
        c = ref.get();
        if (c == nullptr || c->destroyPending_ || c->owner_->destroying())
            continue;
        // A disabled component still had its creation step above; only enabling waits until it is
        // switched on.
        if (c->enabled_ && !c->enableCalled_ && c->owner_->activeInHierarchy()) {
            c->enableCalled_ = true;
            Guarded("OnEnable", [&] { c->OnEnable(); });
            // The first-enable step waits for RunFirstEnables. The two flags keep a component that
            // is switched off and on again from being queued twice or getting the step a second
            // time.
            if (Component* still = ref.get();
                still && !still->firstEnableDone_ && !still->firstEnableQueued_) {
                still->firstEnableQueued_ = true;
                pendingFirstEnable_.emplace_back(still);
            }
        }
    }
}

void World::OnComponentAdded(Component& component) {
    components_.Add(component);
    if (component.steps_ & Component::kPhysicsStep)
        physicsSteps_.Add(component);
    if (component.steps_ & Component::kFrameStep)
        frameSteps_.Add(component);
    if (component.steps_ & Component::kLateFrameStep)
        lateFrameSteps_.Add(component);
    // Additions go in without regard to execution order; RunFirstEnables arranges the lists before
    // the next per-frame passes.
    componentsOrderDirty_ = true;
    if (building_ > 0) {
        component.buildPending_ = true;
        built_.emplace_back(&component);
        return;
    }
    // On an inactive object the component stays registered but uncreated until Activate collects
    // it.
    if (!component.owner_->activeInHierarchy())
        return;
    std::vector<Component*> one{&component};
    CreateAndEnable(one);
}

void World::OnComponentEnabledChanged(Component& component) {
    // Before creation or on an inactive object the new setting needs no step now: CreateAndEnable
    // reads enabled_ when the component's turn comes.
    if (component.buildPending_ || !component.created_ || !component.owner_->activeInHierarchy())
        return;
    if (component.enabled_) {
        std::vector<Component*> one{&component};
        CreateAndEnable(one);
    } else if (component.enableCalled_) {
        // Cleared before the call, so OnDisable runs once for each OnEnable even if the step leads
        // back here.
        component.enableCalled_ = false;
        Guarded("OnDisable", [&] { component.OnDisable(); });
    }
}

void World::OnHierarchyActivityChanged(GameObject& object, bool wasActiveInHierarchy) {
    // Objects made by the build under way are left to its end; live ones change at once.
    bool now = object.activeInHierarchy();
    // Compares the effective state, so switching an object on or off under an inactive parent
    // calls nothing.
    if (now == wasActiveInHierarchy)
        return;
    if (now)
        Activate(object);
    else
        Deactivate(object);
}

void World::Activate(GameObject& object) {
    std::vector<Component*> active;
    CollectActive(object, active);
    CreateAndEnable(active);
}

void World::DisableComponent(Component& c) {
    // Routines stop even when the component was not enabled; OnDisable runs only to match an
    // earlier OnEnable.
    routines_.StopAll(c);
    if (!c.enableCalled_)
        return;
    c.enableCalled_ = false;
    Guarded("OnDisable", [&] { c.OnDisable(); });
}

void World::Deactivate(GameObject& object) {
    std::vector<Component*> all;
    // Inactive objects must be included, because by now this object itself reads as inactive.
    // DisableComponent sorts out those that were not enabled.
    object.GetComponentsInChildren(all, true);
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& ref : refs)
        if (Component* c = ref.get())
            DisableComponent(*c);
}

template <class Step>
void World::ForEachRunnable(const ComponentList& list, Step step) {
    // New components registered during the pass wait for the next frame.
    if (halted_)
        return;
    list.ForEach([&](Component& c) {
        // Requiring firstEnableDone_ means a component enabled in the middle of a frame gets no
        // per-frame step before its first-enable step.
        if (c.firstEnableDone_ && c.enableCalled_ && !c.destroyPending_)
            step(c);
        return !halted_;
    });
}

void World::RunFirstEnables() {
    if (halted_)
        return;
    // Between frames: put new components in execution order (stable, so ties keep the order
    // they were made in) before any per-frame pass walks the list.
    if (componentsOrderDirty_) {
        for (ComponentList* list : Lists())
            list->Arrange();
        componentsOrderDirty_ = false;
    }
    // First-enable steps may enable further components; those run in the same pass.
    for (size_t i = 0; i < pendingFirstEnable_.size(); ++i) {
        Component* c = pendingFirstEnable_[i].get();
        if (c == nullptr)
            continue;
        // Cleared before the checks below, so a component disabled ahead of its turn can be queued
        // again when it is next enabled.
        c->firstEnableQueued_ = false;
        if (c->firstEnableDone_ || !c->enableCalled_ || c->destroyPending_)
            continue;
        // Stays set for the component's whole life; disabling and enabling again does not repeat
        // the step.
        c->firstEnableDone_ = true;
        Guarded("OnFirstEnable", [&] { c->OnFirstEnable(); });
    }
    pendingFirstEnable_.clear();
}

void World::RunPhysicsStep() {
    ForEachRunnable(physicsSteps_,
                    [](Component& c) { Guarded("OnPhysicsStep", [&] { c.OnPhysicsStep(); }); });
}

void World::RunFrame() {
    ForEachRunnable(frameSteps_, [](Component& c) { Guarded("OnFrame", [&] { c.OnFrame(); }); });
}

void World::RunLateFrame() {
    ForEachRunnable(lateFrameSteps_,
                    [](Component& c) { Guarded("OnLateFrame", [&] { c.OnLateFrame(); }); });
}

template <class Step>
void World::ForEachLive(Step step) {
    // A copy: a notice may make or destroy components (destruction is deferred, so the
    // pointers stay valid through the pass).
    const std::vector<Component*> snapshot = components_.Snapshot();
    for (Component* c : snapshot) {
        if (halted_)
            return;
        // Checked at each component's turn, so one disabled or marked for destruction by an
        // earlier notice in the same pass is left out.
        if (c != nullptr && c->created_ && !c->destroyPending_ && c->isActiveAndEnabled())
            step(*c);
    }
}

void World::BroadcastApplicationPause(bool paused) {
    ForEachLive([paused](Component& c) {
        Guarded("OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void World::BroadcastApplicationQuit() {
    ForEachLive([](Component& c) { Guarded("OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
}

void World::Unregister(Component& component) {
    for (ComponentList* list : Lists())
        list->Remove(component);
    componentsCompactPending_ = true;
}

// Runs disable, destroy, unregister and free in that order; the reference is dead once the entry
// is erased.
void World::DestroyComponentNow(Component& c) {
    if (c.owner_->activeInHierarchy())
        DisableComponent(c);
    // Also covers a component on an inactive object, which skipped DisableComponent, and routines
    // started by OnDisable.
    routines_.StopAll(c);
    if (c.created_)
        Guarded("OnDestroy", [&] { c.OnDestroy(); });
    Unregister(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end())
        list.erase(it);
}

// The whole tree is disabled before the first OnDestroy runs, so destroy steps find their
// neighbours disabled but not yet freed with the tree.
void World::DestroyNow(GameObject& object) {
    if (object.activeInHierarchy())
        Deactivate(object);
    std::vector<Component*> all;
    object.GetComponentsInChildren(all, true);
    std::vector<Ref<Component>> refs(all.begin(), all.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        if (c == nullptr)
            continue;
        routines_.StopAll(*c);
        // Only a component that had its creation step gets a destroy step; one still waiting in a
        // build goes without.
        if (c->created_)
            Guarded("OnDestroy", [&] { c->OnDestroy(); });
    }
    // Destroy steps may have added components or children to the dying tree; take them all.
    all.clear();
    object.GetComponentsInChildren(all, true);
    // The lists hold plain pointers, so every component must leave them before the tree is freed.
    for (Component* c : all)
        Unregister(*c);
    // Taken out of its owner's list first, so the tree is no longer reachable from there while it
    // is being freed.
    std::unique_ptr<GameObject> owned = DetachOwned(object);
    owned.reset();
}

void World::FlushDestroyed() {
    // Destroy steps may queue further destruction; keep going until the queues are empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Moved to a local list because destroy steps may append to the queue during the loop;
        // those entries wait for the next round.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components)
            if (Component* c = ref.get())
                DestroyComponentNow(*c);
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        // A queued child whose parent came earlier in the queue was freed with it, so its
        // reference is empty and it is skipped.
        for (auto& ref : objects)
            if (GameObject* o = ref.get())
                DestroyNow(*o);
    }
    if (componentsCompactPending_) {
        for (ComponentList* list : Lists())
            list->Compact();
        componentsCompactPending_ = false;
    }
}

// Hands over ownership, or returns null when no list holds the object. The object's own parent_ is
// left as it was, so the caller must set it when placing the object elsewhere.
std::unique_ptr<GameObject> World::DetachOwned(GameObject& object) {
    auto& list = object.transform_.parent_ ? object.transform_.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it == list.end() && object.transform_.parent_ == nullptr) {
        // A root of a staged build between its steps.
        auto st = std::find_if(stagedRoots_.begin(), stagedRoots_.end(),
                               [&](auto& p) { return p.get() == &object; });
        if (st == stagedRoots_.end())
            return nullptr;
        std::unique_ptr<GameObject> owned = std::move(*st);
        stagedRoots_.erase(st);
        return owned;
    }
    if (it == list.end())
        return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void World::AdoptRoot(std::unique_ptr<GameObject> object) {
    roots_.push_back(std::move(object));
}

void World::Clear(bool keepPersistent) {
    if (!keepPersistent)
        DiscardStaged();
    std::vector<GameObject*> doomed;
    for (auto& root : roots_)
        if (!keepPersistent || !root->dontDestroyOnLoad_)
            doomed.push_back(root.get());
    // Destroy steps may remove other roots on the list, so plain pointers could dangle before
    // their turn.
    std::vector<Ref<GameObject>> refs(doomed.begin(), doomed.end());
    for (auto& ref : refs)
        if (GameObject* o = ref.get())
            DestroyNow(*o);
    destroyObjects_.clear();
    destroyComponents_.clear();
    FlushDestroyed();
    // Entries of surviving components stay, so a kept object still gets its first-enable step
    // after a load.
    std::erase_if(pendingFirstEnable_, [](auto& r) { return !r; });
}

GameObject* World::Find(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // The walk starts at the roots, so testing each object's own flag is enough to rule out
        // everything under an inactive one.
        if (!includeInactive && !o.activeSelf())
            return false;
        // Depth first, parents before children: a match deep under the first root wins over the
        // second root itself.
        if (o.name() == name) {
            found = &o;
            return true;
        }
        for (auto& child : o.transform_.children_)
            if (walk(*child))
                return true;
        return false;
    };
    for (auto& root : roots_)
        if (walk(*root))
            break;
    return found;
}

// Visits parents before their children, inactive objects included. The lists are walked directly,
// so visit must not add, remove or move objects.
void World::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        visit(o);
        for (auto& child : o.transform_.children_)
            walk(*child);
    };
    for (auto& root : roots_)
        walk(*root);
}

size_t World::objectCount() const {
    size_t n = 0;
    ForEachObject([&](GameObject&) { ++n; });
    return n;
}

}  // namespace engine
