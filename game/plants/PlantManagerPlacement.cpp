// Placement: the build cell a tap chooses, and a plant picked up, dragged over the ground
// (tinted when it does not fit) and built where it is dropped, snapped to the build grid.

#include "game/plants/PlantManager.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/util/Timer.h"
#include "game/world/ColliderHandler.h"

namespace game {

namespace {

GameManager& Hub() {
    return *GameManager::Instance();
}

// Hides an effect two seconds after it starts. With `detach` it is first taken off its parent, so
// the pick-up effect does not stay a child of the plant it was shown on. The lambda holds its own
// Ref and asks it again when the timer fires, since the effect may be gone by then.
void DeactivateLater(const engine::Ref<engine::GameObject>& effect, PlantManager* owner,
                     bool detach) {
    Timer::DelayedCall(
        2.0f,
        [effect, detach] {
            engine::GameObject* e = effect.get();
            if (e == nullptr)
                return;
            if (detach)
                e->transform().SetParent(nullptr);
            e->SetActive(false);
        },
        owner, true);
}

}  // namespace

// `_hit` holds the ground hit of the tap.
void PlantManager::ChooseBuildCell() {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr || _hit.collider == nullptr)
        return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
    // A ray almost level with the ground would make the division below blow up.
    if (std::abs(ray.direction.y) < 1e-6f)
        return;
    // Solves origin.y + distance * direction.y = 0 for the plane y = 0: from height 10 with
    // direction.y -0.5 the distance is 20. Zero or less means the plane is not in front of the
    // camera, and the negated test below also turns away a NaN.
    const float distance = -ray.origin.y / ray.direction.y;
    if (!(distance > 0.0f))
        return;
    engine::GameObject& ground = _hit.collider->gameObject();
    // The cell is kept in the ground's own space, the same space as the local positions of the
    // plants parented to it.
    const glm::vec3 local = ground.transform().InverseTransformPoint(ray.GetPoint(distance));
    const glm::vec3 cell = SnapToGrid(local, realTileSize);
    // A cell a shown plant stands on is that plant's: never a shop whose purchase would put a
    // second plant there.
    for (const auto& plant : _plants) {
        engine::GameObject* go = plant->GO();
        const glm::vec3 d = go ? go->transform().localPosition() - cell : glm::vec3(0.0f);
        // The parent must match too, because plants on two islands can have equal local positions.
        // Height is ignored, and a quarter tile of slack is allowed: with a tile of 2, anything
        // closer than 0.5 counts as the same cell.
        if (go && go->activeInHierarchy() && go->transform().parent() == &ground.transform() &&
            glm::length(glm::vec2(d.x, d.z)) < 0.25f * realTileSize) {
            PlantCameraSelected(*go, false);
            return;
        }
    }
    _plantBuilding = PlantBuilding{&ground, cell};
    Hub().MenuManager()->DisplayShopMenu(true);
}

// Drags the held plant with the pointer. Over ground it follows the hit and the grid decides the
// tint; over another collider it stays at height 0 and counts as blocked; over nothing it keeps
// its last place and tint.
void PlantManager::OnPhysicsStep() {
    engine::GameObject* held = _plantSelected.get();
    if (held == nullptr)
        return;
    bool blocked;
    if (RaycastGround()) {
        held->SetActive(true);
        held->transform().SetPosition(_hit.point);
        blocked = !CanPlaceBuilding();
    } else if (ColliderHandler::RaycastFromMouse(_hit)) {
        held->transform().SetPosition({_hit.point.x, 0.0f, _hit.point.z});
        blocked = true;
    } else {
        return;
    }
    PlantCollider(blocked);
}

// Asks the tiles that PlantPick laid out, so the answer has meaning only while a plant is held. A
// pressed button also refuses, which sends a plant dropped then back to its old place.
bool PlantManager::CanPlaceBuilding() const {
    if (Hub().IsButtonPressed())
        return false;
    return !_grid.AnyTileColliding();
}

void PlantManager::PlantCollider(bool isCollider) {
    if (plantMaterialSelected)
        plantMaterialSelected->color.a = isCollider ? 0.2f : 1.0f;
}

void PlantManager::PlantPick(glm::vec3 position, engine::GameObject& go) {
    if (GameSoundManager* sound = Hub().GameSoundManager())
        sound->PlaySfxPlantPick();
    if (GameHapticManager* haptics = Hub().GameHapticManager())
        haptics->PlantPickup();
    _plantSelected = &go;
    // Kept for PlantBuild, which puts the plant back here when the drop is refused.
    _lastPlantPosition = position;
    if (engine::GameObject* vfx = _vfxPlantPick.get()) {
        vfx->transform().SetParent(&go.transform());
        vfx->transform().SetLocalPosition(glm::vec3(0.0f));
        vfx->SetActive(true);
        DeactivateLater(_vfxPlantPick, this, true);
    }
    PlantSelected(go);
    // Zero tells InputUpdate that no press is being timed, so the same hold cannot pick again.
    _startTime = 0.0f;
    if (auto* col = go.GetComponentInChildren<engine::Collider>(true))
        FillRectWithTiles(*col, &go.transform());
}

void PlantManager::PlantBuild() {
    engine::GameObject* held = _plantSelected.get();
    if (held == nullptr)
        return;
    // The ground raycast comes last so that `_hit` holds the ground used below.
    if (CanPlaceBuilding() && RaycastGround()) {
        if (GameSoundManager* sound = Hub().GameSoundManager())
            sound->PlaySfxPlantBuild();
        if (GameHapticManager* haptics = Hub().GameHapticManager())
            haptics->PlantBuildSuccess();
        engine::GameObject& ground = _hit.collider->gameObject();
        engine::Transform& t = held->transform();
        // Parent first: the snap works on the local position, which must already be relative to
        // the ground the plant was dropped on.
        t.SetParent(&ground.transform(), true);
        t.SetLocalPosition(SnapToGrid(t.localPosition(), realTileSize));
        if (Plant* plant = GetPlantSelected()) {
            // The plant may have changed islands, so its map is set before the game state is
            // updated from it.
            plant->SetMap(Hub().LevelManager()->GetMapIDByInstanceID(ground.GetInstanceID()));
            Hub().GameState().UpdatePlant(*plant);
            plant->SetReady(true);
        }
        if (engine::GameObject* vfx = _vfxPlantBuild.get()) {
            vfx->transform().SetPosition(t.position());
            vfx->SetActive(true);
            DeactivateLater(_vfxPlantBuild, this, false);
        }
    } else {
        held->transform().SetPosition(_lastPlantPosition);
    }
    ClearGrid();
    PlantDeselected(*held);
    _plantSelected = nullptr;
}

// Saves the plant's material in the single slot `_plantMaterial`, so each call needs its
// PlantDeselected before the next. A second call in between would save the selection material as
// the plant's own. Panning is off meanwhile, so a drag moves the plant and not the map.
void PlantManager::PlantSelected(engine::GameObject& plant) {
    if (engine::PanZoom* pz = _panZoom.get())
        pz->SetEnabled(false);
    if (auto* renderer = plant.GetComponentInChildren<engine::MeshRenderer>(true)) {
        _plantMaterial = renderer->material;
        renderer->material = plantMaterialSelected;
    }
}

void PlantManager::PlantDeselected(engine::GameObject& plant) {
    if (engine::PanZoom* pz = _panZoom.get())
        pz->SetEnabled(true);
    if (auto* renderer = plant.GetComponentInChildren<engine::MeshRenderer>(true))
        renderer->material = _plantMaterial;
}

Plant* PlantManager::GetPlantSelected() const {
    engine::GameObject* held = _plantSelected.get();
    return held ? GetPlantByInstanceID(held->GetInstanceID()) : nullptr;
}

void PlantManager::FillRectWithTiles(const engine::Collider& col,
                                     engine::Transform* parentTransform) {
    _grid.FillRectWithTiles(col, parentTransform, gameObject().world(), PlantLayerIndex(),
                            productionTile);
}

}  // namespace game
