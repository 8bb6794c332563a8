#pragma once
// Frame-stepped routines as C++20 coroutines, run by a component:
//
//   engine::Routine Blink(GameObject& go) {
//       go.SetActive(false);
//       co_await engine::WaitSeconds{0.5f};
//       go.SetActive(true);
//   }
//   component.StartRoutine(Blink(go));
//
// A routine runs its first step when started; each co_await suspends it until its condition
// holds at a later resumption point of the frame. Awaiting another Routine runs it to its end
// first (its own first step at once).

#include <exception>
#include <utility>

#include "engine/routines/Coroutine.h"

namespace engine {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame };

struct NextFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct EndOfFrame {};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitState {
        WaitKind kind = WaitKind::None;
        double until = 0.0;        // clock value for timed waits
        long long sinceFrame = 0;  // frame in which the wait began
    };

    struct promise_type {
        WaitState wait;
        Handle child;  // a nested routine to run before resuming this one
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        struct Awaiter {
            promise_type* promise;
            WaitState wait;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) noexcept { promise->wait = wait; }
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitSeconds w);
        Awaiter await_transform(WaitRealSeconds w);
        Awaiter await_transform(EndOfFrame);

        struct ChildAwaiter {
            promise_type* promise;
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            void await_suspend(Handle) noexcept { promise->child = child; }
            void await_resume() const noexcept {}
        };
        // Ownership of the child frame moves to the runner.
        ChildAwaiter await_transform(Routine&& child) { return {this, child.Release()}; }
        ChildAwaiter await_transform(Routine& child) { return {this, child.Release()}; }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    void Destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine so it can be stopped.
struct RoutineId {
    long long value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId a, RoutineId b) { return a.value == b.value; }
};

}  // namespace engine
