#include "content/world/WorldInteraction.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "content/plants/PlantCatalog.h"
#include "content/ui/LayoutKit.h"
#include "content/world/Islands.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/ui/UI.h"
#include "game/plants/PlantManager.h"
#include "game/world/PanZoomEasingBehavior.h"
#include "game/world/Popup.h"
#include "game/world/ProductionTile.h"

namespace content {

namespace {

// Islands run along +z, 28 apart. The island view looks down at 42 degrees from 24 up and
// 26.65 behind the point it centres: the whole width of an island fits the portrait screen
// and the next island shows above it, so a plant can be carried across the water.
constexpr float kIslandSpacing = 28.0f;
constexpr float kRigHeight = 24.0f;
constexpr float kRigPitch = 42.0f;
constexpr float kRigBehind = 26.65f;  // kRigHeight / tan(kRigPitch)
constexpr float kIslandViewFov = 50.0f;

// The tree view: behind and above the plant, looking down on it; the plant's foot stands just
// above the upgrade panel and the tallest top range (6 units) just below the top bar.
constexpr glm::vec3 kTreeViewOffset{0.0f, 9.0f, -6.5f};
constexpr glm::vec3 kTreeViewAngles{50.0f, 0.0f, 0.0f};
constexpr float kTreeViewFov = 58.0f;

engine::MeshRef MakeQuad(const std::string& name, float size, const glm::vec4& color) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    const float h = size * 0.5f;
    for (glm::vec3 p :
         {glm::vec3(-h, 0, -h), glm::vec3(-h, 0, h), glm::vec3(h, 0, h), glm::vec3(h, 0, -h)})
        mesh->vertices.push_back({p, {0.0f, 1.0f, 0.0f}, color});
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

void AddBurst(engine::GameObject& go, const glm::vec4& color, int count, float speed) {
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.playOnAwake = true;  // each activation plays it again
    ps.bursts = {{0.0f, count}};
    ps.startSpeed = speed;
    ps.startLifetime = 0.8f;
    ps.startSize = 0.25f;
    ps.startColor = color;
    ps.gravity = {0.0f, -4.0f, 0.0f};
    ps.shapeRadius = 0.6f;
    ps.additive = true;  // sparkles glow over the grass
}

void BuildIslandCamera(GameLevelContext& ctx) {
    engine::GameObject& rig = ctx.scrollCamera;
    // The rig carries the view's turn so that its virtual camera's shot is the island view;
    // the main camera stands at the rig's origin and is driven by its brain.
    rig.transform().SetLocalPosition({0.0f, kRigHeight, -kRigBehind});
    rig.transform().SetLocalEulerAngles({kRigPitch, 0.0f, 0.0f});
    engine::Transform& cam = ctx.mainCamera.transform();
    cam.SetLocalPosition(glm::vec3(0.0f));
    cam.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ctx.mainCamera.fieldOfView = kIslandViewFov;

    auto& vcam = rig.AddComponent<engine::VirtualCamera>();
    vcam.lens.fieldOfView = kIslandViewFov;
    vcam.SetPriority(kIslandCameraPriority);

    auto& pz = rig.AddComponent<engine::PanZoom>();
    pz.SetReferenceCamera(&ctx.mainCamera);
    pz.groundHeight = 0.0f;
    const float lastIsland = kIslandSpacing * static_cast<float>(kIslandCount - 1);
    pz.boundaryMin = {-9.0f, -kRigBehind - 8.0f};
    pz.boundaryMax = {9.0f, lastIsland - kRigBehind + 8.0f};
    pz.minFieldOfView = 30.0f;
    pz.maxFieldOfView = 60.0f;
    pz.scrollZoomSensitivity = 0.15f;
    rig.AddComponent<game::PanZoomEasingBehavior>();

    auto& brain = ctx.mainCamera.gameObject().AddComponent<engine::CameraBrain>();
    brain.defaultBlend = 0.8f;
}

engine::TemplateRef TreeViewTemplate() {
    return engine::MakeTemplate("treeViewMini", [](engine::GameObject& root) {
        engine::World& world = root.world();
        engine::GameObject& shot = world.CreateObject("TreeViewCamera", &root.transform());
        shot.transform().SetLocalPosition(kTreeViewOffset);
        shot.transform().SetLocalEulerAngles(kTreeViewAngles);
        auto& vcam = shot.AddComponent<engine::VirtualCamera>();
        vcam.lens.fieldOfView = kTreeViewFov;
        vcam.SetPriority(kIslandCameraPriority - 1);
        // First marker: where plant effects start; second: the reward and the tutorial hint.
        engine::GameObject& plantAnchor = world.CreateObject("PlantAnchor", &root.transform());
        plantAnchor.transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
        plantAnchor.AddComponent<game::Popup>();
        engine::GameObject& popupAnchor = world.CreateObject("PopupAnchor", &root.transform());
        popupAnchor.transform().SetLocalPosition({0.0f, 4.5f, 0.0f});
        popupAnchor.AddComponent<game::Popup>();
    });
}

engine::TemplateRef TileTemplate(float tileSize) {
    const engine::MeshRef quad = MakeQuad("BuildTile", tileSize, {1.0f, 1.0f, 1.0f, 1.0f});
    return engine::MakeTemplate("productionTile", [quad, tileSize](engine::GameObject& root) {
        // Off the pointer's rays: only the trigger overlaps matter.
        root.set_layer(engine::LayerMask::kIgnoreRaycastLayer);
        auto& renderer = root.AddComponent<engine::MeshRenderer>();
        renderer.mesh = quad;
        renderer.material = std::make_shared<engine::Material>();
        renderer.material->name = "BuildTile";
        renderer.material->color = {0.95f, 0.95f, 0.75f, 0.45f};
        renderer.material->unlit = true;
        renderer.castShadows = false;
        // A little short of the cell, so a plant in the next cell, which only touches, does
        // not block.
        auto& trigger = root.AddComponent<engine::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {tileSize - 0.2f, 0.2f, tileSize - 0.2f};
        root.AddComponent<engine::Rigidbody>().isKinematic = true;
        root.AddComponent<game::ProductionTile>().collisionLayers = 1 << kPlantLayer;
    });
}

engine::TemplateRef SellCoinTemplate() {
    return engine::MakeTemplate("sellPlantMoney", [](engine::GameObject& root) {
        // The gold coin of the money counter, a little smaller.
        auto& rect = root.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({72.0f, 72.0f});
        auto& image = root.AddComponent<engine::Image>();
        image.sprite = layout::sprite::kCoin;
        image.preserveAspect = true;
        image.raycastTarget = false;
    });
}

engine::RectTransform* FindElement(engine::Transform& at, std::string_view name) {
    if (at.gameObject().name() == name)
        if (auto* rect = at.gameObject().GetComponent<engine::RectTransform>())
            return rect;
    for (size_t i = 0; i < at.childCount(); ++i)
        if (engine::RectTransform* found = FindElement(at.GetChild(i), name))
            return found;
    return nullptr;
}

// The money counter is laid out after the world; its anchor is looked up once the whole
// level is built.
class SellCoinTarget : public engine::Component {
  public:
    engine::Ref<engine::Canvas> canvas;
    game::PlantManager* plants = nullptr;
    void OnCreate() override {
        if (plants && !plants->moneyAnchor && canvas)
            plants->moneyAnchor = FindElement(canvas->transform(), "moneyAnchor");
    }
};

}  // namespace

void BuildWorldInteraction(GameLevelContext& ctx) {
    game::PlantManager& plants = ctx.plants;
    BuildIslandCamera(ctx);

    plants.groundLayer = 1 << kGroundLayer;
    plants.plantLayer = 1 << kPlantLayer;
    plants.productionTile = TileTemplate(plants.realTileSize);

    plants.plantMaterialSelected = std::make_shared<engine::Material>();
    plants.plantMaterialSelected->name = "plantMaterialSelected";
    plants.plantMaterialSelected->color = {0.85f, 1.0f, 0.85f, 1.0f};

    // The names are those of their sound clips.
    plants.vfxPlantBuild = engine::MakeTemplate("Special (6)", [](engine::GameObject& root) {
        AddBurst(root, {0.98f, 0.86f, 0.30f, 1.0f}, 24, 3.0f);
    });
    plants.vfxPlantPick = engine::MakeTemplate("Map Open", [](engine::GameObject& root) {
        AddBurst(root, {0.70f, 0.95f, 0.60f, 1.0f}, 12, 1.5f);
    });

    plants.treeViewMini = TreeViewTemplate();
    plants.treeViewCameraFOV = kTreeViewFov;
    engine::GameObject& ai = ctx.world.CreateObject("treeViewAI", &ctx.islandsRoot.transform());
    engine::GameObject& fallback = ctx.world.CreateObject("PlantAnchor", &ai.transform());
    fallback.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    fallback.AddComponent<game::Popup>();
    plants.treeViewAI = &ai;

    plants.sellPlantMoney = SellCoinTemplate();
    // A puff of white smoke where the sold plant stood, with a few golden sparkles.
    plants.sellPlantEffect = engine::MakeTemplate("sellPlantEffect", [](engine::GameObject& root) {
        auto& smoke = root.AddComponent<engine::ParticleSystem>();
        smoke.playOnAwake = true;
        smoke.bursts = {{0.0f, 36}};
        smoke.startSpeed = 1.8f;
        smoke.startLifetime = 0.9f;
        smoke.startSize = 1.1f;
        smoke.startColor = {1.0f, 1.0f, 1.0f, 0.85f};
        smoke.gravity = {0.0f, 1.5f, 0.0f};
        smoke.shapeRadius = 0.8f;
        engine::GameObject& sparkles = root.world().CreateObject("Sparkles", &root.transform());
        AddBurst(sparkles, {1.0f, 0.88f, 0.35f, 1.0f}, 16, 2.5f);
    });
    plants.mainUICanvas = &ctx.canvas;
    auto& link = ctx.hubObject.AddComponent<SellCoinTarget>();
    link.canvas = &ctx.canvas;
    link.plants = &plants;
}

}  // namespace content
