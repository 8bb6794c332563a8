#include "game/upgrading/PlantUpgrading.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/PlantDatabase.h"
#include "game/economy/Income.h"
#include "game/economy/PlayerLevel.h"
#include "game/economy/Sale.h"
#include "game/economy/Upgrade.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/SoundHandler.h"
#include "game/plants/Currency.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/CounterFlight.h"
#include "game/ui/MenuManager.h"
#include "game/util/SaturatingMath.h"
#include "game/util/Timer.h"

namespace game {

namespace {

using States = GameTutorialManager::States;

GameManager& Hub() {
    return *GameManager::Instance();
}
GameState& State() {
    return Hub().GameState();
}
GameTutorialManager& Tutorial() {
    return *Hub().GameTutorialManager();
}

void PlayAnimatorState(engine::GameObject& go, const char* state) {
    if (auto* animator = go.GetComponentInChildren<engine::Animator>())
        animator->Play(state);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get())
        g->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get())
        t->text = value;
}

// Money as the head-up display writes it.
std::string Money(int32_t amount) {
    return Currency::KiloFormat(amount);
}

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

// An effect anchor at the selected plant; the plant itself while the tree view has none.
engine::Transform* Anchor(engine::Transform* anchor, Plant* plant) {
    if (anchor)
        return anchor;
    return plant && plant->GO() ? &plant->GO()->transform() : nullptr;
}

}  // namespace

// ---- Opening and leaving ----

void PlantUpgrading::Init() {
    if (uiMoneyParticle)
        uiMoneyParticle->gameObject().SetActive(true);
    SetActive(btnPlantSell, false);
}

void PlantUpgrading::OnEnable() {
    if (uiMoneyParticle)
        uiMoneyParticle->gameObject().SetActive(true);
    if (!_levelManager)
        _levelManager = Hub().LevelManager();
    if (LevelManager* levels = _levelManager.get())
        levels->EnterUpgrading();
    _startTime = 0.0f;
    _shownFrame = engine::Time::frameCount();
}

void PlantUpgrading::OnDisable() {
    // The engine stops this screen's flights here: their landing actions never run.
    UnHidePlants();
    if (LevelManager* levels = _levelManager.get())
        levels->ExitUpgrading();
    _startTime = 0.0f;
}

void PlantUpgrading::OnFirstEnable() {
    EnsurePools();
}

void PlantUpgrading::EnsurePools() {
    if (_pools[0])
        return;
    engine::Transform* canvas = mainUICanvas ? &mainUICanvas->transform() : nullptr;
    // Indexed by the kind. Interface effects live on the canvas, particles in the world.
    const engine::TemplateRef templates[PoolEffectCount] = {createMoney,     createMoneyBar,
                                                            createExp,       createMoneyAmount,
                                                            upgradeParticle, levelUpParticle};
    for (size_t i = 0; i < PoolEffectCount; ++i) {
        const auto kind = static_cast<PoolEffect>(i);
        const bool particle =
            kind == PoolEffect::UpgradeParticle || kind == PoolEffect::LevelUpParticle;
        _pools[i] = std::make_unique<ObjectPool>(templates[i], 0, particle ? nullptr : canvas);
    }
}

void PlantUpgrading::ReloadUI(Plant* plant) {
    if (plant != nullptr && _plant == nullptr) {
        _plant = plant;
        HidePlantsInFront();
    }
    if (_plant != nullptr) {
        const int ranges = RangeCount(*_plant);
        for (size_t i = 0; i < plantLevelSlot.size(); ++i)
            SetActive(plantLevelSlot[i], static_cast<int>(i) < ranges);
    }
    for (auto& fill : plantLevelFill)
        if (engine::Image* image = fill.get())
            image->SetFillAmount(0.0f);
    for (auto& node : plantLevelActiveNode)
        SetActive(node, false);
    for (auto& node : plantLevelCurrentNode)
        SetActive(node, false);
}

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
    if (state.TutorialViewed && !state.BattleTutorialViewed)
        Tutorial().TutorialUpgradingScreenBack();
    BackToMap(false, nullptr);
}

void PlantUpgrading::BackToMap(bool isSelling, Plant* plant) {
    // The effect templates are recipes, not scene objects, so there is no template to hide.
    if (Tutorial().IsStage(States::PlantUpgrading06))
        Tutorial().IncreaseState();
    ClearEffects();
    glm::vec3 position{0.0f};
    if (_plant && _plant->GO())
        position = _plant->GO()->transform().position();
    Hub().PlantManager()->PlantCameraDeselected(position, isSelling, plant);
    if (uiMoneyParticle)
        uiMoneyParticle->gameObject().SetActive(false);
    SetActive(btnPlantSell, false);
    _plant = nullptr;
}

// ---- Buttons ----

void PlantUpgrading::DisplayAutoTapPopup() {
    // A boost granted from the offer starts a fresh clock instead of catching up.
    _startTime = 0.0f;
    Hub().MenuManager()->DisplayAutoTapPopup();
}

void PlantUpgrading::PlantInfoClicked(engine::Transform& node) {
    if (_plant == nullptr)
        return;
    for (size_t i = 0; i < plantLevelCurrentNode.size(); ++i) {
        engine::GameObject* marker = plantLevelCurrentNode[i].get();
        if (marker != &node.gameObject() || node.parent() == nullptr)
            continue;
        PlantInfoUpdated(*node.parent(),
                         static_cast<int>(i) * _plant->CurrentPlantInfo().RangeLevel());
    }
}

void PlantUpgrading::PlantInfoUpdated(engine::Transform& parent, int level) {
    if (_plant == nullptr || !plantInfoPopup)
        return;
    engine::GameObject& popup = *plantInfoPopup;
    popup.SetActive(true);
    popup.transform().SetParent(&parent, false);
    popup.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    const PlantLevel row = PlantDatabase::GetPlantLevelInfo(_plant->ID(), level);
    if (plantInfoMPS)
        plantInfoMPS->text = Money(row.M_s) + " /sec";
    if (plantInfoMPT)
        plantInfoMPT->text = Money(row.M_tap) + " /tap";
    _startPlantInfo = engine::Time::time();
}

void PlantUpgrading::MoneyRewardClicked() {
    GameState& state = State();
    state.Money = SaturatingAdd(state.Money, MoneyReward);
    Tutorial().SendExitEvent();  // the tutorial's PlantUpgrading04 exit
    AddMoneyRewardEffect(true);
}

void PlantUpgrading::DisplaySellConfirmPopup() {
    if (_plant == nullptr || !sellConfirmPopup)
        return;
    sellConfirmPopup->gameObject().SetActive(true);
    if (sellValueInfo)
        sellValueInfo->text = Money(economy::SaleValue(_plant->CurrentPlantLevel()));
}

void PlantUpgrading::HideSellConfirmPopup() {
    if (sellConfirmPopup)
        sellConfirmPopup->gameObject().SetActive(false);
}

// ---- Per-frame step ----

void PlantUpgrading::OnFrame() {
    if (_plant == nullptr)
        return;
    TapInput();
    PlantDisplay();
    UpgradeHold();
    AutoTap();
}

void PlantUpgrading::TapInput() {
    // The release that selected the plant on the map is not a tap on its screen.
    if (engine::Time::frameCount() == _shownFrame)
        return;
    if (engine::Input::touchSupported()) {
        const int n = engine::Input::touchCount();
        if (n < 1)
            return;
        Hub().GameAnalyticsManager()->ClickPlant(n);
        // Asked once a frame: the pointer, and so the answer, is the same for every touch
        // (a raycast over the whole interface, too slow to repeat per finger).
        std::optional<bool> overButton;
        for (int i = 0; i < n; ++i) {
            const engine::Touch touch = engine::Input::GetTouch(i);
            if (touch.phase != engine::TouchPhase::Ended)
                continue;
            const bool isTutorial = Tutorial().IsStage(States::PlantUpgrading03);
            if (!isTutorial && !overButton)
                overButton = Hub().IsButtonPressed();
            if (!isTutorial && *overButton)
                continue;
            AcceptTap(glm::vec3(touch.position, 0.0f), isTutorial);
        }
        return;
    }
    if (!engine::Input::GetMouseButtonUp(0))
        return;
    const bool isTutorial = Tutorial().IsStage(States::PlantUpgrading03);
    if (!isTutorial && Hub().IsButtonPressed())
        return;
    AcceptTap(engine::Input::mousePosition(), isTutorial, true);
}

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

void PlantUpgrading::PlantDisplay() {
    const PlantLevel& row = _plant->CurrentPlantLevel();
    // The tutorial's first upgrade is a gift, and the button says so.
    if (plantUpgradeCost)
        plantUpgradeCost->text = Tutorial().IsStage(States::PlantUpgrading01)
                                     ? std::string("FREE")
                                     : Money(row.UpgradeCost);
    DisplayDetails();
    DisplayUpgradeFace();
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

    const int range = level / rangeLevel;
    if (range >= 0) {
        for (int i = 0; i <= range && i < static_cast<int>(plantLevelFill.size()); ++i) {
            if (engine::Image* image = plantLevelFill[i].get())
                image->SetFillAmount(i < range ? 1.0f
                                               : static_cast<float>(level % rangeLevel) /
                                                     static_cast<float>(rangeLevel));
        }
        for (int j = 0; j <= range && j < static_cast<int>(plantLevelActiveNode.size()); ++j) {
            SetActive(plantLevelActiveNode[j], true);
            if (j < static_cast<int>(plantLevelCurrentNode.size()))
                SetActive(plantLevelCurrentNode[j], j == range);
        }
    }

    if (moneyGen)
        moneyGen->SetFillAmount(_plant->PercentMPS());
    if (_plant->PercentMPS() >= 1.0f)
        AddMoneyPerSecondEffect(Tutorial().IsStage(States::PlantUpgrading02));

    if (_startPlantInfo != 0.0f && engine::Time::time() - _startPlantInfo >= InfoPopupTime) {
        SetActive(plantInfoPopup, false);
        _startPlantInfo = 0.0f;
    }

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
    SetText(plantIncomeNow, Money(_plant->GetMoneyPerSecond()) + "/s");
    const bool top = level >= _plant->MaxLevel();
    if (engine::Text* next = plantIncomeNext.get()) {
        next->gameObject().SetActive(!top);
        if (!top)
            next->text =
                Money(PlantDatabase::GetPlantLevelInfo(_plant->ID(), level + 1).M_s) + "/s";
    }
}

void PlantUpgrading::DisplayUpgradeFace() {
    const bool growing = _ignoreLevelUpUpgrade;
    const bool top = !growing && _plant->Level() >= _plant->MaxLevel();
    SetActive(upgradeOffer, !growing && !top);
    SetActive(upgradeMax, top);
    SetActive(upgradeGrowing, growing);
    if (growing && upgradeGrowingFill) {
        const float elapsed = engine::Time::realtimeSinceStartup() - _levelUpLockStart;
        upgradeGrowingFill->SetFillAmount(elapsed / LevelUpFeedbackTime);
    }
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
    for (int due = _upgradeHold.Advance(held, engine::Time::unscaledDeltaTime()); due > 0; --due) {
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

int PlantUpgrading::RangeCount(const Plant& plant) {
    return economy::RangeCount(plant.MaxLevel(), plant.CurrentPlantInfo().RangeLevel());
}

void PlantUpgrading::AutoTap() {
    GameAdsManager& ads = *Hub().GameAdsManager();
    ads.AutoTapReduce(engine::Time::deltaTime());
    engine::GameObject* bar = autoTapFillProgress.get();
    if (!ads.IsAutoTap()) {
        if (bar)
            bar->SetActive(false);
        return;
    }
    if (bar) {
        bar->SetActive(true);
        if (auto* image = bar->GetComponent<engine::Image>())
            image->SetFillAmount(ads.AutoTapRemainingPercent());
    }
    if (_startTime == 0.0f) {
        _startTime = engine::Time::time();
        return;
    }
    while (engine::Time::time() - _startTime >= AutoTapPeriod) {
        AddAutoTapEffect();
        _startTime += AutoTapPeriod;
    }
}

// ---- Upgrade, level-up and sale ----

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

void PlantUpgrading::UpdateUserExp() {
    GameState& state = State();
    state.Exp = economy::ExpAfterUpgrade(state.Exp, _plant->CurrentPlantInfo().Exp());
    if (Tutorial().TutorialViewed() ||
        static_cast<int>(Tutorial().CurrentStage()) >= static_cast<int>(States::PlantUpgrading02))
        AddExpEffect();
}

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
    EnsurePools();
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
    EnsurePools();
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

void PlantUpgrading::SellClicked() {
    if (_plant == nullptr)
        return;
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

// ---- Effects ----

std::vector<engine::GameObject*> PlantUpgrading::Effects(PoolEffect kind) const {
    std::vector<engine::GameObject*> out;
    if (auto it = _effects.find(kind); it != _effects.end())
        for (const auto& go : it->second)
            if (go)
                out.push_back(go.get());
    return out;
}

ObjectPool* PlantUpgrading::Pool(PoolEffect kind) const {
    const size_t i = static_cast<size_t>(kind);
    return i < _pools.size() ? _pools[i].get() : nullptr;
}

void PlantUpgrading::AddToDict(PoolEffect key, engine::GameObject* go) {
    _effects[key].emplace_back(go);
}

bool PlantUpgrading::Unlist(PoolEffect kind, engine::GameObject* go) {
    auto it = _effects.find(kind);
    if (it == _effects.end())
        return false;
    auto& list = it->second;
    auto found =
        std::find_if(list.begin(), list.end(), [go](const auto& r) { return r.get() == go; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

void PlantUpgrading::Land(PoolEffect kind, engine::GameObject* go) {
    // Only a listed object goes back, so one taken back early is never pooled twice.
    if (Unlist(kind, go))
        Pool(kind)->ReturnInstance(go);
}

void PlantUpgrading::ClearEffects() {
    // Flights stop here, so none lands on an object already back in its pool.
    StopAllRoutines();
    for (auto& [kind, list] : _effects)
        for (auto& go : list)
            if (go)
                Pool(kind)->ReturnInstance(go.get());
    _effects.clear();
}

glm::vec2 PlantUpgrading::CanvasPointOf(const engine::Transform& t) const {
    if (!mainUICanvas)
        return {0.0f, 0.0f};
    return game::CanvasPointOf(*mainUICanvas, t);
}

glm::vec2 PlantUpgrading::CanvasPointOfWorld(const glm::vec3& world) const {
    if (!mainUICanvas)
        return {0.0f, 0.0f};
    return glm::vec2(engine::ui::WorldToCanvasPosition(*mainUICanvas, world, Hub().MainCamera()));
}

void PlantUpgrading::AddMoneyPerTapEffect(glm::vec3 tapPosition, bool isTutorial, int amount) {
    EnsurePools();
    engine::GameObject* coin = Pool(PoolEffect::CreateMoney)->GetInstance();
    if (coin == nullptr || !mainUICanvas)
        return;
    AddToDict(PoolEffect::CreateMoney, coin);
    const glm::vec2 start(engine::ui::ScreenToCanvasPosition(*mainUICanvas, tapPosition));
    StartRoutine(LerpRectTransform(
        coin, start, moneyAnchor, FlightTime, 0.0f,
        [this, coin = engine::Ref<engine::GameObject>(coin), isTutorial] {
            Land(PoolEffect::CreateMoney, coin.get());
            engine::Animation* pulse = uiMoneyAnimation.get();
            if (isTutorial) {
                if (pulse) {
                    pulse->Rewind();
                    pulse->Play();
                }
                if (Tutorial().IsStage(States::PlantUpgrading03))
                    Tutorial().SwitchState(States::PlantUpgrading05);
            } else if (pulse) {
                pulse->Play();
            }
        },
        true));

    engine::GameObject* label = Pool(PoolEffect::CreateMoneyAmount)->GetInstance();
    if (label == nullptr)
        return;
    AddToDict(PoolEffect::CreateMoneyAmount, label);
    if (auto* text = label->GetComponentInChildren<engine::Text>(true))
        text->text = Money(amount);
    if (auto* rect = label->GetComponent<engine::RectTransform>(); rect && moneyAmountAnchor)
        rect->SetAnchoredPosition(CanvasPointOf(moneyAmountAnchor->transform()));
    // Unforced: while the screen is hidden the label waits for ClearEffects.
    Timer::DelayedCall(
        FlightTime,
        [this, ref = engine::Ref<engine::GameObject>(label)] {
            Land(PoolEffect::CreateMoneyAmount, ref.get());
        },
        this, false);
}

void PlantUpgrading::AddAutoTapEffect() {
    EnsurePools();
    engine::GameObject* coin = Pool(PoolEffect::CreateMoney)->GetInstance();
    if (coin == nullptr || !mainUICanvas)
        return;
    AddToDict(PoolEffect::CreateMoney, coin);
    const float x = engine::Random::Range(0.2f, 0.7f);
    const float y = engine::Random::Range(0.35f, 0.75f);
    const glm::vec2 start(engine::ui::ViewportToCanvasPosition(*mainUICanvas, {x, y, 0.0f}));
    StartRoutine(LerpRectTransform(
        coin, start, moneyAnchor, FlightTime, 0.0f,
        [this, coin = engine::Ref<engine::GameObject>(coin)] {
            Land(PoolEffect::CreateMoney, coin.get());
            // The money per tap of the level at landing time.
            if (_plant)
                State().Money = economy::AfterTap(State().Money, _plant->GetMoneyPerTap());
        },
        false));
}

void PlantUpgrading::AddMoneyPerSecondEffect(bool isTutorial) {
    EnsurePools();
    engine::GameObject* bar = Pool(PoolEffect::CreateMoneyBar)->GetInstance();
    if (bar == nullptr)
        return;
    AddToDict(PoolEffect::CreateMoneyBar, bar);
    const glm::vec2 start = moneyTime ? CanvasPointOf(moneyTime->transform()) : glm::vec2(0.0f);
    StartRoutine(LerpRectTransform(
        bar, start, moneyAnchor, FlightTime, 0.5f,
        [this, bar = engine::Ref<engine::GameObject>(bar), isTutorial] {
            if (uiMoneyParticle)
                uiMoneyParticle->Play();
            Land(PoolEffect::CreateMoneyBar, bar.get());
            if (isTutorial && Tutorial().IsStage(States::PlantUpgrading02))
                Tutorial().SwitchState(States::PlantUpgrading03);
        },
        false));
}

void PlantUpgrading::AddMoneyRewardEffect(bool isTutorial) {
    engine::Transform* anchor = Anchor(Hub().PlantManager()->GetTreeViewMiniPopup(), _plant);
    const glm::vec2 start = anchor ? CanvasPointOfWorld(anchor->position()) : glm::vec2(0.0f);
    engine::Transform* parent = mainUICanvas ? &mainUICanvas->transform() : nullptr;
    StartRoutine(CreateThenLerpRectTransform(
        createReward, parent, start, moneyAnchor, FlightTime, 0.5f,
        [isTutorial] {
            if (isTutorial)
                Tutorial().IncreaseState();
        },
        true));
}

void PlantUpgrading::AddExpEffect() {
    EnsurePools();
    engine::GameObject* orb = Pool(PoolEffect::CreateExp)->GetInstance();
    if (orb == nullptr)
        return;
    AddToDict(PoolEffect::CreateExp, orb);
    engine::Transform* anchor = Anchor(Hub().PlantManager()->GetTreeViewMini(), _plant);
    const glm::vec2 start = anchor ? CanvasPointOfWorld(anchor->position()) : glm::vec2(0.0f);
    StartRoutine(LerpRectTransform(
        orb, start, expAnchor, FlightTime, 0.5f,
        [this, orb = engine::Ref<engine::GameObject>(orb)] {
            if (engine::GameObject* burst = uiExpParticle.get()) {
                burst->SetActive(false);
                burst->SetActive(true);
            }
            Land(PoolEffect::CreateExp, orb.get());
            if (engine::Animation* pulse = uiExpAnimation.get()) {
                pulse->Rewind();
                pulse->Play();
            }
        },
        true));
}

engine::Routine PlantUpgrading::LerpRectTransform(engine::Ref<engine::GameObject> go,
                                                  glm::vec2 start,
                                                  engine::Ref<engine::RectTransform> money,
                                                  float duration, float delay,
                                                  Action finishCallback, bool audio) {
    const glm::vec2 target = money ? CanvasPointOf(money->transform()) : start;
    if (!go)
        co_return;
    if (auto* sound = go->GetComponent<SoundHandler>())
        sound->SetEnabled(audio);
    if (auto* rect = go->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(start);
    co_await engine::WaitSeconds{delay};
    co_await FlyToCounter(go, start, target, duration, FlightPath::Straight,
                          std::move(finishCallback));
}

engine::Routine PlantUpgrading::CreateThenLerpRectTransform(
    engine::TemplateRef go, engine::Transform* parent, glm::vec2 start,
    engine::Ref<engine::RectTransform> money, float duration, float delay, Action finishCallback,
    bool audio) {
    if (!go)
        co_return;
    engine::GameObject& copy = go->Instantiate(parent);
    copy.SetActive(true);
    engine::Ref<engine::GameObject> ref(&copy);
    co_await LerpRectTransform(ref, start, std::move(money), duration, delay, {}, audio);
    if (engine::GameObject* c = ref.get())
        c->world().Destroy(*c);
    if (uiMoneyParticle)
        uiMoneyParticle->Play();
    if (finishCallback)
        finishCallback();
}

}  // namespace game
