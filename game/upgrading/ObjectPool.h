#pragma once
// Last-in first-out pools of copies of one template, for the effects that taps and auto-tap
// start several times a second. Pools only grow: an instance is never destroyed, so a pool
// settles at the largest number of its objects ever out at once. One pool class serves every
// effect kind; the owner keeps one pool per kind.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace game {

class ObjectPool {
  public:
    // Copies of `templ` are made under `parent` (nullptr: as roots); `initialSize` of them at
    // once.
    ObjectPool(engine::TemplateRef templ, int initialSize, engine::Transform* parent);

    // The most recently returned instance (a new one when none is free), made active.
    engine::GameObject* GetInstance();
    // Makes `instance` inactive and free for the next GetInstance.
    void ReturnInstance(engine::GameObject* instance);

    // Free instances, and every instance this pool ever made (dead ones included).
    size_t AvailableCount() const { return _pool.size(); }
    size_t CreatedCount() const { return _created; }

  private:
    void AllocateInstance();

    engine::TemplateRef _template;
    int _initialSize;
    engine::Ref<engine::GameObject> _parent;  // the object of the parent transform
    std::vector<engine::Ref<engine::GameObject>> _pool;
    size_t _created = 0;
};

}  // namespace game
