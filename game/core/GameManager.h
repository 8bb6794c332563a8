#pragma once
// The hub: one component on the game's main object. Every manager is a component on the same
// object; the hub finds them, runs the start-up and is the one way every part of the game
// reaches the game state and the other managers.

#include <memory>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/AuthoredRefs.h"

namespace game {

class PlantSpawnManager;
class MenuManager;
class PlantManager;
class SaveManager;
class LevelManager;
class GameSoundManager;
class GameHapticManager;
class GameAnalyticsManager;
class GameAdsManager;
class GameTutorialManager;
class DatabaseManager;
struct GameState;

class GameManager : public engine::Component {
  public:
    GameManager();
    ~GameManager() override;

    // The single hub, or nullptr before the first hub is created (or after it is destroyed).
    static GameManager* Instance();

    // Earliest of all components: the others find the hub started.
    int ExecutionOrder() const override { return -1000; }

    void OnCreate() override;
    void OnFirstEnable() override;
    void OnDestroy() override;

    // The island camera rig (authored).
    engine::GameObject* ScrollCamera() const { return _scrollCamera.get(); }
    void SetScrollCamera(engine::GameObject* rig) { _scrollCamera = rig; }
    engine::Camera* MainCamera() const { return _mainCamera.get(); }
    void SetMainCamera(engine::Camera* camera) { _mainCamera = camera; }

    game::PlantSpawnManager* PlantSpawnManager() const { return _plantSpawnManager; }
    game::MenuManager* MenuManager() const { return _menuManager; }
    game::PlantManager* PlantManager() const { return _plantManager; }
    game::SaveManager* SaveManager() const { return _saveManager; }
    game::LevelManager* LevelManager() const { return _levelManager; }
    game::GameSoundManager* GameSoundManager() const { return _gameSoundManager; }
    game::GameHapticManager* GameHapticManager() const { return _gameHapticManager; }
    game::GameAnalyticsManager* GameAnalyticsManager() const { return _gameAnalyticsManager; }
    game::GameAdsManager* GameAdsManager() const { return _gameAdsManager; }
    game::GameTutorialManager* GameTutorialManager() const { return _gameTutorialManager; }
    game::DatabaseManager* DatabaseManager() const { return _databaseManager; }
    // Throws when no state is loaded yet (the start-up failed before it).
    game::GameState& GameState() const;
    bool HasGameState() const { return _gameState != nullptr; }

    void LoadGameState();
    // True while the pointer is over an interface element.
    bool IsButtonPressed() const;
    // A new game with the settings kept; every plant object destroyed.
    void Reset();
    void SkipTutorial();

    // The authored references of the hub (its camera rig) and of every manager that has any
    // (menus, levels, ads, tutorial), each with whether the content bound it. A manager found
    // missing is skipped.
    void ForEachAuthoredRef(const ManagerRefVisitor& visit) const;

  private:
    void FindManagers();

    engine::Ref<engine::GameObject> _scrollCamera;
    engine::Ref<engine::Camera> _mainCamera;
    // Managers live on the hub's own object, so they live exactly as long as the hub.
    game::PlantSpawnManager* _plantSpawnManager = nullptr;
    game::MenuManager* _menuManager = nullptr;
    game::PlantManager* _plantManager = nullptr;
    game::SaveManager* _saveManager = nullptr;
    game::LevelManager* _levelManager = nullptr;
    game::GameSoundManager* _gameSoundManager = nullptr;
    game::GameHapticManager* _gameHapticManager = nullptr;
    game::GameAnalyticsManager* _gameAnalyticsManager = nullptr;
    game::GameAdsManager* _gameAdsManager = nullptr;
    game::GameTutorialManager* _gameTutorialManager = nullptr;
    game::DatabaseManager* _databaseManager = nullptr;
    std::unique_ptr<game::GameState> _gameState;
};

}  // namespace game
