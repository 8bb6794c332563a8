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
    engine::GameObject* ScrollCamera() const { return scrollCamera_.get(); }
    void SetScrollCamera(engine::GameObject* rig) { scrollCamera_ = rig; }
    engine::Camera* MainCamera() const { return mainCamera_.get(); }
    void SetMainCamera(engine::Camera* camera) { mainCamera_ = camera; }

    game::PlantSpawnManager* PlantSpawnManager() const { return plantSpawnManager_; }
    game::MenuManager* MenuManager() const { return menuManager_; }
    game::PlantManager* PlantManager() const { return plantManager_; }
    game::SaveManager* SaveManager() const { return saveManager_; }
    game::LevelManager* LevelManager() const { return levelManager_; }
    game::GameSoundManager* GameSoundManager() const { return gameSoundManager_; }
    game::GameHapticManager* GameHapticManager() const { return gameHapticManager_; }
    game::GameAnalyticsManager* GameAnalyticsManager() const { return gameAnalyticsManager_; }
    game::GameAdsManager* GameAdsManager() const { return gameAdsManager_; }
    game::GameTutorialManager* GameTutorialManager() const { return gameTutorialManager_; }
    game::DatabaseManager* DatabaseManager() const { return databaseManager_; }
    // Throws when no state is loaded yet (the start-up failed before it).
    game::GameState& GameState() const;
    bool HasGameState() const { return gameState_ != nullptr; }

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

    engine::Ref<engine::GameObject> scrollCamera_;
    engine::Ref<engine::Camera> mainCamera_;
    // Managers live on the hub's own object, so they live exactly as long as the hub.
    game::PlantSpawnManager* plantSpawnManager_ = nullptr;
    game::MenuManager* menuManager_ = nullptr;
    game::PlantManager* plantManager_ = nullptr;
    game::SaveManager* saveManager_ = nullptr;
    game::LevelManager* levelManager_ = nullptr;
    game::GameSoundManager* gameSoundManager_ = nullptr;
    game::GameHapticManager* gameHapticManager_ = nullptr;
    game::GameAnalyticsManager* gameAnalyticsManager_ = nullptr;
    game::GameAdsManager* gameAdsManager_ = nullptr;
    game::GameTutorialManager* gameTutorialManager_ = nullptr;
    game::DatabaseManager* databaseManager_ = nullptr;
    std::unique_ptr<game::GameState> gameState_;
};

}  // namespace game
