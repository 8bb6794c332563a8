#pragma once
// What the parts of the game level's builder share while the level is built: the hub and its
// managers, the camera rig, the main canvas and the islands. Each area of content fills its
// part through a Build... function that receives this.

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"

namespace game {
class GameManager;
class PlantManager;
class LevelManager;
class MenuManager;
class GameTutorialManager;
class GameAdsManager;
class GameSoundManager;
}  // namespace game

namespace content {

struct GameLevelContext {
    engine::World& world;
    engine::GameObject& hubObject;
    game::GameManager& hub;
    game::PlantManager& plants;
    game::LevelManager& levels;
    game::MenuManager& menus;
    game::GameTutorialManager& tutorial;
    game::GameAdsManager& ads;
    game::GameSoundManager& sound;
    engine::GameObject& scrollCamera;  // the island camera rig
    engine::Camera& mainCamera;
    engine::Canvas& canvas;           // the main screen-space canvas
    engine::GameObject& islandsRoot;  // parent of the islands' ground objects
    // Built by one part for the parts after it; empty until built.
    engine::Ref<engine::GameObject> headMenu{};    // the head-up strip (upgrade screen)
    engine::Ref<engine::GameObject> popupsRoot{};  // parent of the popups (menus)
    engine::Ref<engine::GameObject> shopCard{};    // the shop's card (menus)
};

}  // namespace content
