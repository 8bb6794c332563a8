/*
 * An object owns its components and embeds its transform, whose children link objects into a tree.
 * AddComponent builds a component, tags it with its class and per-frame steps, then hands it to
 * AttachComponent, which stores it and tells the world. The lookups run ComponentCast over the
 * stored components, on this object alone or down the tree.
 */
#pragma once
// A named object in the world: layer, active flag, one transform and its components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void set_layer(int layer);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return active_; }
    // It and all of its parents are active.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    // Pending destruction at the end of this frame (itself or a parent).
    bool destroying() const;

    // The returned reference stays valid as more components are added, because the list holds
    // pointers and only those move when it grows.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        // Steps and class are set before attaching, because the world is told of the component
        // there. With the class still 0, ComponentCast would fall back to a plain dynamic_cast.
        static_cast<Component&>(ref).steps_ = StepsOf<T>();
        static_cast<Component&>(ref).componentClass_ = detail::ComponentClassOf<T>();
        AttachComponent(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        // Components are tried in the order they were added and the first match wins. T may also
        // be a base class or an interface, such as a drag handler.
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()))
                return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()))
                out.push_back(t);
        return out;
    }

    // The first object named `name`, depth first from this one, inactive ones included.
    GameObject* FindInHierarchy(std::string_view name);

    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Activity includes the parents, so an active object under an inactive one yields null
        // here, and an inactive child cuts off its whole branch.
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (const auto& child : transform_.children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        // Matches are appended to out and earlier contents are kept, which lets the recursion
        // gather the whole tree into one vector.
        if (!includeInactive && !activeInHierarchy())
            return;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()))
                out.push_back(t);
        for (const auto& child : transform_.children_)
            child->GetComponentsInChildren(out, includeInactive);
    }

    // This is the live list, not a copy: adding a component while iterating over it can invalidate
    // the iterators.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> component);

    World* world_;
    std::string name_;
    std::string tag_;
    // Stays within 0..31: set_layer throws on other values before changing it.
    int layer_ = 0;
    bool active_ = true;
    // Marks this object itself; destroying() also checks the parents' flags.
    bool destroyPending_ = false;
    bool dontDestroyOnLoad_ = false;
    // Declared before components_, so it is destroyed after them and still exists while their
    // destructors run.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
