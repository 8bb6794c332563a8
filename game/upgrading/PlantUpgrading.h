#pragma once
// The upgrade screen of one plant: every finished tap earns the plant's money per tap, auto-tap
// taps by itself four times a second, income seconds fly to the money counter, and the plant is
// upgraded here or, at its top level, sold. Gains are shown as pooled effects that fly to their
// counters; auto-tap money and some tutorial steps happen when an effect lands.
//
// At the top level the upgrade button stays in place showing MAX and the sell button appears
// in a place of its own, so quick taps on UPGRADE never reach SELL; during the lock after a
// range level-up the button shows the plant growing. Holding the button repeats the upgrade.
//
// Sections: fields; opening and leaving; per-frame step (PlantUpgrading.cpp); upgrade and sale
// (PlantUpgradingEconomy.cpp); level-up (PlantUpgradingLevelUp.cpp); effects (forwarded to
// UpgradeEffects). The taps themselves are read by PlantTaps.

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/UI.h"
#include "game/core/AuthoredRefs.h"
#include "game/plants/Plant.h"
#include "game/ui/Menu.h"
#include "game/ui/PopupMenu.h"
#include "game/upgrading/HoldRepeat.h"
#include "game/upgrading/ObjectPool.h"
#include "game/upgrading/PlantTaps.h"
#include "game/upgrading/UpgradeEffects.h"

namespace game {

class LevelManager;

class PlantUpgrading : public Menu {
  public:
    using PoolEffect = UpgradeEffects::PoolEffect;
    static constexpr size_t PoolEffectCount = UpgradeEffects::PoolEffectCount;

    // How often auto-tap starts a coin, and how long flights and particles last (seconds).
    static constexpr float AutoTapPeriod = 0.25f;
    static constexpr float FlightTime = 1.0f;
    static constexpr float InfoPopupTime = 2.0f;
    static constexpr float UpgradeFeedbackTime = 2.0f;
    static constexpr float LevelUpFeedbackTime = 3.0f;
    static constexpr int32_t MoneyReward = 500;
    // A press held on the upgrade button repeats it this long after the press, then this often.
    static constexpr float HoldRepeatDelay = 0.4f;
    static constexpr float HoldRepeatPeriod = 0.2f;

    // Authored with the layout.
    engine::Ref<engine::Button> btnUpgrade;
    std::vector<engine::Ref<engine::Image>> plantLevelFill;
    std::vector<engine::Ref<engine::GameObject>> plantLevelActiveNode;
    std::vector<engine::Ref<engine::GameObject>> plantLevelCurrentNode;
    engine::Ref<engine::Text> plantUpgradeCost;
    engine::Ref<engine::GameObject> btnPlantSell;
    engine::TemplateRef upgradeParticle;
    engine::TemplateRef levelUpParticle;
    engine::Ref<engine::GameObject> autoTapFillProgress;  // carries an image
    engine::TemplateRef createExp;
    engine::Ref<engine::Image> moneyGen;
    engine::Ref<engine::Canvas> mainUICanvas;
    engine::Ref<engine::RectTransform> moneyAnchor;
    engine::Ref<engine::RectTransform> expAnchor;
    engine::TemplateRef createMoneyBar;
    engine::TemplateRef createMoney;
    engine::TemplateRef createReward;
    engine::TemplateRef createMoneyAmount;
    engine::Ref<engine::GameObject> plantInfoPopup;
    engine::Ref<engine::Text> plantInfoMPS;
    engine::Ref<engine::Text> plantInfoMPT;
    engine::Ref<engine::RectTransform> moneyTime;
    engine::Ref<engine::ParticleSystem> uiMoneyParticle;
    engine::Ref<engine::Animation> uiMoneyAnimation;
    engine::Ref<engine::GameObject> uiExpParticle;
    engine::Ref<engine::Animation> uiExpAnimation;
    engine::Ref<PopupMenu> sellConfirmPopup;
    engine::Ref<engine::Text> sellValueInfo;
    engine::Ref<engine::RectTransform> moneyAmountAnchor;
    // The plant's name, "Lv n / max", its income now and (hidden at the top level) after the
    // next upgrade.
    engine::Ref<engine::Text> plantNameText;
    engine::Ref<engine::Text> plantLevelText;
    engine::Ref<engine::Text> plantIncomeNow;
    engine::Ref<engine::Text> plantIncomeNext;
    // One place per range (its markers and bar); as many show as the kind has ranges.
    std::vector<engine::Ref<engine::GameObject>> plantLevelSlot;
    // The faces of the upgrade button, one shown at a time: the offer (caption and cost), MAX
    // at the top level, and the growing lock with its progress.
    engine::Ref<engine::GameObject> upgradeOffer;
    engine::Ref<engine::GameObject> upgradeMax;
    engine::Ref<engine::GameObject> upgradeGrowing;
    engine::Ref<engine::Image> upgradeGrowingFill;

    void Init() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstEnable() override;
    void OnFrame() override;
    void OnBack() override;

    // Opening: takes `plant` when none is shown yet, then clears the range display (redrawn
    // at the next frame).
    virtual void ReloadUI(Plant& plant) { ReloadUI(&plant); }
    void ReloadUI(Plant* plant);
    Plant* CurrentPlant() const { return _plant; }
    // Leaves the screen: effects back to their pools, the camera back to the map.
    void BackToMap(bool isSelling, Plant* plant);

    // Buttons.
    void DisplayAutoTapPopup();
    void PlantInfoClicked(engine::Transform& node);
    void PlantInfoUpdated(engine::Transform& parent, int level);
    void MoneyRewardClicked();
    void DisplaySellConfirmPopup();
    void HideSellConfirmPopup();
    void UpgradeClicked();
    // The upgrade button's click: one upgrade, unless the press it ends already upgraded by
    // being held.
    void UpgradeButtonClicked();
    void SellClicked();

    // Upgrade steps.
    void UpdatePlantLevelRender();
    void UpdateUserExp();
    // One player level at most; the last row of the user-level table is final.
    void UpdateUserLevelUp();
    void PlayUpgradeAnimator();
    void PlayLevelUpAnimator();
    bool IgnoreLevelUpUpgrade() const { return _ignoreLevelUpUpgrade; }
    // The kind's ranges: how many stage markers the screen shows for `plant`.
    static int RangeCount(const Plant& plant);

    // Effects. `tapPosition` is a screen point.
    void AddMoneyPerTapEffect(glm::vec3 tapPosition, bool isTutorial, int amount) {
        _effects.AddMoneyPerTapEffect(tapPosition, isTutorial, amount);
    }
    void AddAutoTapEffect() { _effects.AddAutoTapEffect(); }
    void AddMoneyPerSecondEffect(bool isTutorial) { _effects.AddMoneyPerSecondEffect(isTutorial); }
    void AddMoneyRewardEffect(bool isTutorial) { _effects.AddMoneyRewardEffect(isTutorial); }
    void AddExpEffect() { _effects.AddExpEffect(); }
    void ClearEffects() { _effects.ClearEffects(); }
    void AddToDict(PoolEffect key, engine::GameObject* go) { _effects.AddToDict(key, go); }

    // Objects of a kind now in flight, in the order they started; the pool of a kind (made
    // when the screen is first enabled).
    std::vector<engine::GameObject*> Effects(PoolEffect kind) const {
        return _effects.Effects(kind);
    }
    bool HasEffects() const { return _effects.HasEffects(); }
    ObjectPool* Pool(PoolEffect kind) const { return _effects.Pool(kind); }

    // The screen's required authored references, for the check after the level loads.
    void ForEachAuthoredRef(const AuthoredRefVisitor& visit) const;

  private:
    void AcceptTap(glm::vec3 position, bool isTutorial, bool mouse = false);
    void PlantDisplay();
    void DisplayDetails();
    void DisplayUpgradeFace();
    void UpgradeHold();
    bool CanRepeatUpgrade() const;
    void HidePlantsInFront();
    void UnHidePlants();

    Plant* _plant = nullptr;
    // A sold plant has left the registry; this copy stands in for it while the screen closes.
    std::optional<Plant> _soldPlant;
    bool _ignoreLevelUpUpgrade = false;
    UpgradeEffects _effects{*this};
    PlantTaps _taps;
    engine::Ref<LevelManager> _levelManager;
    float _startPlantInfo = 0.0f;    // when the info popup opened; 0: not shown
    float _levelUpLockStart = 0.0f;  // real time the growing lock began
    HoldRepeat _upgradeHold{HoldRepeatDelay, HoldRepeatPeriod};
    int _holdStage = -1;         // the tutorial state when the press began
    bool _holdUpgraded = false;  // the press held on the upgrade button has upgraded
};

}  // namespace game
