/*
 * Static front for delayed calls: a request finds the driver component in the current runtime's
 * world, or makes one, and passes the callback on to it. The driver is cached in a weak reference
 * that is checked against the current world before use. A quitting flag, cleared on load and set
 * by the application's notice, keeps a new driver from being made during shutdown.
 */
#include "game/util/Timer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "game/util/TimerComponent.h"

namespace game {

engine::Ref<TimerComponent> Timer::_timerComponent;
bool Timer::_isQuitting = false;

void Timer::DelayedCall(float delay, std::function<void()> action, engine::Component* actionTarget,
                        bool forceEvenIfObjectIsInactive) {
    if (!engine::Application::isPlaying())
        return;
    TimerComponent* driver = timerComponent();
    if (driver == nullptr)
        return;
    driver->DelayedCall(delay, std::move(action), actionTarget, forceEvenIfObjectIsInactive);
}

void Timer::AtEndOfFrame(std::function<void()> action, engine::Component* actionTarget,
                         bool forceEvenIfObjectIsInactive) {
    DelayedCall(0.0f, std::move(action), actionTarget, forceEvenIfObjectIsInactive);
}

TimerComponent* Timer::timerComponent() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (runtime == nullptr)
        return nullptr;
    engine::World& world = runtime->world();

    // A driver left in another runtime's world is no use to this one.
    TimerComponent* driver = _timerComponent.get();
    if (driver != nullptr && &driver->gameObject().world() == &world)
        return driver;

    // The world is searched before anything is created, so a driver it already holds is adopted
    // and its pending calls are kept.
    _timerComponent = world.FindObjectOfType<TimerComponent>();
    if (!_timerComponent && !_isQuitting) {
        engine::GameObject& object = world.CreateObject("Timer");
        _timerComponent = &object.AddComponent<TimerComponent>();
        // The driver has to outlive level changes, or the calls it still holds would go with the
        // level that happened to be loaded when it was made.
        world.DontDestroyOnLoad(object);
    }
    return _timerComponent.get();
}

bool Timer::IsFirstFrame() {
    return engine::Time::frameCount() < 2;
}

engine::WaitSeconds Timer::GetWaitForSecondsInstruction(float seconds) {
    return engine::WaitSeconds{seconds};
}

engine::WaitRealSeconds Timer::GetWaitForSecondsRealtimeInstruction(float seconds) {
    return engine::WaitRealSeconds{seconds};
}

void Timer::OnLoad() {
    _isQuitting = false;
    // The initialiser of a function-level static runs once, so calling OnLoad again resets the
    // flag above without adding a second handler.
    static const bool Subscribed = [] {
        engine::Application::AddQuittingHandler([] { _isQuitting = true; });
        return true;
    }();
    (void)Subscribed;
}

}  // namespace game
