/*
 * Turns an authored plant asset into a live plant registered with PlantManager. The longer
 * overload does the building from an explicit level and model range. The shorter one calls it with
 * the asset's starting level and range 0, then assigns the map, records the plant in the game
 * state and may advance the tutorial.
 */
#include "game/plants/PlantSpawnManager.h"

#include <string>

#include "engine/core/Errors.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/PlantDatabase.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"

namespace game {

Plant& PlantSpawnManager::SpawnPlant(const PlantSORef& plantSO, engine::Transform& parent,
                                     glm::vec3 position, int level, int levelRange, bool borned) {
    if (!plantSO)
        throw engine::EngineError("SpawnPlant: no plant asset");
    const auto& prefabs = plantSO->plantsPrefab;
    // The bound is checked before indexing: with five prefabs, ranges 0 to 4 pass, and an empty
    // slot is refused too.
    if (levelRange < 0 || static_cast<size_t>(levelRange) >= prefabs.size() || !prefabs[levelRange])
        throw engine::EngineError("Plant asset " + std::to_string(plantSO->id) +
                                  " has no model for range " + std::to_string(levelRange));
    // Look the figures up before building, so a bad kind or level leaves no stray object.
    PlantDataset dataset = PlantDatabase::GetPlantDataset(plantSO->id);
    PlantLevel row = dataset.GetPlantLevel(level);

    engine::GameObject& go = prefabs[static_cast<size_t>(levelRange)]->Instantiate(&parent);
    go.transform().SetLocalPosition(position);
    auto plant = std::make_unique<Plant>(plantSO->id, &go, level, plantSO->focusPosition,
                                         dataset.GetPlantInfo(), row);
    for (const auto& prefab : prefabs)
        plant->AddPlantPrefabLevel(prefab);
    plant->SetReady(true);
    // Taken before the move empties `plant`; moving the pointer does not move the object, so the
    // reference still fits.
    Plant& ref = *plant;
    GameManager::Instance()->PlantManager()->AddPlant(std::move(plant), borned);
    return ref;
}

Plant& PlantSpawnManager::SpawnPlant(const PlantSORef& plantSO, engine::Transform& parent,
                                     glm::vec3 position, bool borned) {
    if (!plantSO)
        throw engine::EngineError("SpawnPlant: no plant asset");
    Plant& plant = SpawnPlant(plantSO, parent, position, plantSO->currentLevel, 0, borned);
    GameManager* hub = GameManager::Instance();
    // The other overload does not set the map, so it is assigned here before UpdatePlant receives
    // the plant.
    plant.SetMap(hub->LevelManager()->GetMapIDByInstanceID(parent.gameObject().GetInstanceID()));
    hub->GameState().UpdatePlant(plant);
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    if (tutorial && tutorial->IsStage(GameTutorialManager::States::Map07))
        tutorial->IncreaseState();
    return plant;
}

}  // namespace game
