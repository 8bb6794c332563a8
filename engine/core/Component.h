#pragma once
// Behaviour attached to a game object. The engine calls its steps; every call is guarded.
//
// Lifecycle: OnCreate once, when its object is first active in the hierarchy (at level load in
// execution order, after the whole level is built); OnEnable each time it becomes enabled and
// active; OnFirstEnable once, before its first per-frame step and after every creation step of
// its level; OnDisable when it stops being enabled and active; OnDestroy when destroyed.

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lower runs earlier; ties keep the order the components were made in.
    virtual int ExecutionOrder() const { return 0; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstEnable() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // The app goes to the background (true) or comes back (false); no frames run meanwhile.
    virtual void OnApplicationPause(bool) {}
    // The app is about to quit; the last step any component gets.
    virtual void OnApplicationQuit() {}

    // Routines stop when the object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    bool created() const { return created_; }

  private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;
    bool firstEnableDone_ = false;
    bool firstEnableQueued_ = false;
    bool destroyPending_ = false;
    bool buildPending_ = false;  // made during a build that has not ended yet
};

}  // namespace engine
