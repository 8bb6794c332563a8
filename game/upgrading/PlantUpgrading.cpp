// The upgrade screen itself: opening and leaving, its buttons' popups, and what it shows each
// frame. Upgrades and the sale are in PlantUpgradingEconomy.cpp, their show in
// PlantUpgradingLevelUp.cpp, the taps in PlantTaps and the effects in UpgradeEffects.

#include "game/upgrading/PlantUpgrading.h"

#include <string>
#include <utility>

#include "engine/runtime/Time.h"
#include "game/data/PlantDatabase.h"
#include "game/economy/Sale.h"
#include "game/economy/Upgrade.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/UpgradeScreenKit.h"

namespace game {

using namespace upgrade_screen;

// ---- Opening and leaving ----

void PlantUpgrading::Init() {
    if (uiMoneyParticle)
        uiMoneyParticle->gameObject().SetActive(true);
    // Hidden until PlantDisplay finds the plant at its top level.
    SetActive(btnPlantSell, false);
}

void PlantUpgrading::OnEnable() {
    // BackToMap switches this object off, so each opening has to switch it on again.
    if (uiMoneyParticle)
        uiMoneyParticle->gameObject().SetActive(true);
    // Looked up once and kept, so that OnDisable can match EnterUpgrading with ExitUpgrading
    // without going through the hub.
    if (!_levelManager)
        _levelManager = Hub().LevelManager();
    if (LevelManager* levels = _levelManager.get())
        levels->EnterUpgrading();
    _taps.Shown();
}

void PlantUpgrading::OnDisable() {
    // The engine stops this screen's flights here: their landing actions never run.
    UnHidePlants();
    // The sale question is about this screen's plant: it never outlives the screen.
    HideSellConfirmPopup();
    if (LevelManager* levels = _levelManager.get())
        levels->ExitUpgrading();
    _taps.ResetAutoTapClock();
}

void PlantUpgrading::OnFirstEnable() {
    _effects.EnsurePools();
}

void PlantUpgrading::ReloadUI(Plant* plant) {
    // A plant already shown is kept: another is taken only while _plant is null, as BackToMap
    // leaves it. A call with null just clears the range display of the current one.
    if (plant != nullptr && _plant == nullptr) {
        _plant = plant;
        HidePlantsInFront();
    }
    if (_plant != nullptr) {
        const int ranges = RangeCount(*_plant);
        // With three ranges, slots 0 to 2 show and the later ones are hidden.
        for (size_t i = 0; i < plantLevelSlot.size(); ++i)
            SetActive(plantLevelSlot[i], static_cast<int>(i) < ranges);
    }
    // PlantDisplay writes only the entries up to the current range, so whatever a further grown
    // plant left in the later ones has to be cleared here.
    for (auto& fill : plantLevelFill)
        if (engine::Image* image = fill.get())
            image->SetFillAmount(0.0f);
    for (auto& node : plantLevelActiveNode)
        SetActive(node, false);
    for (auto& node : plantLevelCurrentNode)
        SetActive(node, false);
}

// Switches off the plants of the same map that share this plant's x and y exactly and have a
// larger z, so that they do not cover it. Positions are local ones, which is why plants on other
// maps are skipped before comparing. UnHidePlants brings them back.
void PlantUpgrading::HidePlantsInFront() {
    engine::GameObject* self = _plant->GO();
    if (self == nullptr)
        return;
    const glm::vec3 at = self->transform().localPosition();
    for (const auto& plant : Hub().PlantManager()->GetPlants()) {
        engine::GameObject* go = plant->GO();
        if (plant.get() == _plant || go == nullptr || plant->Map() != _plant->Map())
            continue;
        const glm::vec3 p = go->transform().localPosition();
        if (p.x == at.x && p.y == at.y && p.z > at.z)
            go->SetActive(false);
    }
}

// Switches on the object of every plant in the registry, not just those HidePlantsInFront switched
// off, so no list of hidden plants has to be kept. It does nothing once the hub or its plant
// manager is gone.
void PlantUpgrading::UnHidePlants() {
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || hub->PlantManager() == nullptr)
        return;
    for (const auto& plant : hub->PlantManager()->GetPlants())
        if (engine::GameObject* go = plant->GO())
            go->SetActive(true);
}

void PlantUpgrading::OnBack() {
    const GameState& state = State();
    // Told before BackToMap, while the screen still has its plant and effects.
    if (state.TutorialViewed && !state.BattleTutorialViewed)
        Tutorial().TutorialUpgradingScreenBack();
    BackToMap(false, nullptr);
}

void PlantUpgrading::BackToMap(bool isSelling, Plant* plant) {
    // The effect templates are recipes, not scene objects, so there is no template to hide.
    if (Tutorial().IsStage(States::PlantUpgrading06))
        Tutorial().IncreaseState();
    ClearEffects();
    // Read while _plant is still set. Without a plant, or without an object for it, the camera
    // call gets the origin.
    glm::vec3 position{0.0f};
    if (_plant && _plant->GO())
        position = _plant->GO()->transform().position();
    Hub().PlantManager()->PlantCameraDeselected(position, isSelling, plant);
    if (uiMoneyParticle)
        uiMoneyParticle->gameObject().SetActive(false);
    SetActive(btnPlantSell, false);
    HideSellConfirmPopup();
    // Dropped last, since the position above is taken from it. From here on OnFrame does nothing,
    // and ReloadUI is free to take the next plant.
    _plant = nullptr;
}

// ---- Buttons ----

void PlantUpgrading::DisplayAutoTapPopup() {
    // A boost granted from the offer starts a fresh clock instead of catching up.
    _taps.ResetAutoTapClock();
    Hub().MenuManager()->DisplayAutoTapPopup();
}

void PlantUpgrading::PlantInfoClicked(engine::Transform& node) {
    if (_plant == nullptr)
        return;
    // A marker's place in the list is its range, and the range times the levels per range is the
    // level that opens it: with ranges of 10, marker 2 asks for level 20, counted from 0. A node
    // without a parent is passed over, because the popup is hung under that parent.
    for (size_t i = 0; i < plantLevelCurrentNode.size(); ++i) {
        engine::GameObject* marker = plantLevelCurrentNode[i].get();
        if (marker != &node.gameObject() || node.parent() == nullptr)
            continue;
        PlantInfoUpdated(*node.parent(),
                         static_cast<int>(i) * _plant->CurrentPlantInfo().RangeLevel());
    }
}

// Moves the one popup under the given parent and fills it from the table row of `level`, which
// need not be the plant's present level. Another call while it is open moves it and restarts the
// time that PlantDisplay measures before closing it.
void PlantUpgrading::PlantInfoUpdated(engine::Transform& parent, int level) {
    if (_plant == nullptr || !plantInfoPopup)
        return;
    engine::GameObject& popup = *plantInfoPopup;
    popup.SetActive(true);
    popup.transform().SetParent(&parent, false);
    popup.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    const PlantLevel row = PlantDatabase::GetPlantLevelInfo(_plant->ID(), level);
    if (plantInfoMPS)
        plantInfoMPS->text = Currency::PerSecond(row.M_s);
    if (plantInfoMPT)
        plantInfoMPT->text = Currency::PerTap(row.M_tap);
    _startPlantInfo = engine::Time::time();
}

void PlantUpgrading::DisplaySellConfirmPopup() {
    // Only a plant at its top level is for sale.
    if (_plant == nullptr || !sellConfirmPopup || _plant->Level() < _plant->MaxLevel())
        return;
    sellConfirmPopup->gameObject().SetActive(true);
    if (sellValueInfo)
        sellValueInfo->text = Money(economy::SaleValue(_plant->CurrentPlantLevel()));
}

// Runs from both BackToMap and OnDisable, so it has to work on a popup that is already hidden.
void PlantUpgrading::HideSellConfirmPopup() {
    if (sellConfirmPopup)
        sellConfirmPopup->gameObject().SetActive(false);
}

// ---- Per-frame step ----

void PlantUpgrading::OnFrame() {
    // PlantDisplay and the display helpers below use _plant without a test of their own and rely
    // on this one.
    if (_plant == nullptr)
        return;
    // Taps are taken before PlantDisplay, so it draws the state they leave behind.
    _taps.Poll([this](glm::vec3 position, bool isTutorial, bool mouse) {
        AcceptTap(position, isTutorial, mouse);
    });
    PlantDisplay();
    UpgradeHold();
    _taps.AutoTap(autoTapFillProgress.get(), AutoTapPeriod, [this] { AddAutoTapEffect(); });
}

void PlantUpgrading::PlantDisplay() {
    const PlantLevel& row = _plant->CurrentPlantLevel();
    // The tutorial's first upgrade is a gift, and the button says so.
    if (plantUpgradeCost)
        plantUpgradeCost->text = Tutorial().IsStage(States::PlantUpgrading01)
                                     ? std::string("FREE")
                                     : Money(row.UpgradeCost);
    DisplayDetails();
    DisplayUpgradeFace();
    // While the tutorial holds the level display back, everything below waits with it: the
    // buttons, the range bars, the income bar and its effect, and the closing of the info popup.
    // The cost, the details and the button's face above are still refreshed.
    if (!Tutorial().ShouldUpdatePlantLevel())
        return;

    const int level = _plant->Level();
    const int rangeLevel = _plant->CurrentPlantInfo().RangeLevel();
    if (engine::Button* button = btnUpgrade.get()) {
        // At the top level the button stays where it is, showing MAX, so that quick taps on
        // it land on a dead button rather than on whatever replaced it.
        button->gameObject().SetActive(true);
        button->interactable = economy::UpgradeButtonLive(level, _plant->MaxLevel(), State().Money,
                                                          row.UpgradeCost, _ignoreLevelUpUpgrade);
    }
    SetActive(btnPlantSell, level >= _plant->MaxLevel());

    // With ranges of 10, level 23 is in range 2: bars 0 and 1 are full, bar 2 stands at 3/10, and
    // marker 2 is the current one. At level 30 the range is 3, and with three bars the size check
    // ends the loop with all of them full. The levels per range must not be zero, as they divide
    // here and below.
    const int range = level / rangeLevel;
    if (range >= 0) {
        for (int i = 0; i <= range && i < static_cast<int>(plantLevelFill.size()); ++i) {
            if (engine::Image* image = plantLevelFill[i].get())
                image->SetFillAmount(i < range ? 1.0f
                                               : static_cast<float>(level % rangeLevel) /
                                                     static_cast<float>(rangeLevel));
        }
        // This loop only switches the active nodes on; ReloadUI is what clears them. The current
        // marker moves along without a reload, because j == range switches off the one before.
        for (int j = 0; j <= range && j < static_cast<int>(plantLevelActiveNode.size()); ++j) {
            SetActive(plantLevelActiveNode[j], true);
            if (j < static_cast<int>(plantLevelCurrentNode.size()))
                SetActive(plantLevelCurrentNode[j], j == range);
        }
    }

    if (moneyGen)
        moneyGen->SetFillAmount(_plant->PercentMPS());
    // Tested every frame, so the percentage has to fall below 1 again before the next frame, or
    // another effect would start.
    if (_plant->PercentMPS() >= 1.0f)
        AddMoneyPerSecondEffect(Tutorial().IsStage(States::PlantUpgrading02));

    // Opened at 7.5 s, the popup closes at 9.5 s. Putting the time back to 0 keeps this step from
    // running again until the next opening.
    if (_startPlantInfo != 0.0f && engine::Time::time() - _startPlantInfo >= InfoPopupTime) {
        SetActive(plantInfoPopup, false);
        _startPlantInfo = 0.0f;
    }

    // The tutorial step ends when the plant leaves its first range: with ranges of 10, at level 10
    // and not yet at 9.
    if (level / rangeLevel > 0 && Tutorial().IsStage(States::PlantUpgrading05))
        Tutorial().SwitchState(States::PlantUpgrading06);
}

void PlantUpgrading::DisplayDetails() {
    const PlantInfo& info = _plant->CurrentPlantInfo();
    const int level = _plant->Level();
    // Levels count from 1 for the player: the top level reads "Lv 30 / 30".
    SetText(plantNameText, info.Name());
    SetText(plantLevelText,
            "Lv " + std::to_string(level + 1) + " / " + std::to_string(_plant->MaxLevel() + 1));
    SetText(plantIncomeNow, Currency::PerSecond(_plant->GetMoneyPerSecond()));
    const bool top = level >= _plant->MaxLevel();
    // The line is hidden at the top level, where there is no next row to look up; below it, the
    // figure comes from the table row one level up.
    if (engine::Text* next = plantIncomeNext.get()) {
        next->gameObject().SetActive(!top);
        if (!top)
            next->text =
                Currency::PerSecond(PlantDatabase::GetPlantLevelInfo(_plant->ID(), level + 1).M_s);
    }
}

void PlantUpgrading::DisplayUpgradeFace() {
    // Growing goes before MAX, so an upgrade that reaches the top level still shows its lock
    // first. Exactly one of the three faces is on at a time.
    const bool growing = _ignoreLevelUpUpgrade;
    const bool top = !growing && _plant->Level() >= _plant->MaxLevel();
    SetActive(upgradeOffer, !growing && !top);
    SetActive(upgradeMax, top);
    SetActive(upgradeGrowing, growing);
    if (growing && upgradeGrowingFill) {
        // Measured on the real-time clock because the start of the lock is kept in real time; the
        // two must stay on the same clock. With a lock of 3 s, 1.5 s gone fills half the image.
        const float elapsed = engine::Time::realtimeSinceStartup() - _levelUpLockStart;
        upgradeGrowingFill->SetFillAmount(elapsed / LevelUpFeedbackTime);
    }
}

int PlantUpgrading::RangeCount(const Plant& plant) {
    return economy::RangeCount(plant.MaxLevel(), plant.CurrentPlantInfo().RangeLevel());
}

// ---- Authored references ----

void PlantUpgrading::ForEachAuthoredRef(const AuthoredRefVisitor& visit) const {
    // Pairs each single reference's name with whether it is bound, and reports bound and empty
    // ones alike, so the visitor decides what an empty one means. The table is kept by hand: a new
    // required reference has to be added here, or the visitor never hears of it.
    const std::pair<const char*, bool> fields[] = {
        {"btnUpgrade", static_cast<bool>(btnUpgrade)},
        {"plantUpgradeCost", static_cast<bool>(plantUpgradeCost)},
        {"btnPlantSell", static_cast<bool>(btnPlantSell)},
        {"upgradeParticle", static_cast<bool>(upgradeParticle)},
        {"levelUpParticle", static_cast<bool>(levelUpParticle)},
        {"autoTapFillProgress", static_cast<bool>(autoTapFillProgress)},
        {"createExp", static_cast<bool>(createExp)},
        {"moneyGen", static_cast<bool>(moneyGen)},
        {"mainUICanvas", static_cast<bool>(mainUICanvas)},
        {"moneyAnchor", static_cast<bool>(moneyAnchor)},
        {"expAnchor", static_cast<bool>(expAnchor)},
        {"createMoneyBar", static_cast<bool>(createMoneyBar)},
        {"createMoney", static_cast<bool>(createMoney)},
        {"createReward", static_cast<bool>(createReward)},
        {"createMoneyAmount", static_cast<bool>(createMoneyAmount)},
        {"plantInfoPopup", static_cast<bool>(plantInfoPopup)},
        {"plantInfoMPS", static_cast<bool>(plantInfoMPS)},
        {"plantInfoMPT", static_cast<bool>(plantInfoMPT)},
        {"moneyTime", static_cast<bool>(moneyTime)},
        {"uiMoneyParticle", static_cast<bool>(uiMoneyParticle)},
        {"uiMoneyAnimation", static_cast<bool>(uiMoneyAnimation)},
        {"uiExpParticle", static_cast<bool>(uiExpParticle)},
        {"uiExpAnimation", static_cast<bool>(uiExpAnimation)},
        {"sellConfirmPopup", static_cast<bool>(sellConfirmPopup)},
        {"sellValueInfo", static_cast<bool>(sellValueInfo)},
        {"moneyAmountAnchor", static_cast<bool>(moneyAmountAnchor)},
        {"plantNameText", static_cast<bool>(plantNameText)},
        {"plantLevelText", static_cast<bool>(plantLevelText)},
        {"plantIncomeNow", static_cast<bool>(plantIncomeNow)},
        {"plantIncomeNext", static_cast<bool>(plantIncomeNext)},
        {"upgradeOffer", static_cast<bool>(upgradeOffer)},
        {"upgradeMax", static_cast<bool>(upgradeMax)},
        {"upgradeGrowing", static_cast<bool>(upgradeGrowing)},
        {"upgradeGrowingFill", static_cast<bool>(upgradeGrowingFill)},
    };
    for (const auto& [name, bound] : fields)
        visit(name, bound);
    // The lists go through a helper of their own, since a single bound flag cannot speak for
    // several entries.
    VisitAuthoredList(visit, "plantLevelFill", plantLevelFill);
    VisitAuthoredList(visit, "plantLevelActiveNode", plantLevelActiveNode);
    VisitAuthoredList(visit, "plantLevelCurrentNode", plantLevelCurrentNode);
    VisitAuthoredList(visit, "plantLevelSlot", plantLevelSlot);
}

}  // namespace game
