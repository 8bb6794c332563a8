#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Interpenetration shallower than this counts as touching: boxes on a grid meet exactly at
// their faces, and rounding must not make neighbours overlap.
constexpr float kTouchSlack = 1e-3f;

bool InMask(const Collider& c, int layerMask) {
    return ((static_cast<unsigned>(layerMask) >> c.gameObject().layer()) & 1u) != 0;
}

template <class Visit>
void ForEachRayTarget(int layerMask, bool hitTriggers, Visit visit) {
    Runtime* r = Runtime::TryCurrent();
    PhysicsWorld* physics = r ? r->FindService<PhysicsWorld>() : nullptr;
    if (physics == nullptr)
        return;
    for (const Ref<Collider>& ref : physics->colliders()) {
        Collider* c = ref.get();
        if (c == nullptr || !c->isActiveAndEnabled())
            continue;
        if ((c->isTrigger && !hitTriggers) || !InMask(*c, layerMask))
            continue;
        visit(*c);
    }
}

constexpr size_t kNotFound = ~size_t{0};

uint64_t PairKey(const Collider& a, const Collider& b) {
    auto lo = static_cast<uint32_t>(std::min(a.GetInstanceID(), b.GetInstanceID()));
    auto hi = static_cast<uint32_t>(std::max(a.GetInstanceID(), b.GetInstanceID()));
    return (uint64_t{lo} << 32) | hi;
}

// Every enabled component on `self`'s object hears about `other`.
void Notify(Collider& self, Collider& other, bool enter) {
    // Notices may add or destroy components; hold weak references.
    std::vector<Ref<Component>> targets;
    for (const auto& c : self.gameObject().components())
        targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (c == nullptr || !c->isActiveAndEnabled())
            continue;
        if (enter)
            Guarded("OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        else
            Guarded("OnTriggerExit", [&] { c->OnTriggerExit(other); });
    }
}

}  // namespace

bool Bounds::Contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min())) && glm::all(glm::lessThanEqual(p, max()));
}

bool Bounds::Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(min(), other.max())) &&
           glm::all(glm::lessThanEqual(other.min(), max()));
}

Bounds OrientedBox::bounds() const {
    glm::vec3 extent = glm::abs(halfAxes[0]) + glm::abs(halfAxes[1]) + glm::abs(halfAxes[2]);
    return {center, extent * 2.0f};
}

bool OrientedBox::Overlaps(const OrientedBox& other) const {
    // Separating axes of two parallelepipeds: the face normals of each and the cross products
    // of an edge of one with an edge of the other. Any direction is a valid test, so
    // near-parallel edges need no special case; only a zero-length axis says nothing.
    const glm::vec3* a = halfAxes;
    const glm::vec3* b = other.halfAxes;
    glm::vec3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        axes[n++] = glm::cross(a[(i + 1) % 3], a[(i + 2) % 3]);
        axes[n++] = glm::cross(b[(i + 1) % 3], b[(i + 2) % 3]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes[n++] = glm::cross(a[i], b[j]);

    glm::vec3 d = other.center - center;
    for (glm::vec3 axis : axes) {
        float length = glm::length(axis);
        if (!(length > 1e-20f))
            continue;
        axis /= length;
        float ra = std::abs(glm::dot(a[0], axis)) + std::abs(glm::dot(a[1], axis)) +
                   std::abs(glm::dot(a[2], axis));
        float rb = std::abs(glm::dot(b[0], axis)) + std::abs(glm::dot(b[1], axis)) +
                   std::abs(glm::dot(b[2], axis));
        if (std::abs(glm::dot(d, axis)) >= ra + rb - kTouchSlack)
            return false;
    }
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      bool hitTriggers) {
    bool found = false;
    ForEachRayTarget(layerMask, hitTriggers, [&](Collider& c) {
        RaycastHit h;
        if (!c.Raycast(ray, h, maxDistance))
            return;
        if (!found || h.distance < hit.distance)
            hit = h;
        found = true;
    });
    return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            bool hitTriggers) {
    std::vector<RaycastHit> hits;
    ForEachRayTarget(layerMask, hitTriggers, [&](Collider& c) {
        RaycastHit h;
        if (c.Raycast(ray, h, maxDistance))
            hits.push_back(h);
    });
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return x.distance < y.distance;
    });
    return hits;
}

size_t PhysicsWorld::Find(const Collider& collider) const {
    if (collider.physics_ == this) {
        const size_t at = collider.physicsSlot_;
        return at < colliders_.size() && colliders_[at].get() == &collider ? at : kNotFound;
    }
    // Last added to another world, but maybe in this one too (nested runtimes).
    if (collider.physicsWorlds_ > 0)
        for (size_t i = 0; i < colliders_.size(); ++i)
            if (colliders_[i].get() == &collider)
                return i;
    return kNotFound;
}

void PhysicsWorld::Add(Collider& collider) {
    if (Find(collider) != kNotFound)
        return;
    collider.physics_ = this;
    collider.physicsSlot_ = colliders_.size();
    ++collider.physicsWorlds_;
    colliders_.emplace_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    // Emptied here and swept at a later step.
    if (size_t at = Find(collider); at != kNotFound) {
        colliders_[at].reset();
        ++emptied_;
        --collider.physicsWorlds_;
        if (collider.physics_ == this)
            collider.physics_ = nullptr;
    }
    std::vector<Ref<Collider>> survivors;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.a.get() != &collider && p.b.get() != &collider) {
            ++it;
            continue;
        }
        if (p.entered)
            survivors.push_back(p.a.get() == &collider ? p.b : p.a);
        it = pairs_.erase(it);
    }
    for (auto& survivor : survivors)
        if (Collider* s = survivor.get())
            Notify(*s, collider, false);
}

void PhysicsWorld::Sweep() {
    size_t kept = 0;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i].get();
        if (c == nullptr)
            continue;
        if (kept != i) {
            colliders_[kept] = std::move(colliders_[i]);
            if (c->physics_ == this)
                c->physicsSlot_ = kept;
        }
        ++kept;
    }
    colliders_.resize(kept);
    emptied_ = 0;
}

void PhysicsWorld::Step() {
    // Emptied entries stay until they make up half the list, so that removing many colliders
    // one by one stays linear; the passes below skip them.
    if (emptied_ > 0 && emptied_ * 2 >= colliders_.size())
        Sweep();
    // Most steps have no trigger at all (one exists while a plant is held): check that first.
    bool anyTrigger = std::any_of(colliders_.begin(), colliders_.end(), [](const auto& ref) {
        const Collider* c = ref.get();
        return c != nullptr && c->isTrigger && c->isActiveAndEnabled();
    });
    std::map<uint64_t, Pair> now;
    if (anyTrigger) {
        struct Shape {
            Collider* collider;
            OrientedBox box;
            Bounds bounds;
        };
        std::vector<Shape> shapes;
        shapes.reserve(colliders_.size());
        for (const auto& ref : colliders_) {
            if (!ref || !ref->isActiveAndEnabled())
                continue;
            OrientedBox box = ref->worldBox();
            shapes.push_back({ref.get(), box, box.bounds()});
        }
        // Triggers are few and plain colliders many: pair each trigger with every collider.
        for (size_t i = 0; i < shapes.size(); ++i) {
            Collider& trigger = *shapes[i].collider;
            if (!trigger.isTrigger)
                continue;
            Rigidbody* triggerBody = trigger.attachedRigidbody();
            for (size_t j = 0; j < shapes.size(); ++j) {
                Collider& other = *shapes[j].collider;
                if (j == i || (other.isTrigger && j < i))
                    continue;  // two triggers: once
                if (!shapes[i].bounds.Intersects(shapes[j].bounds))
                    continue;
                Rigidbody* otherBody = other.attachedRigidbody();
                if (triggerBody == nullptr && otherBody == nullptr)
                    continue;
                if (triggerBody == otherBody)
                    continue;  // parts of one body
                if (!shapes[i].box.Overlaps(shapes[j].box))
                    continue;
                now.emplace(PairKey(trigger, other), Pair{&trigger, &other, false});
            }
        }
    }

    // Exits first, so an obstacle handed from one collider to another ends up counted.
    std::vector<Pair> ended;
    std::vector<uint64_t> started;
    for (auto& [key, pair] : pairs_)
        if (now.count(key) == 0)
            ended.push_back(pair);
    for (auto& [key, pair] : now) {
        auto it = pairs_.find(key);
        if (it != pairs_.end())
            pair.entered = it->second.entered;
        else
            started.push_back(key);
    }
    pairs_ = std::move(now);

    for (const Pair& p : ended) {
        if (!p.entered)
            continue;
        if (p.a && p.b)
            Notify(*p.a, *p.b, false);
        if (p.a && p.b)
            Notify(*p.b, *p.a, false);
    }
    // A notice may disable a collider and so end a pair; look each one up again.
    auto live = [this](uint64_t key) { return pairs_.count(key) != 0; };
    for (uint64_t key : started) {
        auto it = pairs_.find(key);
        if (it == pairs_.end() || it->second.entered)
            continue;
        it->second.entered = true;
        Pair p = it->second;
        if (p.a && p.b)
            Notify(*p.a, *p.b, true);
        if (live(key) && p.a && p.b)
            Notify(*p.b, *p.a, true);
    }
}

}  // namespace engine
