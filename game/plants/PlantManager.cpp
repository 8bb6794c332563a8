#include "game/plants/PlantManager.h"

#include <algorithm>
#include <bit>

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/util/Timer.h"

namespace game {

namespace {
engine::Ref<engine::GameObject> MakeEffectCopy(const engine::TemplateRef& effect) {
    if (!effect) return {};
    engine::GameObject& copy = effect->Instantiate(nullptr);
    copy.SetActive(false);
    return engine::Ref<engine::GameObject>(&copy);
}

int LayerIndex(int mask) {
    if (mask <= 0) return 0;
    return std::bit_width(static_cast<unsigned>(mask)) - 1;
}
}  // namespace

void PlantManager::OnFirstEnable() {
    _vfxPlantBuild = MakeEffectCopy(vfxPlantBuild);
    _vfxPlantPick = MakeEffectCopy(vfxPlantPick);
    _plantBuilding.reset();
}

void PlantManager::OnFrame() {
    for (const auto& plant : plants) plant->Update();
    InputUpdate();
}

void PlantManager::AddPlant(std::unique_ptr<Plant> plant, bool borned) {
    Plant& p = *plant;
    plants.push_back(std::move(plant));
    if (borned) {
        if (engine::GameObject* vfx = _vfxPlantBuild.get()) {
            if (p.GO()) vfx->transform().SetPosition(p.GO()->transform().position());
            vfx->SetActive(true);
            Timer::DelayedCall(
                2.0f,
                [effect = _vfxPlantBuild] {
                    if (engine::GameObject* e = effect.get()) e->SetActive(false);
                },
                this, true);
        }
        if (GameManager* hub = GameManager::Instance(); hub && hub->GameAnalyticsManager())
            hub->GameAnalyticsManager()->PlantBuy(p.ID());
    }
    if (p.GO()) UpdatePlantInformation(*p.GO());
}

void PlantManager::UpdatePlantInformation(engine::GameObject& go) const {
    go.set_layer(LayerIndex(plantLayer));
    auto& collider = go.AddComponent<engine::BoxCollider>();
    collider.size = {realTileSize, 1.0f, realTileSize};
}

Plant* PlantManager::GetPlantByInstanceID(int id) const {
    for (const auto& plant : plants)
        if (plant->GetInstanceId() == id) return plant.get();
    return nullptr;
}

bool PlantManager::RemovePlantByInstanceID(int id) {
    auto it = std::find_if(plants.begin(), plants.end(),
                           [&](const auto& p) { return p->GetInstanceId() == id; });
    if (it == plants.end()) return false;
    plants.erase(it);
    return true;
}

PlantSORef PlantManager::FindPlantSO(int id) const {
    for (const auto& so : plantDatabase)
        if (so && so->id == id) return so;
    return nullptr;
}

PlantSORef PlantManager::GetPlantSOByID(int id) const {
    if (plantDatabase.empty()) throw engine::EngineError("PlantManager has no plant assets");
    if (PlantSORef so = FindPlantSO(id)) return so;
    return plantDatabase.front();
}

int32_t PlantManager::GetTotalMoneyPerSecond() const {
    int64_t sum = 0;
    for (const auto& plant : plants) sum += plant->CurrentPlantLevel().M_s;
    GameManager* hub = GameManager::Instance();
    if (hub && hub->GameAdsManager() && hub->GameAdsManager()->IsHappyTime()) sum *= 2;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void PlantManager::Reset() {
    for (const auto& plant : plants)
        if (engine::GameObject* go = plant->GO()) go->world().Destroy(*go);
    plants.clear();
}

}  // namespace game
