#include "game/core/GameManager.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"
#include "game/data/DatabaseManager.h"
#include "game/data/UserLevel.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"
#include "game/world/ColliderHandler.h"

namespace game {

namespace {
// The single hub; a weak reference, so a destroyed hub reads as none.
engine::Ref<GameManager> g_instance;

template <class T>
T* Require(engine::GameObject& go, const char* name) {
    T* manager = go.GetComponent<T>();
    if (manager == nullptr)
        throw engine::FatalError(std::string("GameManager: the manager ") + name +
                                 " is missing on the hub's object");
    return manager;
}
}  // namespace

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

GameManager* GameManager::Instance() {
    return g_instance.get();
}

void GameManager::OnCreate() {
    if (!g_instance) {
        g_instance = this;
    } else if (g_instance.get() != this) {
        gameObject().world().Destroy(gameObject());
        return;
    }
    FindManagers();
    databaseManager_->Load();
    // The islands are authored with the world, built before this step: the level table must
    // open each of them and no other.
    UserLevelDatabase::CheckOpensIslands(static_cast<int>(levelManager_->GetIslandBlocks().size()));
    LoadGameState();
    gameAnalyticsManager_->GameLaunch();
    mainCamera_ = engine::Camera::main();
}

void GameManager::OnFirstEnable() {
    if (g_instance.get() != this)
        return;
    gameAnalyticsManager_->GameStart();
}

void GameManager::OnDestroy() {
    if (g_instance.get() == this)
        g_instance.reset();
}

void GameManager::FindManagers() {
    engine::GameObject& go = gameObject();
    plantSpawnManager_ = Require<game::PlantSpawnManager>(go, "PlantSpawnManager");
    menuManager_ = Require<game::MenuManager>(go, "MenuManager");
    plantManager_ = Require<game::PlantManager>(go, "PlantManager");
    saveManager_ = Require<game::SaveManager>(go, "SaveManager");
    levelManager_ = Require<game::LevelManager>(go, "LevelManager");
    gameSoundManager_ = Require<game::GameSoundManager>(go, "GameSoundManager");
    gameHapticManager_ = Require<game::GameHapticManager>(go, "GameHapticManager");
    gameAnalyticsManager_ = Require<game::GameAnalyticsManager>(go, "GameAnalyticsManager");
    gameAdsManager_ = Require<game::GameAdsManager>(go, "GameAdsManager");
    gameTutorialManager_ = Require<game::GameTutorialManager>(go, "GameTutorialManager");
    databaseManager_ = Require<game::DatabaseManager>(go, "DatabaseManager");
}

game::GameState& GameManager::GameState() const {
    if (!gameState_)
        throw engine::EngineError("GameManager: no game state is loaded");
    return *gameState_;
}

void GameManager::LoadGameState() {
    gameState_ = std::make_unique<game::GameState>(saveManager_->LoadGame());
    saveManager_->UpdateComponentDependence();
    saveManager_->LoadPlants();
}

bool GameManager::IsButtonPressed() const {
    return ColliderHandler::IsButtonPressed(menuManager_->UIRaycaster());
}

void GameManager::Reset() {
    GameState().Reset();
    plantManager_->Reset();
}

void GameManager::ForEachAuthoredRef(const ManagerRefVisitor& visit) const {
    auto of = [&visit](std::string_view manager) {
        return
            [&visit, manager](std::string_view field, bool bound) { visit(manager, field, bound); };
    };
    visit("GameManager", "scrollCamera", static_cast<bool>(scrollCamera_));
    if (menuManager_ != nullptr)
        menuManager_->ForEachAuthoredRef(of("MenuManager"));
    if (levelManager_ != nullptr)
        levelManager_->ForEachAuthoredRef(of("LevelManager"));
    if (gameAdsManager_ != nullptr)
        gameAdsManager_->ForEachAuthoredRef(of("GameAdsManager"));
    if (gameTutorialManager_ != nullptr)
        gameTutorialManager_->ForEachAuthoredRef(of("GameTutorialManager"));
    if (const game::PlantManager* plants = PlantManager())
        plants->ForEachAuthoredRef(of("PlantManager"));
    if (const game::MenuManager* menus = MenuManager(); menus && menus->plantUpgrading)
        menus->plantUpgrading->ForEachAuthoredRef(of("PlantUpgrading"));
}

void GameManager::SkipTutorial() {
    GameState().TutorialViewed = true;
}

}  // namespace game
