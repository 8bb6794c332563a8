// Selection: a tapped plant opens its upgrade screen with the tree-view camera on it, and
// leaving the screen brings the island view back (with the sale's farewell after a sale).

#include "game/plants/PlantManager.h"

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/rig/VirtualCamera.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/world/Popup.h"

namespace game {

namespace {

GameManager& Hub() {
    return *GameManager::Instance();
}

engine::VirtualCamera* VirtualCameraIn(engine::GameObject* go) {
    return go ? go->GetComponentInChildren<engine::VirtualCamera>(true) : nullptr;
}

int ScrollCameraPriority() {
    engine::VirtualCamera* island = VirtualCameraIn(Hub().ScrollCamera());
    return island ? island->priority() : 0;
}

engine::Transform* PopupMarker(engine::GameObject* root, size_t index) {
    if (root == nullptr)
        return nullptr;
    std::vector<Popup*> markers;
    root->GetComponentsInChildren(markers, true);
    return index < markers.size() ? &markers[index]->transform() : nullptr;
}

}  // namespace

// ---- Selection ----

void PlantManager::PlantCameraSelected(engine::GameObject& go, bool isTutorial) {
    if (Plant* plant = GetPlantByInstanceID(go.GetInstanceID()))
        Hub().MenuManager()->DisplayPlantUpgrading(*plant);
    engine::Transform* island = go.transform().parent();
    if (!_treeViewMini) {
        if (treeViewMini)
            _treeViewMini = &treeViewMini->Instantiate(island);
    } else {
        _treeViewMini->transform().SetParent(island, false);
        _treeViewMini->SetActive(true);
    }
    engine::GameObject* view = _treeViewMini.get();
    engine::VirtualCamera* close = VirtualCameraIn(view);
    if (close)
        close->SetPriority(ScrollCameraPriority() + 1);
    if (view)
        view->transform().SetLocalPosition(go.transform().localPosition());
    if (engine::GameObject* ai = treeViewAI.get())
        ai->SetActive(false);
    if (isTutorial && close) {
        if (engine::Camera* cam = Hub().MainCamera()) {
            engine::Transform& camT = cam->transform();
            camT.SetPosition(close->transform().position());
            // The rig's own turn, as authored, whatever the island under it.
            const glm::quat parentTurn =
                island ? island->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            camT.SetRotation(glm::inverse(parentTurn) * close->transform().rotation());
            cam->fieldOfView = treeViewCameraFOV;
        }
    }
    _plantUpgradingSelected = true;
}

void PlantManager::PlantCameraDeselected(glm::vec3 plantPosition, bool isSelling, Plant* plant) {
    engine::GameObject* go = plant ? plant->GO() : nullptr;
    if (isSelling && go) {
        if (auto* col = go->GetComponentInChildren<engine::Collider>(true))
            FillRectWithTiles(*col, &go->transform());
        // The sold plant can no longer be hit or block a placement.
        std::vector<engine::Collider*> colliders;
        go->GetComponentsInChildren(colliders, true);
        for (engine::Collider* c : colliders) {
            c->SetEnabled(false);
            go->world().Destroy(*c);
        }
    }
    Hub().MenuManager()->DisplayMainMenu();
    if (engine::GameObject* view = _treeViewMini.get()) {
        view->SetActive(false);
        if (engine::VirtualCamera* close = VirtualCameraIn(view))
            close->SetPriority(ScrollCameraPriority() - 1);
    }
    if (engine::GameObject* ai = treeViewAI.get())
        ai->SetActive(true);
    _plantUpgradingSelected = false;
    if (isSelling) {
        if (plant)
            AddSellPlantEffect(plantPosition, *plant);
        return;
    }
    GameTutorialManager* tutorial = Hub().GameTutorialManager();
    // The battle part starts only from the script's rest state: leaving an upgrade screen in
    // the middle of the battle part (or of the first part) must not restart it.
    if (tutorial && tutorial->TutorialViewed() && !Hub().GameState().BattleTutorialViewed &&
        tutorial->IsStage(GameTutorialManager::States::Empty))
        tutorial->SwitchState(GameTutorialManager::States::Battle01);
}

engine::Transform* PlantManager::GetTreeViewMini() const {
    if (!_treeViewMini)
        return PopupMarker(treeViewAI.get(), 0);
    return PopupMarker(_treeViewMini.get(), 0);
}

engine::Transform* PlantManager::GetTreeViewMiniPopup() const {
    if (!_treeViewMini)
        return PopupMarker(treeViewAI.get(), 0);
    return PopupMarker(_treeViewMini.get(), 1);
}

}  // namespace game
