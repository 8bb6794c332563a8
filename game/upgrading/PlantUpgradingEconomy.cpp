// The upgrade screen's economy, wired: what a tap and the reward earn, what an upgrade costs
// (the tutorial's first one is free, a held button repeats it) and gives in exp and player
// levels, and what the sale pays. The rules themselves are in game/economy/.

#include "game/upgrading/PlantUpgrading.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/economy/Income.h"
#include "game/economy/PlayerLevel.h"
#include "game/economy/Sale.h"
#include "game/economy/Upgrade.h"
#include "game/feedback/GameHapticManager.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/UpgradeScreenKit.h"
#include "game/util/SaturatingMath.h"

namespace game {

using namespace upgrade_screen;

namespace {

// The pointer is over `go` or one of its children now.
bool PointerOver(const engine::GameObject& go) {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr)
        return false;
    engine::GameObject* under = events->pointer().pointerCurrentRaycast.gameObject.get();
    for (engine::Transform* t = under ? &under->transform() : nullptr; t != nullptr;
         t = t->parent())
        if (&t->gameObject() == &go)
            return true;
    return false;
}

}  // namespace

// ---- Taps and the reward ----

void PlantUpgrading::AcceptTap(glm::vec3 position, bool isTutorial, bool mouse) {
    Hub().GameHapticManager()->PlantTap();
    GameState& state = State();
    const int32_t amount = _plant->CurrentPlantLevel().M_tap;
    state.Money = economy::AfterTap(state.Money, amount);
    // With a mouse each accepted click is one "click_plant"; touches were counted per frame.
    if (mouse)
        Hub().GameAnalyticsManager()->ClickPlant(1);
    if (isTutorial) {
        AddMoneyPerTapEffect(position, true, amount);
    } else if (Tutorial().TutorialViewed() || static_cast<int>(Tutorial().CurrentStage()) >=
                                                  static_cast<int>(States::PlantUpgrading05)) {
        AddMoneyPerTapEffect(position, false, amount);
    }
}

void PlantUpgrading::MoneyRewardClicked() {
    GameState& state = State();
    state.Money = SaturatingAdd(state.Money, MoneyReward);
    Tutorial().SendExitEvent();  // the tutorial's PlantUpgrading04 exit
    AddMoneyRewardEffect(true);
}

// ---- Upgrade ----

void PlantUpgrading::UpgradeClicked() {
    // At the top level there is no next row to go to.
    if (_plant == nullptr || _plant->Level() >= _plant->MaxLevel())
        return;
    GameTutorialManager& tutorial = Tutorial();
    GameState& state = State();
    const bool free = tutorial.IsStage(States::PlantUpgrading01);
    const int32_t cost = _plant->CurrentPlantLevel().UpgradeCost;
    if (!free && !economy::CanPayUpgrade(state.Money, cost))
        return;
    if (free) {
        tutorial.IncreaseState();
    } else {
        state.Money = economy::AfterUpgrade(state.Money, cost);
        Hub().GameAnalyticsManager()->PlantUpgrade(_plant->ID(), _plant->Level());
    }
    UpdateUserExp();
    _plant->SetLevel(_plant->Level() + 1);
    UpdatePlantLevelRender();
    ReloadUI(_plant);
}

void PlantUpgrading::UpgradeButtonClicked() {
    // The release of a press that upgraded while held is no extra tap.
    if (_upgradeHold.Holding() && _holdUpgraded)
        return;
    UpgradeClicked();
}

// A press held on the upgrade button upgrades again and again through the button's own
// operation, and stops where a tap would do nothing: the lock, the top level, too little
// money, or a new tutorial step.
void PlantUpgrading::UpgradeHold() {
    engine::Button* button = btnUpgrade.get();
    const bool held = button != nullptr && button->pressed() &&
                      button->gameObject().activeInHierarchy() && PointerOver(button->gameObject());
    if (held && !_upgradeHold.Holding()) {
        _holdStage = static_cast<int>(Tutorial().State());
        _holdUpgraded = false;
    }
    for (int due = _upgradeHold.Advance(held, engine::Input::PressDuration()); due > 0; --due) {
        if (!CanRepeatUpgrade()) {
            _upgradeHold.Stop();
            break;
        }
        UpgradeClicked();
        _holdUpgraded = true;
    }
}

bool PlantUpgrading::CanRepeatUpgrade() const {
    if (_plant == nullptr || _ignoreLevelUpUpgrade || _plant->Level() >= _plant->MaxLevel())
        return false;
    if (!btnUpgrade || !btnUpgrade->IsInteractable())
        return false;
    // The tutorial's free upgrade is one tap, and a hold never runs into the next step.
    const GameTutorialManager& tutorial = Tutorial();
    if (static_cast<int>(tutorial.State()) != _holdStage ||
        tutorial.IsStage(States::PlantUpgrading01))
        return false;
    return economy::CanPayUpgrade(State().Money, _plant->CurrentPlantLevel().UpgradeCost);
}

void PlantUpgrading::UpdateUserExp() {
    GameState& state = State();
    state.Exp = economy::ExpAfterUpgrade(state.Exp, _plant->CurrentPlantInfo().Exp());
    if (Tutorial().TutorialViewed() ||
        static_cast<int>(Tutorial().CurrentStage()) >= static_cast<int>(States::PlantUpgrading02))
        AddExpEffect();
}

void PlantUpgrading::UpdateUserLevelUp() {
    GameState& state = State();
    economy::PlayerProgress progress{state.Level, state.Exp, state.Money};
    if (!economy::LevelUpOnce(progress, economy::LevelUpRow(state.Level)))
        return;
    state.Level = progress.level;
    state.Exp = progress.exp;
    state.Money = progress.money;
    Hub().MenuManager()->DisplayLevelUpPopup();
}

// ---- Sale ----

void PlantUpgrading::SellClicked() {
    // Only a plant at its top level is for sale, whatever question is left open.
    if (_plant == nullptr || _plant->Level() < _plant->MaxLevel()) {
        HideSellConfirmPopup();
        return;
    }
    GameState& state = State();
    const int32_t id = _plant->GetInstanceId();
    _soldPlant.emplace(*_plant);
    state.RemovePlant(id);
    state.Money = economy::AfterSale(state.Money, _soldPlant->CurrentPlantLevel());
    Hub().PlantManager()->RemovePlantByInstanceID(id);  // the registry's plant is gone now
    _plant = &*_soldPlant;
    Hub().GameAnalyticsManager()->PlantSell(_plant->ID(), _plant->Level());
    HideSellConfirmPopup();
    BackToMap(true, _plant);
}

}  // namespace game
