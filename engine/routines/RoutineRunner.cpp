/*
 * Keeps started coroutines in slots, each with a stack of nested routines, and drives them through
 * Advance, which resumes the innermost one until it waits or the stack is empty. Start and
 * ResumeAt hold the slot outside slots_ during a step and leave a placeholder marked running in
 * its place, so a stop asked meanwhile sets a flag instead of destroying a coroutine in mid-step.
 * Ended slots stay listed with an empty stack until Compact erases them at the end of a pass.
 */
#include "engine/routines/RoutineRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/io/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

RoutineRunner::~RoutineRunner() {
    for (auto& slot : slots_)
        DestroySlot(slot);
}

void RoutineRunner::DestroySlot(Slot& slot) {
    // Innermost first, because a nested routine may hold references to locals in the frame of the
    // routine that awaits it.
    for (auto it = slot.stack.rbegin(); it != slot.stack.rend(); ++it)
        it->destroy();
    slot.stack.clear();
}

// Leaves the slot in place with an empty stack, so that loops over slots_ keep their indexes.
// Clearing ownerAddress keeps a second call from counting the owner down twice.
void RoutineRunner::EndListed(size_t i) {
    Slot& slot = slots_[i];
    DestroySlot(slot);
    slot.running = false;
    compactPending_ = true;
    if (slot.ownerAddress == nullptr)
        return;
    auto it = owned_.find(slot.ownerAddress);
    if (it != owned_.end() && --it->second == 0)
        owned_.erase(it);
    slot.ownerAddress = nullptr;
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    Slot slot;
    slot.id = nextId_++;
    slot.owner = Ref<Component>(&owner);
    slot.ownerAddress = &owner;
    slot.stack.push_back(h);
    RoutineId id{slot.id};
    // The first step runs now. Meanwhile the slot is listed as running (like a routine resumed
    // by ResumeAt), so a stop asked during the step (StopAllRoutines, a deactivation) finds
    // it. Indexes stay valid: slots_ is only compacted at the end of a resumption pass.
    const size_t index = slots_.size();
    // This reference is used only before Advance, which may append to slots_ and move its
    // elements.
    Slot& placeholder = slots_.emplace_back();
    placeholder.id = slot.id;
    placeholder.owner = slot.owner;
    placeholder.ownerAddress = &owner;
    placeholder.running = true;
    ++owned_[&owner];
    bool alive = Advance(slot);
    if (alive && !slots_[index].stopRequested && owner.gameObject().activeInHierarchy()) {
        slots_[index] = std::move(slot);
    } else {
        DestroySlot(slot);
        EndListed(index);
    }
    // The id is returned even if the routine already ended in its first step; only an empty
    // routine gives a zero id.
    return id;
}

void RoutineRunner::Stop(RoutineId id) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.id != id.value)
            continue;
        if (slot.running)
            slot.stopRequested = true;
        else if (!slot.stack.empty())
            EndListed(i);
    }
}

void RoutineRunner::StopAll(const Component& owner) {
    // A routine whose owner is gone ends at the next resumption point.
    if (owned_.find(&owner) == owned_.end())
        return;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        Component* o = slot.owner.get();
        // Slots whose owner is gone are ended in the same walk.
        if (o != &owner && o != nullptr)
            continue;
        if (slot.running)
            slot.stopRequested = true;
        else if (!slot.stack.empty())
            EndListed(i);
    }
}

// Frame waits and timed waits need a later frame than the one they began in: a zero-second wait
// begun in frame 10 ends in frame 11 at the earliest. EndOfFrame has no such check, so a wait
// begun during frame 10's regular steps ends at the close of frame 10.
bool RoutineRunner::Ready(const Routine::WaitState& wait, Point point) const {
    long long frame = Time::frameCount();
    switch (wait.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return point == Point::Frame && frame > wait.sinceFrame;
        case WaitKind::GameSeconds:
            return point == Point::Frame && frame > wait.sinceFrame &&
                   Time::timeAsDouble() >= wait.until;
        case WaitKind::RealSeconds:
            return point == Point::Frame && frame > wait.sinceFrame &&
                   Time::realtimeAsDouble() >= wait.until;
        case WaitKind::EndOfFrame:
            return point == Point::EndOfFrame;
    }
    return true;
}

void RoutineRunner::Prepare(Routine::Handle h) {
    h.promise().wait = {};
}

bool RoutineRunner::Advance(Slot& slot) {
    while (!slot.stack.empty()) {
        Routine::Handle top = slot.stack.back();
        Prepare(top);
        top.resume();
        auto& promise = top.promise();
        // Must come before the done() test, since a coroutine that threw is also done. The failure
        // ends the whole stack; it is not passed on to the awaiting parent.
        if (promise.exception) {
            try {
                std::rethrow_exception(promise.exception);
            } catch (const FatalError& e) {
                ReportFatal(e);
            } catch (const std::exception& e) {
                ReportStepFailure("routine", &e);
            } catch (...) {
                ReportStepFailure("routine", nullptr);
            }
            DestroySlot(slot);
            return false;
        }
        // The final suspend keeps a finished frame alive, so it has to be destroyed here.
        if (top.done()) {
            top.destroy();
            slot.stack.pop_back();
            // The parent continues right away from where it awaited the child.
            continue;
        }
        if (promise.child) {
            // Clearing promise.child matters: otherwise the parent's next wait would push the same
            // handle again after its frame was destroyed.
            slot.stack.push_back(std::exchange(promise.child, {}));
            continue;
        }
        return true;  // waiting
    }
    return false;
}

void RoutineRunner::ResumeAt(Point point) {
    // Fixed before the loop, so routines started during this pass are not resumed by it.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
        // Index access: Advance may start routines that append to slots_.
        if (slots_[i].stack.empty())
            continue;
        if (!slots_[i].owner) {
            EndListed(i);
            continue;
        }
        if (!Ready(slots_[i].stack.back().promise().wait, point))
            continue;
        Slot slot = std::move(slots_[i]);
        slots_[i] = Slot{};
        slots_[i].id = slot.id;
        slots_[i].owner = slot.owner;
        slots_[i].ownerAddress = slot.ownerAddress;
        slots_[i].running = true;
        bool alive = Advance(slot);
        // A routine may have stopped itself or its owner meanwhile.
        if (alive && !slots_[i].stopRequested && slot.owner) {
            slots_[i] = std::move(slot);
        } else {
            DestroySlot(slot);
            EndListed(i);
        }
    }
    if (compactPending_)
        Compact();
}

void RoutineRunner::ResumeFrame() {
    ResumeAt(Point::Frame);
}
void RoutineRunner::ResumeEndOfFrame() {
    ResumeAt(Point::EndOfFrame);
}

void RoutineRunner::Compact() {
    std::erase_if(slots_, [](const Slot& s) { return s.stack.empty(); });
    compactPending_ = false;
}

// Leaves out ended slots not yet compacted, and also a routine whose own step is running, since
// its listed stack is empty meanwhile.
size_t RoutineRunner::count() const {
    return std::count_if(slots_.begin(), slots_.end(), [](auto& s) { return !s.stack.empty(); });
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](auto& s) { return s.id == id.value && !s.stack.empty(); });
}

}  // namespace engine
