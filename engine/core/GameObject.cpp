/*
 * Answers questions about an object's state by walking the transform tree: upwards for activity
 * and pending destruction, downwards for a search by name. Changes to activity and new components
 * are reported to the world once the object's own data is up to date.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer > 31)
        throw EngineError("GameObject layer must be 0..31");
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent())
        if (!t->gameObject().active_)
            return false;
    return true;
}

bool GameObject::destroying() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent())
        if (t->gameObject().destroyPending_)
            return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (active_ == active)
        return;
    // Taken before the flag flips, so the world can compare old and new activity; under an
    // inactive parent both are false.
    bool was = activeInHierarchy();
    active_ = active;
    world_->OnHierarchyActivityChanged(*this, was);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    // The owner is set before the world hears of the component, since its handler may reach the
    // object through it.
    component->owner_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->OnComponentAdded(c);
}

GameObject* GameObject::FindInHierarchy(std::string_view name) {
    if (name_ == name)
        return this;
    for (const auto& child : transform_.children_)
        if (GameObject* found = child->FindInHierarchy(name))
            return found;
    return nullptr;
}

}  // namespace engine
