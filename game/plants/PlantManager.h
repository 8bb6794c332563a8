#pragma once
// The registry of every placed plant on every island, their income tick, and the plant assets
// in shop order. The island view's pointer input lives here too: taps select plants or choose a
// build cell, a held press picks a plant up and drags it over the ground, and a selected plant
// gets the tree-view camera.
//
// Sections: registry and income tick (PlantManager.cpp); map input (PlantManagerInput.cpp);
// placement (PlantManagerPlacement.cpp, on a BuildGrid); selection and the tree view
// (PlantManagerSelection.cpp); the sale's farewell (forwarded to SellEffect).

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AuthoredRefs.h"
#include "game/economy/Income.h"
#include "game/plants/BuildGrid.h"
#include "game/plants/Plant.h"
#include "game/plants/PlantSO.h"
#include "game/plants/SellEffect.h"
#include "game/world/ProductionTile.h"

namespace game {

// A pending build cell: where the next bought plant goes. `ground` is the island ground the
// plant will be a child of, `localPosition` the snapped cell in its frame.
struct PlantBuilding {
    engine::Ref<engine::GameObject> ground;
    glm::vec3 localPosition{0.0f};
};

class PlantManager : public engine::Component {
  public:
    void OnFirstEnable() override;
    void OnFrame() override;
    // Moves the held plant with the pointer.
    void OnPhysicsStep() override;

    // Authored content.
    std::vector<PlantSORef> plantDatabase;
    int groundLayer = 0;
    int plantLayer = 1 << 8;
    engine::TemplateRef productionTile;  // carries a ProductionTile and a trigger collider
    float holdTime = 0.5f;               // a press this long on a plant picks it up
    float clickDelay = 0.15f;            // a press released sooner is a tap
    float realTileSize = 3.0f;
    engine::MaterialRef plantMaterialSelected;  // shown on a held plant; alpha tells the fit
    engine::TemplateRef vfxPlantBuild;
    engine::TemplateRef vfxPlantPick;
    engine::TemplateRef treeViewMini;            // a virtual camera and two Popup markers
    engine::Ref<engine::GameObject> treeViewAI;  // shown while no plant is selected
    float treeViewCameraFOV = 60.0f;
    engine::TemplateRef sellPlantMoney;  // one coin of the sell effect (an interface element)
    engine::TemplateRef sellPlantEffect;
    engine::Ref<engine::RectTransform> moneyAnchor;
    engine::Ref<engine::Canvas> mainUICanvas;
    engine::Ref<engine::Animation> vfxPlantMPS;

    // ---- Registry ----

    // Registers a plant; `borned` for one just bought in the shop.
    void AddPlant(std::unique_ptr<Plant> plant, bool borned);
    // Puts `go` on the plant layer with a tile-sized box collider.
    void UpdatePlantInformation(engine::GameObject& go) const;
    Plant* GetPlantByInstanceID(int id) const;
    bool RemovePlantByInstanceID(int id);
    const std::vector<std::unique_ptr<Plant>>& GetPlants() const { return _plants; }
    const std::vector<PlantSORef>& PlantSODatabase() const { return plantDatabase; }
    // The asset with that kind id, else the first asset; throws when there are none.
    PlantSORef GetPlantSOByID(int id) const;
    // The asset with that kind id, or nullptr.
    PlantSORef FindPlantSO(int id) const;
    // Sum of every plant's income per second, doubled in happy time.
    int32_t GetTotalMoneyPerSecond() const;
    // Destroys every plant's object and empties the registry.
    void Reset();
    // The required authored references, for the check after the level loads.
    void ForEachAuthoredRef(const AuthoredRefVisitor& visit) const;

    // ---- Placement ----

    // The per-frame pointer logic: taps, holds and drops.
    void InputUpdate();
    // Over the interface, in a battle, while panning or pinching.
    bool IgnoreInput() const;
    // The held plant may be dropped: pointer not over a button, no tile overlapping a plant.
    bool CanPlaceBuilding() const;
    // Tints the held plant: see-through when it does not fit.
    void PlantCollider(bool isCollider);
    void PlantPick(glm::vec3 position, engine::GameObject& go);
    void PlantBuild();
    void PlantSelected(engine::GameObject& plant);
    void PlantDeselected(engine::GameObject& plant);
    // The registered plant being held, or nullptr.
    Plant* GetPlantSelected() const;
    engine::GameObject* HeldPlant() const { return _plantSelected.get(); }
    // One trigger tile under the collider's ground rectangle, in a "PlacementGrid" child of
    // `parentTransform`; nothing while a grid exists.
    void FillRectWithTiles(const engine::Collider& col, engine::Transform* parentTransform);
    void ClearGrid() { _grid.ClearGrid(); }
    engine::GameObject* PlacementGrid() const { return _grid.Root(); }
    const std::vector<engine::Ref<ProductionTile>>& ActiveTiles() const { return _grid.Tiles(); }

    // A point in a ground's frame snapped to the build grid: x and z to whole cells (halves to
    // the even cell), y to 0.
    static glm::vec3 SnapToGrid(glm::vec3 local, float tileSize) {
        return BuildGrid::SnapToGrid(local, tileSize);
    }

    // The pending build cell for the shop: empty until a tap on ground, cleared after a purchase.
    const std::optional<PlantBuilding>& GetPlantBuilding() const { return _plantBuilding; }
    void SetPendingBuild(std::optional<PlantBuilding> building) {
        _plantBuilding = std::move(building);
    }
    // The shop calls this after a purchase.
    void PlantBuildFinished() { _plantBuilding.reset(); }

    engine::GameObject* BuildEffect() const { return _vfxPlantBuild.get(); }
    engine::GameObject* PickEffect() const { return _vfxPlantPick.get(); }

    // ---- Selection ----

    // Opens the plant's upgrade screen and moves the tree-view camera to it; a tutorial
    // selection puts the main camera there at once.
    void PlantCameraSelected(engine::GameObject& go, bool isTutorial);
    // Back to the island view from an upgrade screen, with the farewell effect when selling.
    void PlantCameraDeselected(glm::vec3 plantPosition, bool isSelling, Plant* plant);
    void AddSellPlantEffect(glm::vec3 plantPosition, Plant& plant) {
        _sellEffect.AddSellPlantEffect(plantPosition, plant);
    }
    // Anchors at the selected plant: the first and second Popup markers of the tree view (the
    // first marker of treeViewAI before any selection); nullptr when there is none.
    engine::Transform* GetTreeViewMini() const;
    engine::Transform* GetTreeViewMiniPopup() const;
    engine::GameObject* TreeView() const { return _treeViewMini.get(); }

    // While set, the map behaves as if an upgrade screen were open.
    void PlantUpgradingSelected(bool selected) { _plantUpgradingSelected = selected; }
    bool IsPlantUpgradingSelected() const { return _plantUpgradingSelected; }

    // The sell effect's routines, one coin's and the sold plant's: see SellEffect.
    engine::Routine CreateThenLerpRectTransform(engine::TemplateRef go, glm::vec3 worldAnchor,
                                                glm::vec2 burst,
                                                engine::Ref<engine::RectTransform> money,
                                                float duration, float delay) {
        return _sellEffect.CreateThenLerpRectTransform(std::move(go), worldAnchor, burst,
                                                       std::move(money), duration, delay);
    }
    engine::Routine LerpRectTransform(engine::Ref<engine::GameObject> go, float duration,
                                      float delay = 0.0f) {
        return _sellEffect.LerpRectTransform(std::move(go), duration, delay);
    }

  private:
    bool UpgradeScreenOpen() const;
    bool RaycastPlant();
    bool RaycastGround();
    void ChooseBuildCell();
    // The layer index of the plant layer mask.
    int PlantLayerIndex() const;

    std::vector<std::unique_ptr<Plant>> _plants;
    engine::Ref<engine::GameObject> _plantSelected;
    engine::RaycastHit _hit;
    // Game time of a press on the map; 0: none. Its length is the input's own.
    float _startTime = 0.0f;
    glm::vec3 _lastPlantPosition{0.0f};
    engine::MaterialRef _plantMaterial;
    BuildGrid _grid;
    SellEffect _sellEffect{*this};
    engine::Ref<engine::GameObject> _vfxPlantBuild;
    engine::Ref<engine::GameObject> _vfxPlantPick;
    engine::Ref<engine::PanZoom> _panZoom;
    engine::Ref<engine::GameObject> _treeViewMini;
    std::optional<PlantBuilding> _plantBuilding;
    bool _plantUpgradingSelected = false;
    // The plants' income per second as this frame's tick summed it; frame -1: none.
    economy::IncomeTotal _tickIncome;
    long long _tickIncomeFrame = -1;
};

}  // namespace game
