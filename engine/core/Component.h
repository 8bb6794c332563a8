#pragma once
// Behaviour attached to a game object. The engine calls its steps; every call is guarded.
//
// Lifecycle: OnCreate once, when its object is first active in the hierarchy (at level load in
// execution order, after the whole level is built); OnEnable each time it becomes enabled and
// active; OnFirstEnable once, before its first per-frame step and after every creation step of
// its level; OnDisable when it stops being enabled and active; OnDestroy when destroyed.

#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Component;

template <class T>
T* ComponentCast(Component* c);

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

    // The per-frame steps a component may have; the world runs a step only for components
    // whose class has its own (see StepsOf).
    enum Steps : uint8_t {
        kPhysicsStep = 1,
        kFrameStep = 2,
        kLateFrameStep = 4,
        kEveryStep = kPhysicsStep | kFrameStep | kLateFrameStep,
    };

  private:
    friend class GameObject;
    friend class World;
    friend class ComponentList;
    template <class T>
    friend T* ComponentCast(Component* c);

    // Its place in each of the world's lists: every component, then one per step.
    static constexpr int kListCount = 4;
    struct ListSlot {
        static constexpr uint32_t kNone = 0xffffffffu;
        uint32_t bucket = kNone;
        uint32_t index = 0;
    };

    GameObject* owner_ = nullptr;
    ListSlot listSlots_[kListCount];
    uint32_t componentClass_ = 0;  // see ComponentCast
    uint8_t steps_ = kEveryStep;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;
    bool firstEnableDone_ = false;
    bool firstEnableQueued_ = false;
    bool destroyPending_ = false;
    bool buildPending_ = false;  // made during a build that has not ended yet
};

namespace detail {
// Whether T has a step of its own: naming the step through T gives Component's member unless
// T or a class between declares one. A step T hides from here (not public) counts as its own.
using Step = void (Component::*)();
template <class T>
constexpr bool OwnPhysicsStep() {
    if constexpr (requires { &T::OnPhysicsStep; })
        return !std::is_same_v<decltype(&T::OnPhysicsStep), Step>;
    else
        return true;
}
template <class T>
constexpr bool OwnFrameStep() {
    if constexpr (requires { &T::OnFrame; })
        return !std::is_same_v<decltype(&T::OnFrame), Step>;
    else
        return true;
}
template <class T>
constexpr bool OwnLateFrameStep() {
    if constexpr (requires { &T::OnLateFrame; })
        return !std::is_same_v<decltype(&T::OnLateFrame), Step>;
    else
        return true;
}
}  // namespace detail

// The per-frame steps of components of class T, known when one is added: the world lists a
// component only for those, so a frame visits only the components that have work in it.
template <class T>
constexpr uint8_t StepsOf() {
    return (detail::OwnPhysicsStep<T>() ? Component::kPhysicsStep : 0) |
           (detail::OwnFrameStep<T>() ? Component::kFrameStep : 0) |
           (detail::OwnLateFrameStep<T>() ? Component::kLateFrameStep : 0);
}

}  // namespace engine
