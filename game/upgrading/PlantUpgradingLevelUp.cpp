// What an upgrade shows: the upgrade particle and animation, or at a new range the model swap
// with its particle and the growing lock; the plant's save record follows its level and model.

#include "game/upgrading/PlantUpgrading.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/runtime/Time.h"
#include "game/economy/Upgrade.h"
#include "game/feedback/GameHapticManager.h"
#include "game/plants/PlantManager.h"
#include "game/upgrading/UpgradeScreenKit.h"
#include "game/util/Timer.h"

namespace game {

using namespace upgrade_screen;

namespace {

// The state's first pose is applied at once: a model made this frame gets its first animator
// step only in the next one, and would be drawn meanwhile in its rest pose.
void PlayAnimatorState(engine::GameObject& go, const char* state) {
    if (auto* animator = go.GetComponentInChildren<engine::Animator>())
        if (animator->Play(state))
            animator->Advance(0.0f);
}

}  // namespace

void PlantUpgrading::UpdatePlantLevelRender() {
    const int level = _plant->Level();
    const int rangeLevel = _plant->CurrentPlantInfo().RangeLevel();
    if (!economy::StartsRange(level, rangeLevel)) {
        PlayUpgradeAnimator();
        return;
    }
    PlayLevelUpAnimator();
    const size_t range = static_cast<size_t>(level / rangeLevel);
    if (range < plantLevelCurrentNode.size())
        if (engine::GameObject* marker = plantLevelCurrentNode[range].get())
            PlantInfoUpdated(marker->transform(), level);
}

void PlantUpgrading::PlayUpgradeAnimator() {
    State().UpdatePlant(*_plant);
    Hub().GameHapticManager()->PlantUpgrade();
    _effects.EnsurePools();
    engine::GameObject* go = _plant->GO();
    engine::Ref<engine::GameObject> particle = Pool(PoolEffect::UpgradeParticle)->GetInstance();
    if (particle && go) {
        particle->transform().SetParent(go->transform().parent(), false);
        particle->transform().SetLocalPosition(go->transform().localPosition());
    }
    if (go)
        PlayAnimatorState(*go, "Base Layer.Upgrade");
    // Forced: the particle goes back and the check runs even if the screen was left.
    Timer::DelayedCall(
        UpgradeFeedbackTime,
        [this, particle] {
            Pool(PoolEffect::UpgradeParticle)->ReturnInstance(particle.get());
            UpdateUserLevelUp();
        },
        this, true);
}

void PlantUpgrading::PlayLevelUpAnimator() {
    Hub().GameHapticManager()->PlantLevelUp();
    _effects.EnsurePools();
    engine::GameObject* old = _plant->GO();
    engine::Transform* parent = old ? old->transform().parent() : nullptr;
    engine::GameObject& fresh = _plant->PrefabLevel()->Instantiate(parent);
    if (old) {
        fresh.transform().SetLocalPosition(old->transform().localPosition());
        fresh.transform().SetLocalRotation(old->transform().localRotation());
    }
    Hub().PlantManager()->UpdatePlantInformation(fresh);
    PlayAnimatorState(fresh, "Base Layer.LevelUp");
    const int32_t oldId = _plant->GetInstanceId();
    if (old)
        old->world().Destroy(*old);
    _plant->SetGO(&fresh);
    State().UpdatePlant(*_plant, oldId);

    engine::Ref<engine::GameObject> particle = Pool(PoolEffect::LevelUpParticle)->GetInstance();
    if (particle) {
        particle->transform().SetParent(fresh.transform().parent(), false);
        particle->transform().SetLocalPosition(fresh.transform().localPosition());
    }
    _ignoreLevelUpUpgrade = true;
    _levelUpLockStart = engine::Time::realtimeSinceStartup();
    Timer::DelayedCall(
        LevelUpFeedbackTime,
        [this, particle] {
            Pool(PoolEffect::LevelUpParticle)->ReturnInstance(particle.get());
            _ignoreLevelUpUpgrade = false;
            UpdateUserLevelUp();
        },
        this, true);
}

}  // namespace game
