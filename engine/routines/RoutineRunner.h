#pragma once
// Keeps the world's running routines and resumes them at the frame's resumption points.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {

class Component;

class RoutineRunner {
  public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Runs the routine's first step now; it keeps running while its owner lives and is active.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);

    // Resumes every routine whose wait ended: regular point (after the per-frame steps) or the
    // end-of-frame point.
    void ResumeFrame();
    void ResumeEndOfFrame();

    size_t count() const;
    bool IsRunning(RoutineId id) const;

  private:
    struct Slot {
        long long id = 0;
        Ref<Component> owner;
        const Component* ownerAddress = nullptr;  // counted in owned_ while listed
        std::vector<Routine::Handle> stack;       // innermost routine last
        bool running = false;                     // taken out of the list while its step runs
        bool stopRequested = false;               // stopped during its own step
    };

    enum class Point { Frame, EndOfFrame };
    void ResumeAt(Point point);
    bool Ready(const Routine::WaitState& wait, Point point) const;
    // Runs the slot until it waits again or ends. Returns false when it has ended.
    bool Advance(Slot& slot);
    void Prepare(Routine::Handle h);
    static void DestroySlot(Slot& slot);
    // Ends the listed slot `i` (its routine destroyed, or none running): no longer counted.
    void EndListed(size_t i);
    void Compact();

    std::vector<Slot> slots_;
    // How many listed slots (running, or with a routine) each owner has, so that stopping the
    // routines of a component without any costs no walk over every routine.
    std::unordered_map<const Component*, uint32_t> owned_;
    long long nextId_ = 1;
    bool compactPending_ = false;
};

}  // namespace engine
