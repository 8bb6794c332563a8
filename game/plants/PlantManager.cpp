#include "game/plants/PlantManager.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/economy/Income.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/CounterFlight.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"
#include "game/util/Timer.h"
#include "game/world/ColliderHandler.h"
#include "game/world/Popup.h"

namespace game {

namespace {
engine::Ref<engine::GameObject> MakeEffectCopy(const engine::TemplateRef& effect) {
    if (!effect)
        return {};
    engine::GameObject& copy = effect->Instantiate(nullptr);
    copy.SetActive(false);
    return engine::Ref<engine::GameObject>(&copy);
}

int LayerIndex(int mask) {
    if (mask <= 0)
        return 0;
    return std::bit_width(static_cast<unsigned>(mask)) - 1;
}
}  // namespace

void PlantManager::OnFirstEnable() {
    if (engine::GameObject* rig = GameManager::Instance()->ScrollCamera())
        _panZoom = rig->GetComponent<engine::PanZoom>();
    activeTiles.clear();
    _vfxPlantBuild = MakeEffectCopy(vfxPlantBuild);
    _vfxPlantPick = MakeEffectCopy(vfxPlantPick);
    _plantBuilding.reset();
}

void PlantManager::OnFrame() {
    const Plant::IncomeTick tick = Plant::CurrentTick();
    economy::IncomeTotal income;
    for (const auto& plant : plants) {
        plant->Update(tick);
        income.Add(plant->GetMoneyPerSecond());
    }
    _tickIncome = income;
    _tickIncomeFrame = engine::Time::frameCount();
    InputUpdate();
}

void PlantManager::AddPlant(std::unique_ptr<Plant> plant, bool borned) {
    Plant& p = *plant;
    plants.push_back(std::move(plant));
    _tickIncomeFrame = -1;
    if (borned) {
        if (engine::GameObject* vfx = _vfxPlantBuild.get()) {
            if (p.GO())
                vfx->transform().SetPosition(p.GO()->transform().position());
            vfx->SetActive(true);
            Timer::DelayedCall(
                2.0f,
                [effect = _vfxPlantBuild] {
                    if (engine::GameObject* e = effect.get())
                        e->SetActive(false);
                },
                this, true);
        }
        if (engine::Animation* mps = vfxPlantMPS.get(); mps && p.GO()) {
            mps->transform().SetPosition(p.GO()->transform().position());
            mps->Rewind();
            mps->Play();
        }
        if (GameManager* hub = GameManager::Instance(); hub && hub->GameAnalyticsManager())
            hub->GameAnalyticsManager()->PlantBuy(p.ID());
    }
    if (p.GO())
        UpdatePlantInformation(*p.GO());
}

namespace {

// The box, in `go`'s local space, around the tile's footprint and every mesh of the model, so
// that a tap anywhere on a grown tree (its leaves too) selects it.
void FitToModel(engine::BoxCollider& collider, engine::GameObject& go, float tileSize) {
    glm::vec3 low(-0.5f * tileSize, -0.5f, -0.5f * tileSize);
    glm::vec3 high(0.5f * tileSize, 0.5f, 0.5f * tileSize);
    const glm::mat4 toPlant = go.transform().worldToLocalMatrix();
    std::vector<engine::MeshRenderer*> renderers;
    go.GetComponentsInChildren(renderers, true);
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->mesh || r->mesh->vertices.empty())
            continue;
        const glm::mat4 toLocal = toPlant * r->transform().localToWorldMatrix();
        const glm::vec3 c = r->mesh->BoundsCenter(), h = 0.5f * r->mesh->BoundsSize();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            const glm::vec3 p = glm::vec3(toLocal * glm::vec4(c + sign * h, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    collider.center = 0.5f * (low + high);
    collider.size = high - low;
}

}  // namespace

void PlantManager::UpdatePlantInformation(engine::GameObject& go) const {
    go.set_layer(LayerIndex(plantLayer));
    auto& collider = go.AddComponent<engine::BoxCollider>();
    FitToModel(collider, go, realTileSize);
}

Plant* PlantManager::GetPlantByInstanceID(int id) const {
    for (const auto& plant : plants)
        if (plant->GetInstanceId() == id)
            return plant.get();
    return nullptr;
}

bool PlantManager::RemovePlantByInstanceID(int id) {
    auto it = std::find_if(plants.begin(), plants.end(),
                           [&](const auto& p) { return p->GetInstanceId() == id; });
    if (it == plants.end())
        return false;
    plants.erase(it);
    _tickIncomeFrame = -1;
    return true;
}

PlantSORef PlantManager::FindPlantSO(int id) const {
    for (const auto& so : plantDatabase)
        if (so && so->id == id)
            return so;
    return nullptr;
}

PlantSORef PlantManager::GetPlantSOByID(int id) const {
    if (plantDatabase.empty())
        throw engine::EngineError("PlantManager has no plant assets");
    if (PlantSORef so = FindPlantSO(id))
        return so;
    return plantDatabase.front();
}

int32_t PlantManager::GetTotalMoneyPerSecond() const {
    // Within a frame, the tick's sum holds unless the list changed since: a plant's level
    // changes only through its upgrade button, which the event system runs before the steps.
    const engine::Runtime* runtime = engine::Runtime::TryCurrent();
    const bool tickHolds =
        runtime && runtime->inFrame() && _tickIncomeFrame == engine::Time::frameCount();
    economy::IncomeTotal total = tickHolds ? _tickIncome : economy::IncomeTotal{};
    if (!tickHolds)
        for (const auto& plant : plants)
            total.Add(plant->CurrentPlantLevel().M_s);
    GameManager* hub = GameManager::Instance();
    return total.PerSecond(hub && hub->GameAdsManager() && hub->GameAdsManager()->IsHappyTime());
}

void PlantManager::Reset() {
    for (const auto& plant : plants)
        if (engine::GameObject* go = plant->GO())
            go->world().Destroy(*go);
    plants.clear();
    _tickIncomeFrame = -1;
}

// ---- Placement ----

namespace {

GameManager& Hub() {
    return *GameManager::Instance();
}

// Nearest whole number, a half going to the even neighbour (whatever the rounding mode).
float RoundHalfEven(float v) {
    const float down = std::floor(v);
    const float diff = v - down;
    if (diff < 0.5f)
        return down;
    if (diff > 0.5f)
        return down + 1.0f;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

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

glm::vec3 PlantManager::SnapToGrid(glm::vec3 local, float tile) {
    return {RoundHalfEven(local.x / tile) * tile, 0.0f, RoundHalfEven(local.z / tile) * tile};
}

bool PlantManager::RaycastPlant() {
    return ColliderHandler::RaycastFromMouse(hit, plantLayer);
}
bool PlantManager::RaycastGround() {
    return ColliderHandler::RaycastFromMouse(hit, groundLayer);
}

bool PlantManager::IgnoreInput() const {
    if (Hub().IsButtonPressed())
        return true;
    if (LevelManager* levels = Hub().LevelManager(); levels && levels->IsBattle())
        return true;
    if (engine::PanZoom* pz = _panZoom.get()) {
        if (pz->IsPanning())
            return true;
        if (pz->PinchMagnitude() != 0.0f)
            return true;
    }
    return false;
}

// An upgrade screen may also be opened without a selection (the tutorial, tools); the map must
// not act behind it then either.
bool PlantManager::UpgradeScreenOpen() const {
    if (_plantUpgradingSelected)
        return true;
    MenuManager* menus = Hub().MenuManager();
    PlantUpgrading* screen = menus ? menus->plantUpgrading.get() : nullptr;
    return screen && screen->gameObject().activeInHierarchy();
}

void PlantManager::InputUpdate() {
    if (IgnoreInput())
        return;
    const float now = engine::Time::time();
    const bool upgrading = UpgradeScreenOpen();
    GameTutorialManager* tutorial = Hub().GameTutorialManager();
    const bool balloon = tutorial && tutorial->IsTutorialBalloon();

    if (engine::Input::GetMouseButtonDown(0)) {
        if ((RaycastPlant() || RaycastGround()) && !plantSelected)
            startTime = now;
    } else if (engine::Input::GetMouseButtonUp(0) && !balloon) {
        const bool quick = startTime != 0.0f && now - startTime < clickDelay;
        if (plantSelected) {
            PlantBuild();
        } else if (RaycastPlant()) {
            if (quick && !upgrading)
                PlantCameraSelected(hit.collider->gameObject(), false);
        } else if (RaycastGround() && !upgrading && quick) {
            ChooseBuildCell();
        }
        startTime = 0.0f;
    } else if (engine::Input::GetMouseButton(0) && !upgrading && RaycastPlant() && !plantSelected &&
               startTime != 0.0f && now >= startTime + holdTime) {
        engine::GameObject& go = hit.collider->gameObject();
        PlantPick(go.transform().position(), go);
    }
}

// `hit` holds the ground hit of the tap.
void PlantManager::ChooseBuildCell() {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr || hit.collider == nullptr)
        return;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
    if (std::abs(ray.direction.y) < 1e-6f)
        return;
    const float distance = -ray.origin.y / ray.direction.y;
    if (!(distance > 0.0f))
        return;
    engine::GameObject& ground = hit.collider->gameObject();
    const glm::vec3 local = ground.transform().InverseTransformPoint(ray.GetPoint(distance));
    _plantBuilding = PlantBuilding{&ground, SnapToGrid(local, realTileSize)};
    Hub().MenuManager()->DisplayShopMenu(true);
}

void PlantManager::OnPhysicsStep() {
    engine::GameObject* held = plantSelected.get();
    if (held == nullptr)
        return;
    bool blocked;
    if (RaycastGround()) {
        held->SetActive(true);
        held->transform().SetPosition(hit.point);
        blocked = !CanPlaceBuilding();
    } else if (ColliderHandler::RaycastFromMouse(hit)) {
        held->transform().SetPosition({hit.point.x, 0.0f, hit.point.z});
        blocked = true;
    } else {
        return;
    }
    PlantCollider(blocked);
}

bool PlantManager::CanPlaceBuilding() const {
    if (Hub().IsButtonPressed())
        return false;
    for (const auto& tile : activeTiles)
        if (ProductionTile* t = tile.get(); t && t->IsColliding())
            return false;
    return true;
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
    plantSelected = &go;
    lastPlantPosition = position;
    if (engine::GameObject* vfx = _vfxPlantPick.get()) {
        vfx->transform().SetParent(&go.transform());
        vfx->transform().SetLocalPosition(glm::vec3(0.0f));
        vfx->SetActive(true);
        DeactivateLater(_vfxPlantPick, this, true);
    }
    PlantSelected(go);
    startTime = 0.0f;
    if (auto* col = go.GetComponentInChildren<engine::Collider>(true))
        FillRectWithTiles(*col, &go.transform());
}

void PlantManager::PlantBuild() {
    engine::GameObject* held = plantSelected.get();
    if (held == nullptr)
        return;
    if (CanPlaceBuilding() && RaycastGround()) {
        if (GameSoundManager* sound = Hub().GameSoundManager())
            sound->PlaySfxPlantBuild();
        if (GameHapticManager* haptics = Hub().GameHapticManager())
            haptics->PlantBuildSuccess();
        engine::GameObject& ground = hit.collider->gameObject();
        engine::Transform& t = held->transform();
        t.SetParent(&ground.transform(), true);
        t.SetLocalPosition(SnapToGrid(t.localPosition(), realTileSize));
        if (Plant* plant = GetPlantSelected()) {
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
        held->transform().SetPosition(lastPlantPosition);
    }
    ClearGrid();
    PlantDeselected(*held);
    plantSelected = nullptr;
}

void PlantManager::PlantSelected(engine::GameObject& plant) {
    if (engine::PanZoom* pz = _panZoom.get())
        pz->SetEnabled(false);
    if (auto* renderer = plant.GetComponentInChildren<engine::MeshRenderer>(true)) {
        plantMaterial = renderer->material;
        renderer->material = plantMaterialSelected;
    }
}

void PlantManager::PlantDeselected(engine::GameObject& plant) {
    if (engine::PanZoom* pz = _panZoom.get())
        pz->SetEnabled(true);
    if (auto* renderer = plant.GetComponentInChildren<engine::MeshRenderer>(true))
        renderer->material = plantMaterial;
}

Plant* PlantManager::GetPlantSelected() const {
    engine::GameObject* held = plantSelected.get();
    return held ? GetPlantByInstanceID(held->GetInstanceID()) : nullptr;
}

void PlantManager::FillRectWithTiles(const engine::Collider& col,
                                     engine::Transform* parentTransform) {
    if (activeTilesParent)
        return;
    const GroundRect rect = ColliderHandler::MakeRectOfCollider(col);
    engine::GameObject& grid = gameObject().world().CreateObject("PlacementGrid");
    grid.set_layer(LayerIndex(plantLayer));
    engine::Transform& owner = col.gameObject().transform();
    grid.transform().SetParent(parentTransform ? parentTransform : &owner.root(), true);
    // The point (0, 0.15, 0) in the collider object's unscaled frame; only its height is used.
    const glm::vec3 p =
        glm::inverse(owner.rotation()) * (glm::vec3(0.0f, 0.15f, 0.0f) - owner.position());
    grid.transform().SetPosition(p);
    if (productionTile) {
        engine::GameObject& tile = productionTile->Instantiate(nullptr);
        tile.transform().SetParent(&grid.transform(), true);
        tile.transform().SetPosition({rect.x + rect.width * 0.5f, grid.transform().position().y,
                                      rect.y + rect.height * 0.5f});
        if (auto* component = tile.GetComponent<ProductionTile>())
            activeTiles.emplace_back(component);
    }
    activeTilesParent = &grid;
}

void PlantManager::ClearGrid() {
    if (engine::GameObject* grid = activeTilesParent.get())
        grid->world().Destroy(*grid);
    activeTilesParent = nullptr;
    activeTiles.clear();
}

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

void PlantManager::AddSellPlantEffect(glm::vec3, Plant& plant) {
    engine::GameObject* go = plant.GO();
    if (go == nullptr)
        return;
    if (mainUICanvas && sellPlantMoney) {
        // Over the middle of the plant, a little above its foot.
        const glm::vec3 anchor = go->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
        const int count = plant.Level() / 5 * 5 + 5;
        for (int i = 0; i < count; ++i) {
            // A heap over the plant on a golden-angle spiral, so no two coins cover each other,
            // thrown up clear of the plant, so its going shows below them.
            const float angle = 2.3999632f * static_cast<float>(i);
            const float radius = 25.0f + 125.0f * std::sqrt((static_cast<float>(i) + 0.5f) /
                                                            static_cast<float>(count));
            const glm::vec2 burst(radius * std::cos(angle),
                                  0.6f * radius * std::sin(angle) + 190.0f);
            StartRoutine(CreateThenLerpRectTransform(
                sellPlantMoney, anchor, burst, moneyAnchor, kSellCoinFlight,
                kSellCoinWait + kSellCoinSpacing * static_cast<float>(i)));
        }
    }
    StartRoutine(LerpRectTransform(go, kSellShrinkSeconds, kSellShrinkDelay));
    if (engine::Animation* mps = vfxPlantMPS.get()) {
        mps->transform().SetPosition(go->transform().position());
        mps->Rewind();
        mps->Play();
    }
}

engine::Routine PlantManager::CreateThenLerpRectTransform(engine::TemplateRef go,
                                                          glm::vec3 worldAnchor, glm::vec2 burst,
                                                          engine::Ref<engine::RectTransform> money,
                                                          float duration, float delay) {
    engine::Ref<engine::Canvas> canvas = mainUICanvas;
    if (!canvas || !go)
        co_return;
    engine::Ref<engine::GameObject> coin = &go->Instantiate(&canvas->transform());
    coin->SetActive(true);
    engine::Ref<engine::RectTransform> rect = coin->GetComponent<engine::RectTransform>();
    if (!rect)
        co_return;
    // Where the plant stood, on screen now: the camera is on its way back to the islands.
    auto origin = [&]() -> glm::vec2 {
        return glm::vec2(
            engine::ui::WorldToCanvasPosition(*canvas, worldAnchor, Hub().MainCamera()));
    };
    auto place = [&](glm::vec2 at, float scale) {
        rect->SetAnchoredPosition(at);
        rect->transform().SetLocalScale({scale, scale, 1.0f});
    };
    constexpr float kBurst = 0.3f;
    place(origin(), 0.0f);
    // Out of the plant with a small overshoot, then hovering over its place.
    for (float t = 0.0f; t < delay; t += engine::Time::deltaTime()) {
        if (!coin || !canvas)
            co_return;
        const float p = std::fmin(t / kBurst, 1.0f);
        const float out = 1.0f - (1.0f - p) * (1.0f - p);
        const float bob = 6.0f * std::sin(6.0f * t + burst.x);
        place(origin() + burst * out + glm::vec2(0.0f, bob * p), out * (1.0f + 0.2f * (1.0f - p)));
        co_await engine::NextFrame{};
    }
    if (!coin || !canvas)
        co_return;
    const glm::vec2 from = rect->anchoredPosition();
    const glm::vec2 target = money ? CanvasPointOf(*canvas, money->transform()) : from;
    // Made before the co_await: GCC 12 destroys a capturing lambda built inside a co_await
    // expression twice, and with it the coin's reference.
    engine::Routine flight = FlyToCounter(coin, from, target, duration, FlightPath::Swoop, [coin] {
        if (engine::GameObject* c = coin.get())
            c->world().Destroy(*c);
    });
    co_await flight;
}

engine::Routine PlantManager::LerpRectTransform(engine::Ref<engine::GameObject> go, float duration,
                                                float delay) {
    engine::GameObject* g = go.get();
    if (g == nullptr)
        co_return;
    const glm::vec3 size = g->transform().localScale();
    co_await engine::WaitSeconds{delay};
    g = go.get();
    if (g == nullptr)
        co_return;
    // The puff stands on the island, where the plant was, and outlives the plant.
    if (sellPlantEffect) {
        engine::GameObject& puff = sellPlantEffect->Instantiate(g->transform().parent());
        puff.transform().SetPosition(g->transform().position() + glm::vec3(0.0f, 0.6f, 0.0f));
        engine::Ref<engine::GameObject> puffRef(&puff);
        Timer::DelayedCall(
            duration + 1.0f,
            [puffRef] {
                if (engine::GameObject* p = puffRef.get())
                    p->world().Destroy(*p);
            },
            this, true);
    }
    // A quick swell, then down to nothing, its tile with it.
    for (float t = 0.0f; t < duration; t += engine::Time::deltaTime()) {
        g = go.get();
        if (g == nullptr)
            co_return;
        const float p = t / duration;
        const float k = p < 0.25f
                            ? 1.0f + 0.15f * (p / 0.25f)
                            : 1.15f * (1.0f - (p - 0.25f) / 0.75f) * (1.0f - (p - 0.25f) / 0.75f);
        g->transform().SetLocalScale(size * k);
        co_await engine::NextFrame{};
    }
    if (engine::GameObject* last = go.get())
        last->world().Destroy(*last);
    ClearGrid();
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
