#include "game/tutorial/GameTutorialManager.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/ui/MenuManager.h"
#include "game/util/Timer.h"
#include "game/util/TransformUtils.h"

namespace game {

namespace {

GameManager& Hub() {
    return *GameManager::Instance();
}

}  // namespace

const std::array<std::string, GameTutorialManager::kStateCount> GameTutorialManager::StatesString =
    {"Empty",
     "Intro",
     "PlantUpgrading01",
     "PlantUpgrading02",
     "PlantUpgrading03",
     "PlantUpgrading05",
     "PlantUpgrading06",
     "Map01",
     "Map04",
     "Map05",
     "Map06",
     "Map07",
     "Map08",
     "Battle01",
     "Battle02",
     "Battle03",
     "Battle04"};

GameTutorialManager::GameTutorialManager() {
    using S = States;
    auto& m = _stateMachine;
    m.SetStateCount(kStateCount);
    m.On(
        S::Intro, [this] { Intro_Enter(); }, {}, [this] { Intro_Exit(); });
    m.On(
        S::PlantUpgrading01, [this] { PlantUpgrading01_Enter(); }, {},
        [this] { PlantUpgrading01_Exit(); });
    m.On(
        S::PlantUpgrading02, [this] { PlantUpgrading02_Enter(); }, {},
        [this] { PlantUpgrading02_Exit(); });
    m.On(
        S::PlantUpgrading03, [this] { PlantUpgrading03_Enter(); }, {},
        [this] { PlantUpgrading03_Exit(); });
    m.On(
        S::PlantUpgrading05, [this] { PlantUpgrading05_Enter(); }, {},
        [this] { PlantUpgrading05_Exit(); });
    m.On(
        S::PlantUpgrading06, [this] { PlantUpgrading06_Enter(); }, {},
        [this] { PlantUpgrading06_Exit(); });
    m.On(
        S::Map01, [this] { Map01_Enter(); }, {}, [this] { Map01_Exit(); });
    m.On(
        S::Map04, [this] { Map04_Enter(); }, [this] { Map04_Update(); }, [this] { Map04_Exit(); });
    m.On(
        S::Map05, [this] { Map05_Enter(); }, {}, [this] { Map05_Exit(); });
    m.On(
        S::Map06, [this] { Map06_Enter(); }, {}, [this] { Map06_Exit(); });
    m.On(
        S::Map07, [this] { Map07_Enter(); }, {}, [this] { Map07_Exit(); });
    m.On(
        S::Map08, [this] { Map08_Enter(); }, [this] { Map08_Update(); }, [this] { Map08_Exit(); });
    m.On(
        S::Battle01, [this] { Battle01_Enter(); }, {}, [this] { Battle01_Exit(); });
    m.On(S::Battle02, [this] { Battle02_Enter(); });
    m.On(
        S::Battle03, [this] { Battle03_Enter(); }, {}, [this] { Battle03_Exit(); });
    m.On(
        S::Battle04, [this] { Battle04_Enter(); }, [this] { Battle04_Update(); },
        [this] { Battle04_Exit(); });
}

void GameTutorialManager::FindReferencesByName() {
    std::pair<const char*, engine::Ref<engine::GameObject>*> fields[] = {
        {"headerMoneyHide", &headerMoneyHide},
        {"headerLevelHide", &headerLevelHide},
        {"headerSettingHide", &headerSettingHide},
        {"shopHide", &shopHide},
        {"introCutscene", &introCutscene},
        {"comingSoon", &comingSoon},
        {"upgradePlantUpgradingHide", &upgradePlantUpgradingHide},
        {"backPlantUpgradingHide", &backPlantUpgradingHide},
        {"autoPlantUpgradingHide", &autoPlantUpgradingHide},
        {"levelPlantUpgradingHide", &levelPlantUpgradingHide},
        {"moneyTimePlantUpgradingHide", &moneyTimePlantUpgradingHide},
        {"sellPlantUpgradingHide", &sellPlantUpgradingHide},
        {"upgradePlantHint", &upgradePlantHint},
        {"tapPlantHint", &tapPlantHint},
        {"upgradePlantLevelHint", &upgradePlantLevelHint},
        {"backHint", &backHint},
        {"shopBuyHint", &shopBuyHint},
        {"offersHint", &offersHint},
        {"balloonHintGroup", &balloonHintGroup},
        {"balloonHint", &balloonHint},
        {"balloonSelectHint", &balloonSelectHint},
        {"upgradePlantEndHint", &upgradePlantEndHint},
        {"battleHintGroup", &battleHintGroup},
        {"battleHint", &battleHint},
        {"battleFightHint", &battleFightHint},
        {"balloonOffer", &balloonOffer},
        {"battleMap", &battleMap},
        {"plantBuildGroup", &plantBuildGroup},
        {"plantBuildHint", &plantBuildHint},
        {"battleIcon", &battleIcon},
        {"loseConversation", &loseConversation},
        {"finalConversation", &finalConversation},
    };
    engine::World& world = gameObject().world();
    for (auto& [name, ref] : fields)
        if (!*ref)
            *ref = world.Find(name, true);
}

// ---- Start and frame ----

void GameTutorialManager::OnFirstEnable() {
    // Objects made by other components' creation steps are there by now.
    FindReferencesByName();
    _stateMachine.Initialize(States::Empty);
    GameManager& hub = Hub();
    if (hub.GameState().TutorialViewed) {
        hub.MenuManager()->DisplayMainMenu();
        hub.GameSoundManager()->PlayBackgroundMusic();
        return;
    }
    // An interrupted first part always starts over.
    hub.Reset();
    SwitchState(States::Intro);
    hub.PlantManager()->PlantUpgradingSelected(true);
}

void GameTutorialManager::OnFrame() {
    _stateMachine.Update();
}

// ---- Changes and queries ----

void GameTutorialManager::SwitchState(States state) {
    ChangeState(state);
    SendEvent(static_cast<int>(state));
}

void GameTutorialManager::IncreaseState() {
    const int next = static_cast<int>(State()) + 1;
    // Past the last state there is nothing to move to.
    if (next >= kStateCount)
        return;
    ChangeState(static_cast<States>(next));
    SendEvent(next);
}

void GameTutorialManager::SendEvent(int id) {
    if (id < 0 || id >= kStateCount)
        return;
    Hub().GameAnalyticsManager()->LogEvent(StatesString[id]);
}

void GameTutorialManager::SendExitEvent() {
    Hub().GameAnalyticsManager()->LogEvent(StatesString[static_cast<int>(State())] + "_exit");
}

GameTutorialManager::States GameTutorialManager::CurrentStage() const {
    return TutorialViewed() ? States::Empty : State();
}

bool GameTutorialManager::TutorialViewed() const {
    return Hub().GameState().TutorialViewed;
}

bool GameTutorialManager::ShouldUpdatePlantLevel() const {
    return TutorialViewed() || static_cast<int>(State()) > 2;
}

// ---- Hooks of other parts ----

void GameTutorialManager::IntroCutsceneFinished() {
    Remove(introCutscene);
    // Left unsettled by the script: a sequence that ends after the script has left Intro
    // (moved on by other means) must not push it one state further.
    if (IsStage(States::Intro))
        IncreaseState();
}

void GameTutorialManager::BattleFightingFinished() {
    Remove(battleFightHint);
    Hub().GameState().BattleTutorialViewed = true;
}

void GameTutorialManager::TutorialFinishedWithoutBattle() {
    Hub().GameState().TutorialViewed = true;
    for (auto* go : {&battleMap, &headerSettingHide, &sellPlantUpgradingHide,
                     &autoPlantUpgradingHide, &shopHide, &comingSoon})
        Show(*go);
    SwitchState(States::Empty);
}

void GameTutorialManager::TutorialFinished() {
    Hub().GameState().BattleTutorialViewed = true;
    SwitchState(States::Empty);
}

void GameTutorialManager::TutorialUpgradingScreen() {
    Hub().GameAnalyticsManager()->LogEvent("UpgradeScreenTurorial");
}

void GameTutorialManager::TutorialUpgradingScreenBack() {
    Hub().GameAnalyticsManager()->LogEvent("UpgradeScreenTurorial_exit");
}

void GameTutorialManager::TutorialFinishedEvent() {
    Hub().GameAnalyticsManager()->LogEvent("TutorialFinished");
}

// ---- Helpers ----

void GameTutorialManager::Show(const engine::Ref<engine::GameObject>& go, bool active) {
    engine::GameObject* o = go.get();
    if (o != nullptr && !o->destroying())
        o->SetActive(active);
}

void GameTutorialManager::Remove(engine::Ref<engine::GameObject>& go) {
    if (engine::GameObject* o = go.get(); o != nullptr && !o->destroying())
        o->world().Destroy(*o);
}

void GameTutorialManager::PlaceOver(const engine::Ref<engine::GameObject>& hint,
                                    glm::vec3 world) const {
    engine::GameObject* h = hint.get();
    engine::Canvas* canvas = mainUICanvas.get();
    engine::Camera* camera = Hub().MainCamera();
    if (h == nullptr || canvas == nullptr || camera == nullptr)
        return;
    auto* rect = h->GetComponent<engine::RectTransform>();
    if (rect == nullptr)
        return;
    const glm::vec3 p = engine::ui::WorldToCanvasPosition(*canvas, world, camera);
    rect->SetAnchoredPosition({p.x, p.y});
}

void GameTutorialManager::After(float delay, std::function<void()> action, bool forced) {
    Timer::DelayedCall(delay, std::move(action), this, forced);
}

// ---- The first part ----

void GameTutorialManager::Intro_Enter() {
    Hub().MenuManager()->CloseCurrentMenu();
    for (auto* go : {&headerMoneyHide, &headerLevelHide, &headerSettingHide, &comingSoon,
                     &backPlantUpgradingHide, &autoPlantUpgradingHide, &levelPlantUpgradingHide,
                     &moneyTimePlantUpgradingHide, &upgradePlantUpgradingHide,
                     &sellPlantUpgradingHide, &battleMap})
        Hide(*go);
    Show(introCutscene);
}

void GameTutorialManager::Intro_Exit() {
    Hub().GameSoundManager()->PlayBackgroundMusic();
    SendExitEvent();
}

void GameTutorialManager::PlantUpgrading01_Enter() {
    GameManager& hub = Hub();
    PlantManager& plants = *hub.PlantManager();
    engine::GameObject* parent = plantParent.get();
    if (parent != nullptr && !plants.PlantSODatabase().empty()) {
        Plant& plant = hub.PlantSpawnManager()->SpawnPlant(
            plants.PlantSODatabase()[0], parent->transform(), {0.0f, 0.0f, 0.0f}, false);
        if (engine::GameObject* go = plant.GO())
            plants.PlantCameraSelected(*go, true);
    }
    After(1.0f, [this] { Show(upgradePlantUpgradingHide); });
    After(2.0f, [this] { Show(upgradePlantHint); });
}

void GameTutorialManager::PlantUpgrading01_Exit() {
    Remove(upgradePlantHint);
    SendExitEvent();
}

void GameTutorialManager::PlantUpgrading02_Enter() {
    Show(headerMoneyHide);
    Show(moneyTimePlantUpgradingHide);
}

void GameTutorialManager::PlantUpgrading02_Exit() {
    SendExitEvent();
}

void GameTutorialManager::PlantUpgrading03_Enter() {
    Show(tapPlantHint);
    if (engine::Transform* anchor = Hub().PlantManager()->GetTreeViewMiniPopup())
        PlaceOver(tapPlantHint, anchor->position());
}

void GameTutorialManager::PlantUpgrading03_Exit() {
    Remove(tapPlantHint);
    SendExitEvent();
}

void GameTutorialManager::PlantUpgrading05_Enter() {
    Show(levelPlantUpgradingHide);
    Show(headerLevelHide);
    Show(upgradePlantLevelHint);
}

void GameTutorialManager::PlantUpgrading05_Exit() {
    Remove(upgradePlantLevelHint);
    SendExitEvent();
}

void GameTutorialManager::PlantUpgrading06_Enter() {
    After(2.0f, [this] {
        Show(backPlantUpgradingHide);
        Show(backHint);
    });
}

void GameTutorialManager::PlantUpgrading06_Exit() {
    Remove(backHint);
    SendExitEvent();
}

void GameTutorialManager::Map01_Enter() {
    Hide(balloonOffer);
    Hide(shopHide);
    Hide(offersHint);
    After(
        1.0f, [this] { SwitchState(States::Map04); }, /*forced=*/true);
}

void GameTutorialManager::Map01_Exit() {
    SendExitEvent();
}

void GameTutorialManager::Map04_Enter() {
    Show(balloonOffer);
    if (engine::GameObject* balloon = balloonOffer.get())
        PlaceOver(balloonHint, balloon->transform().position());
    Show(balloonHintGroup);
    Hide(balloonHint);
    After(3.0f, [this] { Show(balloonHint); });
    // The balloon comes in although the tutorial is not viewed.
    Hub().GameAdsManager()->ChangeBalloonStatus(true, true);
}

void GameTutorialManager::Map04_Update() {
    // The balloon moves while it comes in.
    if (engine::GameObject* balloon = balloonOffer.get())
        PlaceOver(balloonHint, balloon->transform().position());
}

void GameTutorialManager::Map04_Exit() {
    Remove(balloonHintGroup);
    SendExitEvent();
}

void GameTutorialManager::Map05_Enter() {
    Show(balloonSelectHint);
}

void GameTutorialManager::Map05_Exit() {
    Remove(balloonSelectHint);
    SendExitEvent();
}

void GameTutorialManager::Map06_Enter() {
    After(5.0f, [this] {
        Show(plantBuildGroup);
        Show(plantBuildHint);
    });
}

void GameTutorialManager::Map06_Exit() {
    Remove(plantBuildGroup);
    Remove(plantBuildHint);
    SendExitEvent();
}

void GameTutorialManager::Map07_Enter() {
    After(1.0f, [this] { Show(shopBuyHint); });
}

void GameTutorialManager::Map07_Exit() {
    Remove(shopBuyHint);
    SendExitEvent();
}

void GameTutorialManager::Map08_Enter() {
    After(2.0f, [this] { Show(upgradePlantEndHint); });
}

void GameTutorialManager::Map08_Update() {
    engine::GameObject* hint = upgradePlantEndHint.get();
    if (engine::Input::GetMouseButtonUp(0) && hint != nullptr && hint->activeInHierarchy())
        TutorialFinishedWithoutBattle();
}

void GameTutorialManager::Map08_Exit() {
    Remove(upgradePlantEndHint);
    SendExitEvent();
}

// ---- The battle part ----

void GameTutorialManager::Battle01_Enter() {
    Show(battleHintGroup);
    Hide(battleHint);
    engine::GameObject* rig = Hub().ScrollCamera();
    if (rig == nullptr)
        return;
    const glm::vec3 local = rig->transform().localPosition();
    const glm::vec3 target(local.x, local.y, battleCameraZ);
    StartRoutine(TransformUtils::LerpPosition(rig->transform(), target, 1.0f, {}, [this] {
        if (engine::GameObject* icon = battleIcon.get())
            PlaceOver(battleHint, icon->transform().position());
        Show(battleHint);
        // Left unsettled by the script: a move that ends after the state was left (the
        // confirmation opened within the second) must not switch pan and zoom off for good.
        if (IsStage(States::Battle01))
            Hub().MenuManager()->CameraHandle(false);
    }));
}

void GameTutorialManager::Battle01_Exit() {
    Hub().MenuManager()->CameraHandle(true);
    Remove(battleHintGroup);
    SendExitEvent();
}

void GameTutorialManager::Battle02_Enter() {
    After(1.0f, [this] { Show(battleFightHint); });
}

void GameTutorialManager::Battle03_Enter() {
    Show(loseConversation);
}

void GameTutorialManager::Battle03_Exit() {
    Remove(loseConversation);
}

void GameTutorialManager::Battle04_Enter() {
    Hub().MenuManager()->CameraHandle(false);
    After(1.0f, [this] { Show(finalConversation); });
}

void GameTutorialManager::Battle04_Update() {
    engine::GameObject* conversation = finalConversation.get();
    if (engine::Input::GetMouseButtonUp(0) && conversation != nullptr &&
        conversation->activeInHierarchy())
        TutorialFinished();
}

void GameTutorialManager::Battle04_Exit() {
    After(0.5f, [this] {
        Remove(finalConversation);
        Hub().MenuManager()->CameraHandle(true);
    });
}

}  // namespace game
