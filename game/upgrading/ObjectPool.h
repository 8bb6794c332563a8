#pragma once
// Last-in first-out pools of copies of one template, for the effects that taps and auto-tap
// start several times a second. Pools only grow: an instance is never destroyed, so a pool
// settles at the largest number of its objects ever out at once.

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace game {

class ObjectPool {
  public:
    // Copies of `templ` are made under `parent` (nullptr: as roots).
    ObjectPool(engine::TemplateRef templ, int initialSize, engine::Transform* parent);
    virtual ~ObjectPool() = default;

    // The most recently returned instance (a new one when none is free), made active.
    engine::GameObject* GetInstance();
    // Makes `instance` inactive and free for the next GetInstance.
    void ReturnInstance(engine::GameObject* instance);

    // Free instances, and every instance this pool ever made (dead ones included).
    size_t AvailableCount() const { return _pool.size(); }
    size_t CreatedCount() const { return _created; }

  protected:
    virtual void AllocateInstance();
    void InitializePool();

    engine::TemplateRef _template;
    int _initialSize;
    engine::Ref<engine::GameObject> _parent;  // the object of the parent transform
    std::vector<engine::Ref<engine::GameObject>> _pool;
    size_t _created = 0;
};

// One pool class per effect kind; each fills itself to its initial size when made.
template <class Kind>
class EffectPool : public ObjectPool {
  public:
    EffectPool(engine::TemplateRef templ, int initialSize, engine::Transform* parent)
        : ObjectPool(std::move(templ), initialSize, parent) {
        InitializePool();
    }
};

using CreateExpPool = EffectPool<struct CreateExpKind>;
using CreateMoneyPool = EffectPool<struct CreateMoneyKind>;
using CreateMoneyBarPool = EffectPool<struct CreateMoneyBarKind>;
using CreateMoneyAmountPool = EffectPool<struct CreateMoneyAmountKind>;
using UpgradeParticlePool = EffectPool<struct UpgradeParticleKind>;
using LevelUpParticlePool = EffectPool<struct LevelUpParticleKind>;

}  // namespace game
