/*
 * Turns each awaited marker into an Awaiter stamped with the current frame; on suspension the
 * stamp is copied into the promise, where the runner reads it.
 */
#include "engine/routines/Routine.h"

#include "engine/runtime/Time.h"

namespace engine {

using Awaiter = Routine::promise_type::Awaiter;

Awaiter Routine::promise_type::await_transform(NextFrame) {
    return {this, {WaitKind::NextFrame, 0.0, Time::frameCount()}};
}

Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    // Stores an end time, not a duration: at 10.0, waiting 0.5 gives 10.5.
    return {this, {WaitKind::GameSeconds, Time::timeAsDouble() + w.seconds, Time::frameCount()}};
}

Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    return {this,
            {WaitKind::RealSeconds, Time::realtimeAsDouble() + w.seconds, Time::frameCount()}};
}

Awaiter Routine::promise_type::await_transform(EndOfFrame) {
    return {this, {WaitKind::EndOfFrame, 0.0, Time::frameCount()}};
}

}  // namespace engine
