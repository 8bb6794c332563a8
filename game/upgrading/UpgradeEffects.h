#pragma once
// The upgrade screen's effects: one pool per kind of effect object, the objects of each kind in
// flight, and the flights to the counters (a tap's coin and its amount, auto-tap's coin, the
// income bar, the reward's money, the exp orb). Auto-tap money and some tutorial steps happen
// when a flight lands. Flights run as the screen's routines and delayed calls, so they stop with
// it; an object taken back early is never pooled twice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/routines/Routine.h"
#include "engine/ui/RectTransform.h"
#include "game/upgrading/ObjectPool.h"

namespace game {

class PlantUpgrading;

class UpgradeEffects {
  public:
    enum class PoolEffect : int32_t {
        CreateMoney = 0,
        CreateMoneyBar = 1,
        CreateExp = 2,
        CreateMoneyAmount = 3,
        UpgradeParticle = 4,
        LevelUpParticle = 5,
    };
    static constexpr size_t PoolEffectCount = 6;

    // The effects of `screen`, which holds their templates and anchors and runs their flights.
    explicit UpgradeEffects(PlantUpgrading& screen) : _screen(screen) {}
    UpgradeEffects(const UpgradeEffects&) = delete;
    UpgradeEffects& operator=(const UpgradeEffects&) = delete;

    // Makes the pools once: interface effects on the canvas, particles in the world.
    void EnsurePools();

    // `tapPosition` is a screen point.
    void AddMoneyPerTapEffect(glm::vec3 tapPosition, bool isTutorial, int amount);
    void AddAutoTapEffect();
    void AddMoneyPerSecondEffect(bool isTutorial);
    void AddMoneyRewardEffect(bool isTutorial);
    void AddExpEffect();
    // Stops every flight and takes every listed object back to its pool.
    void ClearEffects();
    void AddToDict(PoolEffect key, engine::GameObject* go);

    // Objects of a kind now in flight, in the order they started; the pool of a kind (made
    // when the screen is first enabled).
    std::vector<engine::GameObject*> Effects(PoolEffect kind) const;
    bool HasEffects() const { return !_inFlight.empty(); }
    ObjectPool* Pool(PoolEffect kind) const;

  private:
    using Action = std::function<void()>;

    // Takes `go` off its kind's list; false when it was not listed (already taken back).
    bool Unlist(PoolEffect kind, engine::GameObject* go);
    void Land(PoolEffect kind, engine::GameObject* go);
    glm::vec2 CanvasPointOf(const engine::Transform& t) const;
    glm::vec2 CanvasPointOfWorld(const glm::vec3& world) const;
    engine::Routine LerpRectTransform(engine::Ref<engine::GameObject> go, glm::vec2 start,
                                      engine::Ref<engine::RectTransform> money, float duration,
                                      float delay, Action finishCallback, bool audio);
    engine::Routine CreateThenLerpRectTransform(engine::TemplateRef go, engine::Transform* parent,
                                                glm::vec2 start,
                                                engine::Ref<engine::RectTransform> money,
                                                float duration, float delay, Action finishCallback,
                                                bool audio);

    PlantUpgrading& _screen;
    std::map<PoolEffect, std::vector<engine::Ref<engine::GameObject>>> _inFlight;
    // One pool per effect kind, indexed by the kind; empty until the first enable.
    std::array<std::unique_ptr<ObjectPool>, PoolEffectCount> _pools;
};

}  // namespace game
