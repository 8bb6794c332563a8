#include "content/levels/GameLevel.h"

#include <memory>
#include <optional>
#include <string>

#include "content/audio/SoundContent.h"
#include "content/audio/SoundHooks.h"
#include "content/levels/GameLevelContext.h"
#include "content/plants/PlantCatalog.h"
#include "content/plants/PlantEffects.h"
#include "content/ui/MenusLayout.h"
#include "content/ui/ShopStatsLayout.h"
#include "content/ui/TutorialLayout.h"
#include "content/ui/UpgradeScreenLayout.h"
#include "content/ui/WelcomeBackLayout.h"
#include "content/world/Balloon.h"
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
    // The world keeps the interface's width on a phone taller than the canvas: the island view
    // and the tree view show the same ground at every aspect, grown in height.
    camera.referenceAspect = engine::Canvas::kReferenceWidth / engine::Canvas::kReferenceHeight;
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

namespace {

// What the steps of one build share: the context, once the managers are made.
struct GameLevelBuild {
    std::optional<GameLevelContext> ctx;
};

// Cameras, the interface root, the hub and its managers.
void BuildManagers(engine::World& world, GameLevelBuild& build) {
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

    engine::GameObject& islands = world.CreateObject("Islands");
    engine::Camera& camera = *rig.GetComponentInChildren<engine::Camera>(true);
    engine::Canvas& canvas = *raycaster.gameObject().GetComponent<engine::Canvas>();
    build.ctx.emplace(GameLevelContext{world, hubObject, hub, plants, levels, menus, tutorial, ads,
                                       sound, rig, camera, canvas, islands});
}

// The plant assets with their models, and the placement effects.
void BuildPlants(GameLevelContext& ctx) {
    game::PlantManager& plants = ctx.plants;
    plants.plantDatabase = MakePlantCatalog();
    plants.plantLayer = 1 << kPlantLayer;
    plants.realTileSize = kBuildCell;
    plants.vfxPlantBuild = EffectTemplate("Special (6)");
    plants.vfxPlantPick = EffectTemplate("Map Open");
    plants.vfxPlantMPS = &BuildPlantPuff(ctx.world);
}

// The menus, then what joins them, in the same step so the loading keeps its pace.
void BuildMenusAndTheirParts(GameLevelContext& ctx) {
    BuildMenus(ctx);
    BuildShopStats(ctx);
    BuildWelcomeBack(ctx);
}

// The content parts after the managers, in building order: world first, then the interface on
// top of it. Each is one step of a background load.
struct ContentPart {
    const char* name;
    void (*build)(GameLevelContext&);
};
constexpr ContentPart kContentParts[] = {
    {"sounds", BuildSounds},  // first: the parts after it take their clips from it
    {"plants", BuildPlants},
    {"islands", BuildIslands},
    {"balloon", BuildBalloon},
    {"world interaction", BuildWorldInteraction},
    {"upgrade screen", BuildUpgradeScreen},
    {"menus", BuildMenusAndTheirParts},
    {"tutorial", BuildTutorial},
    {"sound hooks", BuildSoundHooks},
};

}  // namespace

std::vector<engine::LevelStep> GameLevelSteps() {
    auto build = std::make_shared<GameLevelBuild>();
    std::vector<engine::LevelStep> steps;
    steps.push_back(
        {"managers", [build](engine::World& world) { BuildManagers(world, *build); }, {}});
    for (const ContentPart& part : kContentParts)
        steps.push_back({part.name,
                         [build, part](engine::World&) {
                             // A failed managers step leaves nothing to build on.
                             if (build->ctx)
                                 part.build(*build->ctx);
                         },
                         {}});
    return steps;
}

void BuildGameLevel(engine::World& world) {
    for (engine::LevelStep& step : GameLevelSteps())
        step.run(world);
}

}  // namespace content
