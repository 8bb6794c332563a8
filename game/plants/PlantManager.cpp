/*
 * Owns the placed plants and drives their income. Each frame one shared tick goes to the whole
 * list, the plants pay themselves from it, and their rates are summed on the way; the display
 * total reuses that sum while it still holds. Adding, removing or clearing plants marks the sum
 * stale by setting its frame to -1, and new code that changes the list must do the same. A plant's
 * world object gets its layer and a fitted collider here, and its instance id leads back from that
 * object to the plant.
 */
#include "game/plants/PlantManager.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ModelCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/economy/Income.h"
#include "game/util/Timer.h"

namespace game {

namespace {

// One hidden copy is made up front and shown again for later uses. Without a template the result
// is an empty reference, which callers must test.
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
    // The highest set bit wins: 1 << 8 has bit width 9 and gives layer 8, and a mask with bits 8
    // and 9 gives 9.
    return std::bit_width(static_cast<unsigned>(mask)) - 1;
}

// The box, in `go`'s local space, around the tile's footprint and every mesh of the model: what
// placement and the tiles' triggers see. Taps test the model's own triangles and its tile
// instead, so grass seen past a canopy's box is the tile's it belongs to.
void FitToModel(engine::BoxCollider& collider, engine::GameObject& go, float tileSize) {
    // Starting from the tile's own box means a small or missing mesh never shrinks the collider
    // below the footprint: a tile size of 3 gives at least -1.5 to 1.5 in x and z.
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
        // All eight corners are needed, because under a rotated child two opposite corners no
        // longer bound the box. Bits 0, 1 and 2 of the counter choose the sides in x, y and z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            const glm::vec3 p = glm::vec3(toLocal * glm::vec4(c + sign * h, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    // With y from -0.5 to 4, the centre is at 1.75 and the height is 4.5.
    collider.center = 0.5f * (low + high);
    collider.size = high - low;
}

}  // namespace

// ---- Registry and income tick ----

void PlantManager::OnFirstEnable() {
    if (engine::GameObject* rig = GameManager::Instance()->ScrollCamera())
        _panZoom = rig->GetComponent<engine::PanZoom>();
    _vfxPlantBuild = MakeEffectCopy(vfxPlantBuild);
    _vfxPlantPick = MakeEffectCopy(vfxPlantPick);
    _plantBuilding.reset();
}

void PlantManager::OnFrame() {
    const Plant::IncomeTick tick = Plant::CurrentTick();
    economy::IncomeTotal income;
    // Nothing reached from a plant's update may add or remove plants, as that would invalidate
    // this loop.
    for (const auto& plant : _plants) {
        plant->Update(tick);
        income.Add(plant->GetMoneyPerSecond());
    }
    // Stored before the input runs, so a total asked for from there can already use it. The sum is
    // kept undoubled.
    _tickIncome = income;
    _tickIncomeFrame = engine::Time::frameCount();
    InputUpdate();
}

void PlantManager::AddPlant(std::unique_ptr<Plant> plant, bool borned) {
    // The reference stays good after the move, since the plant itself lives on the heap and only
    // its owner changes.
    Plant& p = *plant;
    _plants.push_back(std::move(plant));
    _tickIncomeFrame = -1;
    if (borned) {
        if (engine::GameObject* vfx = _vfxPlantBuild.get()) {
            if (p.GO())
                vfx->transform().SetPosition(p.GO()->transform().position());
            vfx->SetActive(true);
            // The callback holds a reference rather than a raw pointer, so it does nothing if the
            // effect is gone after the two seconds.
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

void PlantManager::UpdatePlantInformation(engine::GameObject& go) const {
    go.set_layer(PlantLayerIndex());
    // Each call adds another collider, so call this once per world object.
    auto& collider = go.AddComponent<engine::ModelCollider>();
    FitToModel(collider, go, realTileSize);
    collider.GatherModel();
    // The plant's whole tile: a tap on its grass opens it, never the shop for a taken cell.
    collider.SetFootprint(glm::vec2(0.5f * realTileSize));
}

int PlantManager::PlantLayerIndex() const {
    return LayerIndex(plantLayer);
}

// Ids follow the current object, so one kept from before SetGO no longer finds the plant. An id of
// 0 matches the first plant whose object is gone.
Plant* PlantManager::GetPlantByInstanceID(int id) const {
    for (const auto& plant : _plants)
        if (plant->GetInstanceId() == id)
            return plant.get();
    return nullptr;
}

bool PlantManager::RemovePlantByInstanceID(int id) {
    auto it = std::find_if(_plants.begin(), _plants.end(),
                           [&](const auto& p) { return p->GetInstanceId() == id; });
    if (it == _plants.end())
        return false;
    // This destroys the Plant, so pointers to it must not be used afterwards; its world object is
    // not destroyed here.
    _plants.erase(it);
    _tickIncomeFrame = -1;
    return true;
}

// Empty entries are skipped, and of two assets with the same id the earlier one wins.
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
        for (const auto& plant : _plants)
            total.Add(plant->CurrentPlantLevel().M_s);
    GameManager* hub = GameManager::Instance();
    // Happy time is asked for at the call, not taken from the tick: rates of 22 and 264 give 286,
    // or 572 while it lasts.
    return total.PerSecond(hub && hub->GameAdsManager() && hub->GameAdsManager()->IsHappyTime());
}

void PlantManager::Reset() {
    // Objects go first, because clearing the list drops the references needed to reach them.
    for (const auto& plant : _plants)
        if (engine::GameObject* go = plant->GO())
            go->world().Destroy(*go);
    _plants.clear();
    _tickIncomeFrame = -1;
}

// ---- Authored references ----

void PlantManager::ForEachAuthoredRef(const AuthoredRefVisitor& visit) const {
    VisitAuthoredList(visit, "plantDatabase", plantDatabase);
    const std::pair<const char*, bool> fields[] = {
        {"productionTile", static_cast<bool>(productionTile)},
        {"plantMaterialSelected", static_cast<bool>(plantMaterialSelected)},
        {"vfxPlantBuild", static_cast<bool>(vfxPlantBuild)},
        {"vfxPlantPick", static_cast<bool>(vfxPlantPick)},
        {"treeViewMini", static_cast<bool>(treeViewMini)},
        {"treeViewAI", static_cast<bool>(treeViewAI)},
        {"sellPlantMoney", static_cast<bool>(sellPlantMoney)},
        {"sellPlantEffect", static_cast<bool>(sellPlantEffect)},
        {"moneyAnchor", static_cast<bool>(moneyAnchor)},
        {"mainUICanvas", static_cast<bool>(mainUICanvas)},
        {"vfxPlantMPS", static_cast<bool>(vfxPlantMPS)},
    };
    for (const auto& [name, bound] : fields)
        visit(name, bound);
}

}  // namespace game
