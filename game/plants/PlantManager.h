#pragma once
// The registry of every placed plant on every island, their income tick, and the plant assets
// in shop order. Placement and selection input live here too.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/plants/Plant.h"
#include "game/plants/PlantSO.h"

namespace game {

// A pending build cell: where the next bought plant goes.
struct PlantBuilding {
    engine::Ref<engine::GameObject> ground;
    glm::vec3 localPosition{0.0f};
};

class PlantManager : public engine::Component {
public:
    void OnFirstEnable() override;
    void OnFrame() override;

    // Authored content.
    std::vector<PlantSORef> plantDatabase;
    int plantLayer = 1 << 8;
    float realTileSize = 3.0f;
    engine::TemplateRef vfxPlantBuild;
    engine::TemplateRef vfxPlantPick;

    // Registers a plant; `borned` for one just bought in the shop.
    void AddPlant(std::unique_ptr<Plant> plant, bool borned);
    // Puts `go` on the plant layer with a tile-sized box collider.
    void UpdatePlantInformation(engine::GameObject& go) const;
    Plant* GetPlantByInstanceID(int id) const;
    bool RemovePlantByInstanceID(int id);
    const std::vector<std::unique_ptr<Plant>>& GetPlants() const { return plants; }
    const std::vector<PlantSORef>& PlantSODatabase() const { return plantDatabase; }
    // The asset with that kind id, else the first asset; throws when there are none.
    PlantSORef GetPlantSOByID(int id) const;
    // The asset with that kind id, or nullptr.
    PlantSORef FindPlantSO(int id) const;
    // Sum of every plant's income per second, doubled in happy time.
    int32_t GetTotalMoneyPerSecond() const;
    // Destroys every plant's object and empties the registry.
    void Reset();

    // Selection: while set, the map behaves as if an upgrade screen were open.
    void PlantUpgradingSelected(bool selected) { _plantUpgradingSelected = selected; }
    bool IsPlantUpgradingSelected() const { return _plantUpgradingSelected; }

    engine::GameObject* BuildEffect() const { return _vfxPlantBuild.get(); }
    const std::optional<PlantBuilding>& PendingBuild() const { return _plantBuilding; }
    void SetPendingBuild(std::optional<PlantBuilding> building) { _plantBuilding = std::move(building); }

private:
    void InputUpdate() {}

    std::vector<std::unique_ptr<Plant>> plants;
    engine::Ref<engine::GameObject> _vfxPlantBuild;
    engine::Ref<engine::GameObject> _vfxPlantPick;
    std::optional<PlantBuilding> _plantBuilding;
    bool _plantUpgradingSelected = false;
};

}  // namespace game
