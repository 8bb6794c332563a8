/*
 * Sets up the single hub through which the rest of the game reaches its managers and the game
 * state. Creation finds the managers on the hub's own object, loads the database, checks the level
 * table, and only then loads the saved game and reports the launch. The first hub created stays; a
 * later one removes itself and must not touch the shared instance. The state belongs to the hub
 * and is replaced on each load.
 */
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

// Stops with a fatal error that names the manager, so a badly built object fails at start-up and
// not at some later use of a null pointer.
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
// Defaulted here, where GameState is a complete type, because deleting the owned state requires
// that.
GameManager::~GameManager() = default;

GameManager* GameManager::Instance() {
    return g_instance.get();
}

void GameManager::OnCreate() {
    if (!g_instance) {
        g_instance = this;
    } else if (g_instance.get() != this) {
        gameObject().world().Destroy(gameObject());
        // Without this return the duplicate would go on to load a second state and report a second
        // launch.
        return;
    }
    FindManagers();
    _databaseManager->Load();
    // The islands are authored with the world, built before this step: the level table must
    // open each of them and no other.
    UserLevelDatabase::CheckOpensIslands(static_cast<int>(_levelManager->GetIslandBlocks().size()));
    LoadGameState();
    // Comes after LoadGameState() because the event carries values from the state and is dropped
    // when there is none.
    _gameAnalyticsManager->GameLaunch();
    _mainCamera = engine::Camera::main();
}

void GameManager::OnFirstEnable() {
    // A duplicate that is still enabled before it goes must not report a second game start.
    if (g_instance.get() != this)
        return;
    _gameAnalyticsManager->GameStart();
}

void GameManager::OnDestroy() {
    // A duplicate's destruction must leave the real hub registered.
    if (g_instance.get() == this)
        g_instance.reset();
}

// Has to run before anything else uses a manager. The types are written with game:: because the
// hub has accessors of the same names, which would hide them.
void GameManager::FindManagers() {
    engine::GameObject& go = gameObject();
    _plantSpawnManager = Require<game::PlantSpawnManager>(go, "PlantSpawnManager");
    _menuManager = Require<game::MenuManager>(go, "MenuManager");
    _plantManager = Require<game::PlantManager>(go, "PlantManager");
    _saveManager = Require<game::SaveManager>(go, "SaveManager");
    _levelManager = Require<game::LevelManager>(go, "LevelManager");
    _gameSoundManager = Require<game::GameSoundManager>(go, "GameSoundManager");
    _gameHapticManager = Require<game::GameHapticManager>(go, "GameHapticManager");
    _gameAnalyticsManager = Require<game::GameAnalyticsManager>(go, "GameAnalyticsManager");
    _gameAdsManager = Require<game::GameAdsManager>(go, "GameAdsManager");
    _gameTutorialManager = Require<game::GameTutorialManager>(go, "GameTutorialManager");
    _databaseManager = Require<game::DatabaseManager>(go, "DatabaseManager");
}

// Throws when no state is loaded, so callers that may run early have to ask HasGameState() first.
game::GameState& GameManager::GameState() const {
    if (!_gameState)
        throw engine::EngineError("GameManager: no game state is loaded");
    return *_gameState;
}

// The state is stored before the two follow-up calls, so GameState() already returns the new one
// while they run.
void GameManager::LoadGameState() {
    _gameState = std::make_unique<game::GameState>(_saveManager->LoadGame());
    _saveManager->UpdateComponentDependence();
    _saveManager->LoadPlants();
}

bool GameManager::IsButtonPressed() const {
    return ColliderHandler::IsButtonPressed(_menuManager->UIRaycaster());
}

// The state is reset before the plants. If none is loaded, the first line throws and the plants
// stay untouched.
void GameManager::Reset() {
    GameState().Reset();
    _plantManager->Reset();
}

// Managers not found yet are skipped instead of being reported, so this gives a full answer only
// after FindManagers().
void GameManager::ForEachAuthoredRef(const ManagerRefVisitor& visit) const {
    // Binds a manager's name to the visitor so that each manager reports just its field names. The
    // inner function refers to `visit`, so it must not be kept beyond this call.
    auto of = [&visit](std::string_view manager) {
        return
            [&visit, manager](std::string_view field, bool bound) { visit(manager, field, bound); };
    };
    visit("GameManager", "scrollCamera", static_cast<bool>(_scrollCamera));
    if (_menuManager != nullptr)
        _menuManager->ForEachAuthoredRef(of("MenuManager"));
    if (_levelManager != nullptr)
        _levelManager->ForEachAuthoredRef(of("LevelManager"));
    if (_gameAdsManager != nullptr)
        _gameAdsManager->ForEachAuthoredRef(of("GameAdsManager"));
    if (_gameTutorialManager != nullptr)
        _gameTutorialManager->ForEachAuthoredRef(of("GameTutorialManager"));
    if (const game::PlantManager* plants = PlantManager())
        plants->ForEachAuthoredRef(of("PlantManager"));
    // The upgrading panel is reached through the menu manager, yet its fields are reported under
    // its own name. An unbound panel is skipped here.
    if (const game::MenuManager* menus = MenuManager(); menus && menus->plantUpgrading)
        menus->plantUpgrading->ForEachAuthoredRef(of("PlantUpgrading"));
}

// Only sets the flag in the loaded state; it neither saves the game nor calls the tutorial
// manager.
void GameManager::SkipTutorial() {
    GameState().TutorialViewed = true;
}

}  // namespace game
