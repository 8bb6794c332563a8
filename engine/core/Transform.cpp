/*
 * Computes world placement from local values and moves objects between parents. Only local values
 * are stored, so world reads walk up the parent chain each time and world writes convert back
 * through the parent's current placement. Reparenting passes the owning pointer between child
 * lists and the world's roots, then lets the world react to a change in activity.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

glm::vec3 Transform::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation_));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = glm::quat(glm::radians(degrees));
}

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position
// (1,0,0), the local point (1,0,0) lands at (3,0,0).
glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// Multiplies axis by axis and ignores rotation, so under an unevenly scaled parent a rotated child
// gets only an approximate world scale.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

Transform& Transform::GetChild(size_t index) const {
    if (index >= children_.size())
        throw EngineError("Transform child index out of bounds");
    return children_[index]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& child : children_) {
        if (child->name() != head)
            continue;
        if (slash == std::string_view::npos)
            return &child->transform();
        // A miss further down moves on to the next sibling of the same name, so a second "a" is
        // still searched for "b".
        if (Transform* t = child->transform().Find(path.substr(slash + 1)))
            return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_)
        if (t == &other)
            return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // IsChildOf also counts the object itself, so this refuses self-parenting as well as longer
    // cycles.
    if (parent != nullptr && parent->IsChildOf(*this))
        throw EngineError("Transform.SetParent: a parent cannot become a child of its child");
    // These depend on the old parent, so they are read before the move.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    GameObject& self = *owner_;
    World& world = self.world();
    bool wasActive = self.activeInHierarchy();

    // DetachOwned finds the owning list through parent_, so it must run before parent_ changes;
    // the local pointer keeps the object alive in between.
    std::unique_ptr<GameObject> owned = world.DetachOwned(self);
    parent_ = parent;
    if (parent != nullptr)
        parent->children_.push_back(std::move(owned));
    else
        world.AdoptRoot(std::move(owned));

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under parent scale 3 gives local 2; an axis where the parent has 0 gets 0
        // instead of a division by zero.
        glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            localScale_[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
    }
    world.OnHierarchyActivityChanged(self, wasActive);
}

void Transform::SetAsLastSibling() {
    if (parent_ == nullptr)
        return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& child) { return child.get() == owner_; });
    // Moving A in [A, B, C] gives [B, C, A]; the others keep their order.
    if (it != siblings.end())
        std::rotate(it, it + 1, siblings.end());
}

}  // namespace engine
