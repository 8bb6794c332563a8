/*
 * Component holds its own flags and a pointer to its owner, and passes requests through the owner
 * to the world. Everything here except NextComponentClass needs owner_ set, which
 * GameObject::AttachComponent does.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentCast.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

uint32_t detail::NextComponentClass() {
    static uint32_t last = 0;
    return ++last;
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The flag changes before the world is told, so its handler already reads the new state.
    enabled_ = enabled;
    owner_->world().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    // Only the object's activity is tested: a disabled component on an active object can still
    // start routines.
    if (!owner_->activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the object '" + owner_->name() +
                   "' is inactive");
        return {};
    }
    return owner_->world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    owner_->world().routines().Stop(id);
}

void Component::StopAllRoutines() {
    owner_->world().routines().StopAll(*this);
}

}  // namespace engine
