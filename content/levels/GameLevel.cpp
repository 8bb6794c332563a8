#include "content/levels/GameLevel.h"

#include <string>

#include "content/levels/GameLevelContext.h"
#include "content/plants/PlantCatalog.h"
#include "content/ui/MenusLayout.h"
#include "content/ui/UpgradeScreenLayout.h"
#include "content/world/Islands.h"
#include "content/world/WorldInteraction.h"
#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UI.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/SaveManager.h"
#include "game/data/DatabaseManager.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"

namespace content {

namespace {

engine::GameObject& BuildCameras(engine::World& world) {
    engine::GameObject& rig = world.CreateObject("ScrollCamera");
    rig.transform().SetLocalPosition({0.0f, 22.0f, -18.0f});
    engine::GameObject& cam = world.CreateObject("Main Camera", &rig.transform());
    cam.set_tag("MainCamera");
    cam.transform().SetLocalEulerAngles({50.0f, 0.0f, 0.0f});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 40.0f;
    return rig;
}

engine::TemplateRef EffectTemplate(const std::string& name) {
    return engine::MakeTemplate(name, [](engine::GameObject&) {});
}

}  // namespace

// The main canvas with its raycaster, and the event system that feeds it.
engine::GraphicRaycaster& BuildInterfaceRoot(engine::World& world) {
    world.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    engine::Canvas& canvas = engine::ui::MakeCanvas("MainCanvas");
    return *canvas.gameObject().GetComponent<engine::GraphicRaycaster>();
}

void BuildGameLevel(engine::World& world) {
    engine::GameObject& rig = BuildCameras(world);
    engine::GraphicRaycaster& raycaster = BuildInterfaceRoot(world);

    engine::GameObject& hubObject = world.CreateObject("GameManager");
    auto& hub = hubObject.AddComponent<game::GameManager>();
    hub.SetScrollCamera(&rig);
    hubObject.AddComponent<game::PlantSpawnManager>();
    auto& menus = hubObject.AddComponent<game::MenuManager>();
    menus.uiRaycaster = &raycaster;
    auto& plants = hubObject.AddComponent<game::PlantManager>();
    hubObject.AddComponent<game::SaveManager>();
    auto& levels = hubObject.AddComponent<game::LevelManager>();
    auto& sound = hubObject.AddComponent<game::GameSoundManager>();
    hubObject.AddComponent<game::GameHapticManager>();
    hubObject.AddComponent<game::GameAnalyticsManager>();
    auto& ads = hubObject.AddComponent<game::GameAdsManager>();
    auto& tutorial = hubObject.AddComponent<game::GameTutorialManager>();
    hubObject.AddComponent<game::DatabaseManager>();

    plants.plantDatabase = MakePlantCatalog();
    plants.plantLayer = 1 << kPlantLayer;
    plants.realTileSize = 3.0f;
    plants.vfxPlantBuild = EffectTemplate("Special (6)");
    plants.vfxPlantPick = EffectTemplate("Map Open");

    engine::GameObject& islands = world.CreateObject("Islands");
    engine::Camera& camera = *rig.GetComponentInChildren<engine::Camera>(true);
    engine::Canvas& canvas = *raycaster.gameObject().GetComponent<engine::Canvas>();
    GameLevelContext ctx{world, hubObject, hub,    plants, levels,  menus,  tutorial,
                         ads,   sound,     rig,    camera, canvas,  islands};

    // World first, then the interface on top of it.
    BuildIslands(ctx);
    BuildWorldInteraction(ctx);
    BuildUpgradeScreen(ctx);
    BuildMenus(ctx);
}

}  // namespace content
