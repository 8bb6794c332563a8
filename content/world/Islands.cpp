#include "content/world/Islands.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/models/LowPoly.h"
#include "content/plants/PlantCatalog.h"
#include "content/ui/BattleBanners.h"
#include "content/ui/LayoutKit.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/rig/VirtualCamera.h"
#include "game/ads/GameAdsManager.h"
#include "game/progression/LevelManager.h"
#include "game/progression/WorldBattleButton.h"

namespace content {

namespace {

// Islands run in a chain along +z; each ground is 15 x 15, room for a 5 x 5 grid of 3 x 3
// cells. Each battle's castle stands on an islet in the water gap after its island.
constexpr float kIslandSpacing = 28.0f;
constexpr float kIslandSize = 15.0f;
static_assert(kIslandSize == 5.0f * kBuildCell, "the lawn is five build cells across");
constexpr float kCastleOffset = 13.5f;  // from the island's centre, along +z
// How far a fallen castle sinks: more than its height with the banner on the keep (6.1).
constexpr float kCastleSink = 8.0f;

// A battle's presentation: the soldiers march from the island's far edge on the castle, clash
// with it, and from kOutcomeShown on either cheer (won) or fall back (lost).
constexpr float kBattleFront = 6.0f;  // where the march starts, in front of the castle
constexpr float kMarchSeconds = 8.0f;
constexpr float kMarch = 2.5f;
constexpr float kOutcomeShown = 12.0f;
constexpr float kRetreatSeconds = 6.0f;
constexpr float kRetreat = 4.0f;
constexpr int kSoldiers = 5;
constexpr float kSoldierSpacing = 1.3f;

// A battle's shot: the island view's height and slope (WorldInteraction.cpp), looking at the
// clash in front of the castle, zoomed in a little. The castle stands in the upper half, clear
// of the head-up strip, the fight above the banner that says how it went, the island's lawn
// below: at 9:16 and, as the world keeps its width on taller phones and its height on wider
// screens, at every shape. A lower eye brings the sea too close to the beaches for some GPUs'
// depth (a software one drops the sand and the lagoons).
constexpr float kShotAhead = 8.5f;  // the point looked at, this far before the castle
constexpr float kShotPitch = 42.0f;
constexpr float kShotHeight = 24.0f;
constexpr float kShotFov = 46.0f;

// Bright, sunny colours: a checked lawn on a sand beach in a turquoise lagoon.
constexpr glm::vec4 kGrass{0.40f, 0.76f, 0.26f, 1.0f};
constexpr glm::vec4 kGrassLight{0.47f, 0.82f, 0.31f, 1.0f};
constexpr glm::vec4 kGrassSide{0.30f, 0.56f, 0.20f, 1.0f};
constexpr glm::vec4 kSand{0.99f, 0.88f, 0.60f, 1.0f};
constexpr glm::vec4 kSandSide{0.86f, 0.72f, 0.46f, 1.0f};
constexpr glm::vec4 kLagoon{0.42f, 0.93f, 0.93f, 0.85f};
constexpr glm::vec4 kLagoonEdge{0.30f, 0.78f, 0.95f, 0.0f};
constexpr glm::vec4 kFoam{1.0f, 1.0f, 1.0f, 0.9f};
constexpr glm::vec4 kFoamEdge{1.0f, 1.0f, 1.0f, 0.0f};
constexpr glm::vec4 kRock{0.62f, 0.64f, 0.68f, 1.0f};
constexpr glm::vec4 kBush{0.22f, 0.62f, 0.26f, 1.0f};
constexpr glm::vec4 kFlower{1.0f, 0.45f, 0.62f, 1.0f};
constexpr glm::vec4 kFlowerYellow{1.0f, 0.86f, 0.25f, 1.0f};
constexpr glm::vec4 kPalmTrunk{0.62f, 0.44f, 0.26f, 1.0f};
constexpr glm::vec4 kPalmLeaf{0.26f, 0.72f, 0.30f, 1.0f};
constexpr glm::vec4 kWall{0.96f, 0.93f, 0.86f, 1.0f};
constexpr glm::vec4 kWallShade{0.80f, 0.76f, 0.70f, 1.0f};
constexpr glm::vec4 kRoof{0.88f, 0.26f, 0.22f, 1.0f};
constexpr glm::vec4 kRoofDark{0.66f, 0.16f, 0.16f, 1.0f};
constexpr glm::vec4 kDoor{0.45f, 0.28f, 0.16f, 1.0f};
constexpr glm::vec4 kBadge{0.90f, 0.20f, 0.18f, 1.0f};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};
constexpr glm::vec4 kSteel{0.88f, 0.90f, 0.95f, 1.0f};
constexpr glm::vec4 kAlly{0.22f, 0.50f, 0.95f, 1.0f};
constexpr glm::vec4 kSkin{0.98f, 0.80f, 0.64f, 1.0f};

// Shows each follower exactly while its leader is alive and active, so an island's
// decorations and a battle's bar come and go with the objects the game switches. The
// followers cannot be children of their leaders: an island's children are its plants, and
// a bar lives on the canvas. The bars stand down while a battle is fought, clear of the
// soldiers in front of the castle.
class IslandDressing : public engine::Component {
  public:
    struct Bar {
        engine::Ref<engine::GameObject> button;
        engine::Ref<engine::RectTransform> bar;
    };
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>>> follow;
    std::vector<Bar> bars;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Camera> camera;
    engine::Ref<game::LevelManager> levels;

    void OnLateFrame() override {
        for (auto& [leader, follower] : follow)
            if (engine::GameObject* f = follower.get())
                f->SetActive(Shown(leader));
        for (Bar& b : bars) {
            engine::RectTransform* rect = b.bar.get();
            if (rect == nullptr)
                continue;
            const bool shown = Shown(b.button) && !(levels && levels->IsBattle());
            rect->gameObject().SetActive(shown);
            if (!shown || !canvas || !camera)
                continue;
            // Just below the button, wherever the camera has panned.
            const glm::vec3 at = b.button->transform().position() - glm::vec3(0.0f, 1.7f, 0.0f);
            const glm::vec3 p = engine::ui::WorldToCanvasPosition(*canvas, at, camera.get());
            rect->SetAnchoredPosition({p.x, p.y});
        }
    }

  private:
    static bool Shown(const engine::Ref<engine::GameObject>& leader) {
        return leader && leader->activeInHierarchy() && !leader->destroying();
    }
};

struct Meshes {
    engine::MeshRef grass, sand, lagoon, rock, bush, palm, castle, castleLagoon, soldier, flag,
        badge, miniBadge;
};

// The beach runs this far beyond the lawn; the lagoon glows this far beyond the beach.
constexpr float kBeach = 1.35f;
constexpr float kLagoonWidth = 4.5f;
constexpr int kCornerSegments = 5;

void BuildIslandMeshes(Meshes& m) {
    LowPolyBuilder b;
    const float half = kIslandSize * 0.5f;
    const float cell = kBuildCell;
    // The lawn: one tile per build cell in two greens, so the grid reads at a glance, over a
    // slab whose sides show at the beach.
    b.SetShadeJitter(0.025f);
    b.Slab(RoundedRect(glm::vec2(half), 0.35f, 2), -0.45f, -0.004f, kGrassSide, kGrassSide);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const glm::vec2 from(-half + cell * static_cast<float>(i),
                                 -half + cell * static_cast<float>(j));
            b.Tile(from, from + glm::vec2(cell), 0.0f, (i + j) % 2 == 0 ? kGrass : kGrassLight);
        }
    m.grass = b.Build("IslandGrass");

    // The beach: a rounded slab whose top stands just above the sea.
    const std::vector<glm::vec2> shore =
        RoundedRectGrown(glm::vec2(half), 1.2f, kCornerSegments, kBeach);
    b.SetShadeJitter(0.0f);
    b.Slab(shore, -0.9f, -0.022f, kSand, kSandSide);
    m.sand = b.Build("IslandSand");

    // See-through: shallow water fading into the sea, with a line of foam along the beach.
    b.Band(shore, RoundedRectGrown(glm::vec2(half), 1.2f, kCornerSegments, kBeach + kLagoonWidth),
           -0.04f, -0.04f, kLagoon, kLagoonEdge);
    b.Band(shore, RoundedRectGrown(glm::vec2(half), 1.2f, kCornerSegments, kBeach + 0.45f), -0.036f,
           -0.036f, kFoam, kFoamEdge);
    m.lagoon = b.Build("IslandLagoon");
}

void BuildDecorationMeshes(Meshes& m) {
    LowPolyBuilder b;
    b.SetShadeJitter(0.05f);
    b.Blob(Place({0, 0.2f, 0}, {0.7f, 0.45f, 0.55f}), 5, 3, kRock);
    b.Blob(Place({0.5f, 0.1f, 0.3f}, {0.35f, 0.25f, 0.3f}), 4, 2, kRock);
    m.rock = b.Build("Rock");
    b.Blob(Place({0, 0.35f, 0}, {0.6f, 0.45f, 0.6f}), 6, 3, kBush);
    b.Blob(Place({0.45f, 0.25f, 0.1f}, glm::vec3(0.35f)), 5, 2, kBush);
    for (int k = 0; k < 4; ++k) {
        const float a = 1.7f * static_cast<float>(k);
        b.Blob(Place({0.45f * std::cos(a), 0.6f + 0.08f * static_cast<float>(k % 2),
                      0.45f * std::sin(a)},
                     glm::vec3(0.1f)),
               4, 2, k % 2 == 0 ? kFlower : kFlowerYellow);
    }
    m.bush = b.Build("Bush");
    // A little beach palm: a leaning ringed trunk and a crown of fronds.
    glm::vec3 at(0.0f);
    for (int i = 0; i < 4; ++i) {
        b.Frustum(Place(at), 5, 0.13f, 0.11f, 0.5f, kPalmTrunk);
        at += glm::vec3(0.09f, 0.48f, 0.0f);
    }
    for (int k = 0; k < 6; ++k)
        b.Box(Place(at, glm::vec3(1.0f), {0, 60.0f * static_cast<float>(k), -28}) *
                  Place({0.45f, 0, 0}, glm::vec3(0.95f, 0.06f, 0.28f)),
              kPalmLeaf);
    b.Blob(Place(at + glm::vec3(0, -0.1f, 0), glm::vec3(0.14f)), 4, 2, kPalmTrunk);
    m.palm = b.Build("BeachPalm");
}

void BuildCastleMeshes(Meshes& m) {
    LowPolyBuilder b;
    // The islet: a round beach with a lawn, the keep and four towers with pointed roofs.
    b.Frustum(Place({0, -0.8f, 0}), 12, 4.6f, 4.3f, 0.78f, kSand);
    b.Frustum(Place({0, -0.03f, 0}), 12, 3.7f, 3.6f, 0.06f, kGrass);
    b.SetShadeJitter(0.03f);
    b.Box(Place({0, 1.3f, 0}, {3.2f, 2.6f, 3.2f}), kWall);
    b.Box(Place({0, 2.7f, 0}, {3.4f, 0.25f, 3.4f}), kWallShade);
    b.Box(Place({0, 0.55f, -1.62f}, {0.8f, 1.1f, 0.1f}), kDoor);
    b.Frustum(Place({0, 2.8f, 0}, glm::vec3(1.0f), {0, 45, 0}), 4, 2.4f, 0.0f, 1.6f, kRoof);
    for (int k = 0; k < 4; ++k) {
        const glm::vec3 at(k & 1 ? 1.8f : -1.8f, 0.0f, k & 2 ? 1.8f : -1.8f);
        b.Frustum(Place(at), 8, 0.7f, 0.62f, 3.4f, kWall);
        b.Frustum(Place(at + glm::vec3(0, 3.4f, 0)), 8, 0.8f, 0.8f, 0.25f, kWallShade);
        b.Frustum(Place(at + glm::vec3(0, 3.65f, 0)), 8, 0.85f, 0.0f, 1.4f,
                  k % 2 == 0 ? kRoof : kRoofDark);
    }
    // The enemy's banner on the keep.
    b.Frustum(Place({0, 4.3f, 0}), 4, 0.05f, 0.05f, 1.6f, kSteel);
    b.Box(Place({0.4f, 5.6f, 0}, {0.8f, 0.5f, 0.04f}), kBadge);
    m.castle = b.Build("Castle");

    b.SetShadeJitter(0.0f);
    const std::vector<glm::vec2> shore = RoundedRect(glm::vec2(4.4f), 4.3f, 4);
    b.Band(shore, RoundedRectGrown(glm::vec2(4.4f), 4.3f, 4, 3.0f), -0.04f, -0.04f, kLagoon,
           kLagoonEdge);
    b.Band(shore, RoundedRectGrown(glm::vec2(4.4f), 4.3f, 4, 0.4f), -0.036f, -0.036f, kFoam,
           kFoamEdge);
    m.castleLagoon = b.Build("CastleLagoon");
}

Meshes BuildMeshes() {
    Meshes m;
    BuildIslandMeshes(m);
    BuildDecorationMeshes(m);
    BuildCastleMeshes(m);

    LowPolyBuilder b;
    // A soldier stands 1.85 tall, a third of the castle: big enough to read in a battle's shot
    // on a small phone. A blue tunic, a steel helmet and a spear.
    b.Box(Place({0, 0.7f, 0}, {0.7f, 1.0f, 0.5f}), kAlly);
    b.Blob(Place({0, 1.5f, 0}, glm::vec3(0.32f)), 5, 3, kSkin);
    b.Blob(Place({0, 1.7f, 0}, {0.36f, 0.16f, 0.36f}), 5, 2, kSteel);
    b.Box(Place({0.5f, 1.1f, 0.2f}, {0.1f, 1.3f, 0.1f}), kSteel);
    m.soldier = b.Build("Soldier");
    b.Frustum(Place({0, 0, 0}), 4, 0.07f, 0.07f, 3.3f, kSteel);
    b.Box(Place({0.6f, 2.9f, 0}, {1.2f, 0.75f, 0.05f}), kAlly);
    m.flag = b.Build("Flag");

    // Round badges with crossed swords; the disc faces up its local y.
    b.Frustum(Place({0, 0, 0}), 12, 1.1f, 1.1f, 0.25f, kBadge);
    b.Frustum(Place({0, 0.25f, 0}), 12, 0.95f, 0.9f, 0.05f, kGold);
    b.Box(Place({0, 0.35f, 0}, {0.18f, 0.1f, 1.4f}, {0, 45, 0}), kSteel);
    b.Box(Place({0, 0.35f, 0}, {0.18f, 0.1f, 1.4f}, {0, -45, 0}), kSteel);
    b.Box(Place({0, 0.36f, 0}, {0.5f, 0.1f, 0.12f}, {0, 45, 0}), kGold);
    b.Box(Place({0, 0.36f, 0}, {0.5f, 0.1f, 0.12f}, {0, -45, 0}), kGold);
    m.badge = b.Build("BattleBadge");
    b.Frustum(Place({0, 0, 0}), 10, 0.55f, 0.55f, 0.2f, kGold);
    b.Box(Place({0, 0.25f, -0.1f}, {0.14f, 0.1f, 0.55f}), kBadge);
    b.Box(Place({0, 0.25f, 0.32f}, {0.14f, 0.1f, 0.14f}), kBadge);
    m.miniBadge = b.Build("MiniBadge");
    return m;
}

// The see-through lagoon: drawn after the solid world, lit by nothing but itself.
void AddLagoon(engine::GameObject& go, const engine::MeshRef& mesh) {
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.material = std::make_shared<engine::Material>();
    renderer.material->name = mesh->name;
    renderer.material->color = {1.0f, 1.0f, 1.0f, 0.99f};
    renderer.material->unlit = true;
    renderer.castShadows = false;
    renderer.mesh = mesh;
}

void AddRenderer(engine::GameObject& go, const engine::MeshRef& mesh) {
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.material = std::make_shared<engine::Material>();
    renderer.material->name = mesh->name;
    renderer.mesh = mesh;
}

engine::GameObject& Child(engine::GameObject& parent, const std::string& name, glm::vec3 at) {
    engine::GameObject& go = parent.world().CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(at);
    return go;
}

// Rocks, flowering bushes and little palms stand on the beach, outside the build grid, so they
// never hide a cell.
void BuildDecorations(engine::GameObject& holder, const Meshes& m, int island) {
    constexpr glm::vec3 kSpots[] = {{-8.2f, -0.03f, -4.0f}, {8.2f, -0.03f, 2.5f},
                                    {-3.0f, -0.03f, -8.2f}, {5.0f, -0.03f, 8.2f},
                                    {-8.2f, -0.03f, 6.0f},  {8.2f, -0.03f, -6.5f},
                                    {1.5f, -0.03f, 8.3f},   {-8.3f, -0.03f, 1.0f}};
    int n = 0;
    for (const glm::vec3& spot : kSpots) {
        // Each island takes its own mix, so the chain does not repeat itself.
        int kind = (n + island) % 3;
        if (kind == 2 && spot.z < -8.0f)
            kind = 0;  // a palm in front would lean over the lawn in the island view
        const char* name = kind == 0 ? "Rock" : kind == 1 ? "Bush" : "Palm";
        const engine::MeshRef& mesh = kind == 0 ? m.rock : kind == 1 ? m.bush : m.palm;
        engine::GameObject& go = Child(holder, name + std::to_string(n), spot);
        go.transform().SetLocalEulerAngles({0.0f, 47.0f * static_cast<float>(n + island), 0.0f});
        AddModel(go, "Model", mesh);
        ++n;
    }
}

// The pose of one soldier of a battle view: it marches on the castle, bobbing, and clashes
// with it; then, won, it jumps for joy, or, lost, it falls back.
glm::vec3 SoldierPose(int k, float t, bool won) {
    const float phase = static_cast<float>(k);
    const float advance = std::fmin(t / kMarchSeconds, 1.0f) * kMarch;
    float z = advance;
    float bob = 0.25f * std::fabs(std::sin(t * 7.0f + phase));
    if (t >= kMarchSeconds && t < kOutcomeShown)
        z += 0.35f * std::sin((t - kMarchSeconds) * 9.0f + phase);  // the clash
    if (t >= kOutcomeShown && won)
        bob = 0.9f * std::fabs(std::sin((t - kOutcomeShown) * 5.0f + phase));
    if (t >= kOutcomeShown && !won)
        z -= std::fmin((t - kOutcomeShown) / kRetreatSeconds, 1.0f) * kRetreat;
    return {(phase - 0.5f * (kSoldiers - 1)) * kSoldierSpacing, bob, z};
}

// The flag goes with the line, a step behind its middle soldier.
glm::vec3 FlagPose(float t, bool won) {
    return {0.0f, 0.0f, SoldierPose(kSoldiers / 2, t, won).z - 1.2f};
}

engine::GameObject& BuildBattleView(engine::GameObject& root, const std::string& name, glm::vec3 at,
                                    const Meshes& m, bool won) {
    engine::GameObject& view = Child(root, name, at);
    for (int k = 0; k < kSoldiers; ++k) {
        engine::GameObject& soldier =
            Child(view, "Soldier" + std::to_string(k), SoldierPose(k, 0, won));
        AddRenderer(soldier, m.soldier);
    }
    engine::GameObject& flag = Child(view, "Flag", FlagPose(0, won));
    AddRenderer(flag, m.flag);
    auto& animator = view.AddComponent<engine::Animator>();
    animator.AddState({"Battle", 20.0f, false, "", [won](engine::GameObject& go, float t) {
                           for (int k = 0; k < kSoldiers; ++k)
                               go.transform()
                                   .GetChild(static_cast<size_t>(k))
                                   .SetLocalPosition(SoldierPose(k, t, won));
                           go.transform()
                               .GetChild(static_cast<size_t>(kSoldiers))
                               .SetLocalPosition(FlagPose(t, won));
                       }});
    view.SetActive(false);
    return view;
}

engine::GameObject& BuildCastle(engine::GameObject& root, int i, glm::vec3 at, const Meshes& m) {
    engine::GameObject& castle = Child(root, "Castle" + std::to_string(i), at);
    AddRenderer(castle, m.castle);
    AddLagoon(castle, m.castleLagoon);
    // The fall: it shakes, then tips over and sinks in 2.5 seconds, deeper than it is tall
    // (roofs, banner and all), and holds under the sea until it is destroyed.
    auto& fall = castle.AddComponent<engine::Animator>();
    fall.AddState({"Fall", 2.5f, false, "", [at](engine::GameObject& go, float t) {
                       const float p = std::fmin(t / 2.5f, 1.0f);
                       const float shake = p < 0.2f ? 0.15f * std::sin(t * 60.0f) : 0.0f;
                       go.transform().SetLocalPosition(
                           at + glm::vec3(shake, -kCastleSink * p * p, 0.0f));
                       go.transform().SetLocalEulerAngles({0.0f, 0.0f, 25.0f * p});
                   }});
    fall.SetEnabled(false);
    return castle;
}

engine::GameObject& BuildButton(engine::GameObject& root, const std::string& name, glm::vec3 at,
                                const engine::MeshRef& mesh, glm::vec3 size) {
    engine::GameObject& button = Child(root, name, at);
    // Tipped back so its face looks up at the island camera.
    button.transform().SetLocalEulerAngles({-40.0f, 0.0f, 0.0f});
    AddRenderer(button, mesh);
    auto& collider = button.AddComponent<engine::BoxCollider>();
    collider.size = size;
    collider.center = {0.0f, size.y * 0.5f, 0.0f};
    button.AddComponent<game::WorldBattleButton>();
    return button;
}

// A battle's shot of its island and castle, off until the battle; the castle at `castleAt`.
engine::GameObject& BuildBattleCamera(engine::GameObject& root, int i, glm::vec3 castleAt) {
    const glm::vec3 look = castleAt - glm::vec3(0.0f, 0.0f, kShotAhead);
    const float pitch = glm::radians(kShotPitch);
    const glm::vec3 eye = look + glm::vec3(0.0f, kShotHeight, -kShotHeight / std::tan(pitch));
    engine::GameObject& shot = Child(root, "BattleCamera" + std::to_string(i), eye);
    shot.transform().SetLocalEulerAngles({kShotPitch, 0.0f, 0.0f});
    auto& vcam = shot.AddComponent<engine::VirtualCamera>();
    vcam.lens.fieldOfView = kShotFov;
    vcam.SetPriority(kBattleCameraPriority);
    shot.SetActive(false);
    return shot;
}

// The battle's level label under its bar: the level the battle needs, the next goal on the
// map, in the map's counter look (white on a night-blue pill, at least 14 px on a phone).
engine::Text& BuildLevelLabel(engine::RectTransform& holder, int i) {
    using namespace layout;
    engine::RectTransform& pill =
        Element("BattleLevel" + std::to_string(i), holder, {0.0f, -60.0f}, {170.0f, 66.0f});
    AddSprite(pill, sprite::kPill, palette::kNightPill);
    return Outlined(AddText(pill, "", 46), 3.0f);
}

// The battle's level bar; `holder` receives its frame, which follows the button on screen.
engine::Image& BuildBar(engine::Canvas& canvas, int i, engine::RectTransform*& holderOut) {
    using namespace layout;
    engine::RectTransform& holder =
        engine::ui::MakeElement("BattleBar" + std::to_string(i), *canvas.rectTransform());
    holder.SetSizeDelta({220.0f, 44.0f});
    // The button under it takes the taps.
    AddSprite(holder, sprite::kPill, {0.04f, 0.10f, 0.22f, 0.75f});
    engine::RectTransform& fill =
        engine::ui::MakeElement("BattleFillButton" + std::to_string(i), holder);
    fill.SetSizeDelta({206.0f, 30.0f});
    auto& image = fill.gameObject().AddComponent<engine::Image>();
    image.color = palette::kGold;
    image.sprite = sprite::kPill;
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Horizontal;
    image.raycastTarget = false;
    image.SetFillAmount(0.0f);
    holder.gameObject().SetActive(false);
    holderOut = &holder;
    return image;
}

}  // namespace

void BuildIslands(GameLevelContext& ctx) {
    engine::World& world = ctx.world;
    game::LevelManager& levels = ctx.levels;
    engine::GameObject& root = ctx.islandsRoot;
    const Meshes meshes = BuildMeshes();
    auto& dressing = root.AddComponent<IslandDressing>();
    dressing.canvas = &ctx.canvas;
    dressing.camera = &ctx.mainCamera;
    dressing.levels = &levels;
    levels.outcomeShownSeconds = kOutcomeShown;

    for (int i = 0; i < kIslandCount; ++i) {
        const std::string n = std::to_string(i);
        const glm::vec3 centre(0.0f, 0.0f, kIslandSpacing * static_cast<float>(i));

        engine::GameObject& ground = world.CreateObject("IslandBlock" + n, &root.transform());
        ground.set_layer(kGroundLayer);
        ground.transform().SetLocalPosition(centre);
        auto& collider = ground.AddComponent<engine::BoxCollider>();
        collider.size = {kIslandSize, 0.2f, kIslandSize};
        collider.center = {0.0f, -0.1f, 0.0f};
        AddRenderer(ground, meshes.grass);
        AddRenderer(ground, meshes.sand);
        levels.IslandBlock.emplace_back(&ground);

        engine::GameObject& decor = Child(root, "IslandDressing" + n, centre);
        AddLagoon(decor, meshes.lagoon);
        dressing.follow.emplace_back(&ground, &decor);
        engine::GameObject& hide = Child(decor, "MapObjectsToHide" + n, {});
        BuildDecorations(hide, meshes, i);
        levels.MapObjectsToHide.emplace_back(&hide);
        // Balloon spots: floating over the island's far corner, and off to the side out of view.
        engine::GameObject& visible = Child(decor, "visibleBalloon" + n, {5.0f, 6.0f, 3.0f});
        engine::GameObject& invisible = Child(decor, "invisibleBalloon" + n, {24.0f, 6.0f, 3.0f});
        ctx.ads.balloons.push_back({&visible, &invisible});
    }

    // Battle i is fought from island i and opens island i + 1.
    for (int i = 0; i < kBattleCount; ++i) {
        const std::string n = std::to_string(i);
        const glm::vec3 castleAt(0.0f, 0.0f,
                                 kIslandSpacing * static_cast<float>(i) + kCastleOffset);
        levels.Castle.emplace_back(&BuildCastle(root, i, castleAt, meshes));
        const glm::vec3 front = castleAt - glm::vec3(0.0f, 0.0f, kBattleFront);
        levels.FightWinIsland.emplace_back(
            &BuildBattleView(root, "FightWinIsland" + n, front, meshes, true));
        levels.FightLoseIsland.emplace_back(
            &BuildBattleView(root, "FightLoseIsland" + n, front, meshes, false));

        engine::GameObject& button =
            BuildButton(root, "BattleButton" + n, castleAt + glm::vec3(0.0f, 2.5f, -3.0f),
                        meshes.badge, {2.2f, 0.6f, 2.2f});
        levels.BattleButton.emplace_back(&button);
        engine::GameObject& mini =
            BuildButton(root, "MiniFightingButton" + n, castleAt + glm::vec3(1.6f, 4.3f, -3.5f),
                        meshes.miniBadge, {1.2f, 0.5f, 1.2f});
        mini.SetActive(false);  // shown once the player's level allows the battle
        levels.MiniFightingButton.emplace_back(&mini);

        engine::RectTransform* holder = nullptr;
        levels.BattleFillButton.emplace_back(&BuildBar(ctx.canvas, i, holder));
        levels.battleLevelText.emplace_back(&BuildLevelLabel(*holder, i));
        dressing.bars.push_back({&button, holder});
        levels.battleCamera.emplace_back(&BuildBattleCamera(root, i, castleAt));
    }
    BuildBattleBanners(ctx.canvas, levels);
}

}  // namespace content
