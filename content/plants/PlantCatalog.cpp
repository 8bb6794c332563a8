#include "content/plants/PlantCatalog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "content/models/LowPoly.h"
#include "content/plants/BuildOverlayTimer.h"
#include "content/plants/PlantMotion.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/world/ShowPlantProgress.h"

namespace content {

namespace {

constexpr int kRanges = 5;

constexpr float kCell = kBuildCell;
constexpr float kMaxHalfSpread = 0.47f * kCell;
// Tall kinds stop here: the tree view frames this height, and the row behind stays in sight.
constexpr float kMaxHeight = 6.0f;

// Shared palette: bark and leaves per kind, so kinds read apart from the map's distance.
constexpr glm::vec4 kSoil{0.58f, 0.41f, 0.25f, 1.0f};
constexpr glm::vec4 kBark{0.50f, 0.33f, 0.20f, 1.0f};
constexpr glm::vec4 kDarkBark{0.36f, 0.23f, 0.16f, 1.0f};
constexpr glm::vec4 kBirchBark{0.96f, 0.95f, 0.91f, 1.0f};
constexpr glm::vec4 kBirchMark{0.22f, 0.22f, 0.24f, 1.0f};
constexpr glm::vec4 kBaobabBark{0.70f, 0.56f, 0.44f, 1.0f};
constexpr glm::vec4 kOakLeaves{0.27f, 0.66f, 0.22f, 1.0f};
constexpr glm::vec4 kApple{0.92f, 0.18f, 0.16f, 1.0f};
constexpr glm::vec4 kBirchLeaves{0.66f, 0.84f, 0.28f, 1.0f};
constexpr glm::vec4 kBirchCatkin{0.86f, 0.72f, 0.36f, 1.0f};
constexpr glm::vec4 kMapleLeaves{0.96f, 0.42f, 0.12f, 1.0f};
constexpr glm::vec4 kMapleDeep{0.86f, 0.20f, 0.12f, 1.0f};
constexpr glm::vec4 kCherryBlossom{1.0f, 0.70f, 0.82f, 1.0f};
constexpr glm::vec4 kCherryLight{1.0f, 0.88f, 0.93f, 1.0f};
constexpr glm::vec4 kPalmLeaves{0.22f, 0.72f, 0.32f, 1.0f};
constexpr glm::vec4 kCoconut{0.46f, 0.30f, 0.14f, 1.0f};
constexpr glm::vec4 kWillowLeaves{0.56f, 0.80f, 0.36f, 1.0f};
constexpr glm::vec4 kPineNeedles{0.10f, 0.50f, 0.30f, 1.0f};
constexpr glm::vec4 kPineCone{0.58f, 0.38f, 0.20f, 1.0f};
constexpr glm::vec4 kBaobabLeaves{0.42f, 0.68f, 0.24f, 1.0f};
constexpr glm::vec4 kBaobabFruit{0.90f, 0.80f, 0.50f, 1.0f};
constexpr glm::vec4 kGolden{1.0f, 0.80f, 0.16f, 1.0f};
constexpr glm::vec4 kMystery{0.62f, 0.62f, 0.68f, 1.0f};

float Angle(int k, int n) {
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
}
glm::vec3 Around(float radius, float y, int k, int n) {
    return {radius * std::cos(Angle(k, n)), y, radius * std::sin(Angle(k, n))};
}

// How a tree grows: range 0 is a sapling in fresh soil; from range 1 on the kind's own shape,
// one size step per range, with fruit from range 3 and golden fruit at the top range.
struct RangeSize {
    float size;     // the recipe's scale
    float stretch;  // then upright only: old trees stand taller than they spread
};
// Tuned at the map's default zoom, where a cell is small: the steps are big early because
// Oak and Birch top out at range 2 and Maple, Cherry and Palm at range 3, and every kind's top
// range should fill most of its cell.
constexpr RangeSize kRangeSizes[kRanges] = {
    {1.3f, 1.0f}, {1.0f, 1.0f}, {1.12f, 1.15f}, {1.27f, 1.25f}, {1.4f, 1.32f}};
glm::vec4 FruitColor(int range, const glm::vec4& fruit) {
    return range >= 4 ? kGolden : fruit;
}

// A low mound of fresh soil at the foot of every tree.
void Soil(LowPolyBuilder& b, int range) {
    const float r = 0.3f + 0.06f * static_cast<float>(range);
    b.Frustum(Place({0, 0, 0}), 8, r, r * 0.7f, 0.07f, kSoil);
}

// Small round fruit spread around a crown's shell.
void Fruit(LowPolyBuilder& b, glm::vec3 centre, glm::vec3 radius, int count, float size,
           const glm::vec4& color) {
    for (int k = 0; k < count; ++k) {
        const float lat = k % 2 == 0 ? 0.25f : -0.15f;
        const glm::vec3 dir(std::cos(Angle(k, count)) * std::cos(lat), std::sin(lat),
                            std::sin(Angle(k, count)) * std::cos(lat));
        b.Blob(Place(centre + dir * radius, glm::vec3(size)), 4, 2, color);
    }
}

// Range 0 of every kind: a thin stem with two leaves in the kind's colour.
void Sapling(LowPolyBuilder& b, const glm::vec4& leaves, float s) {
    b.Frustum(Place({0, 0, 0}), 4, 0.05f * s, 0.035f * s, 0.62f * s, kBark);
    b.Blob(Place(glm::vec3(0.14f, 0.55f, 0) * s, glm::vec3(0.2f, 0.1f, 0.12f) * s, {0, 0, 25}), 5,
           2, leaves);
    b.Blob(Place(glm::vec3(-0.13f, 0.42f, 0.03f) * s, glm::vec3(0.18f, 0.09f, 0.11f) * s,
                 {0, 20, -25}),
           5, 2, leaves);
    b.Blob(Place(glm::vec3(0, 0.68f, 0) * s, glm::vec3(0.1f, 0.14f, 0.1f) * s), 5, 2, leaves);
}

void Oak(LowPolyBuilder& b, int r, float s) {
    b.Frustum(Place({0, 0, 0}), 6, 0.22f * s, 0.15f * s, 1.2f * s, kBark);
    const glm::vec3 crown(0, 1.85f * s, 0);
    b.Blob(Place(crown, glm::vec3(0.9f, 0.78f, 0.9f) * s), 7, 4, kOakLeaves);
    const int lobes = 2 * (r - 1);
    for (int k = 0; k < lobes; ++k)
        b.Blob(Place(crown + Around(0.6f * s, (k % 2 ? -0.1f : 0.2f) * s, k, lobes),
                     glm::vec3(0.48f * s)),
               6, 3, kOakLeaves);
    if (r >= 3)
        Fruit(b, crown, glm::vec3(0.95f * s, 0.7f * s, 0.95f * s), r == 3 ? 5 : 7, 0.09f * s,
              FruitColor(r, kApple));
}

void Birch(LowPolyBuilder& b, int r, float s) {
    // Banded slim trunk: white segments with dark rings.
    const int segments = 4;
    const float seg = 0.5f * s;
    for (int i = 0; i < segments; ++i)
        b.Frustum(Place({0, seg * static_cast<float>(i), 0}), 5, 0.11f * s, 0.095f * s, seg,
                  i % 2 == 0 ? kBirchBark : kBirchMark);
    b.Blob(Place({0, 2.15f * s, 0}, glm::vec3(0.6f, 0.95f, 0.6f) * s), 6, 4, kBirchLeaves);
    const int lobes = 2 * r;
    for (int k = 0; k < lobes; ++k)
        b.Blob(Place(Around(0.48f * s, (1.4f + 0.12f * static_cast<float>(k % 3)) * s, k, lobes),
                     glm::vec3(0.36f, 0.46f, 0.36f) * s),
               5, 3, r >= 4 && k % 2 == 1 ? kGolden : kBirchLeaves);
    if (r >= 3)
        Fruit(b, {0, 1.9f * s, 0}, glm::vec3(0.5f * s, 0.8f * s, 0.5f * s), r == 3 ? 4 : 6,
              0.07f * s, FruitColor(r, kBirchCatkin));
}

void Maple(LowPolyBuilder& b, int r, float s) {
    b.Frustum(Place({0, 0, 0}), 6, 0.2f * s, 0.14f * s, 1.0f * s, kBark);
    b.Blob(Place({0, 1.5f * s, 0}, glm::vec3(1.05f, 0.55f, 1.05f) * s), 8, 3, kMapleLeaves);
    const int lobes = 2 * (r - 1) + 1;
    for (int k = 0; k < lobes; ++k)
        b.Blob(Place(Around(0.55f * s, 1.85f * s, k, lobes), glm::vec3(0.45f, 0.34f, 0.45f) * s), 6,
               3, k % 2 == 0 || r < 3 ? kMapleLeaves : kMapleDeep);
    if (r >= 3)
        b.Blob(Place({0, 2.15f * s, 0}, glm::vec3(0.5f, 0.32f, 0.5f) * s), 6, 3,
               r >= 4 ? kGolden : kMapleDeep);
}

void Cherry(LowPolyBuilder& b, int r, float s) {
    b.Frustum(Place({0, 0, 0}), 5, 0.16f * s, 0.11f * s, 0.9f * s, kDarkBark);
    b.Frustum(Place({0, 0.85f * s, 0}, glm::vec3(1.0f), {0, 0, 28}), 4, 0.08f * s, 0.04f * s,
              0.7f * s, kDarkBark);
    b.Frustum(Place({0, 0.85f * s, 0}, glm::vec3(1.0f), {0, 0, -28}), 4, 0.08f * s, 0.04f * s,
              0.7f * s, kDarkBark);
    b.Blob(Place({0, 1.65f * s, 0}, glm::vec3(0.8f, 0.6f, 0.8f) * s), 7, 3, kCherryBlossom);
    const int lobes = 2 * (r - 1);
    for (int k = 0; k < lobes; ++k)
        b.Blob(Place(Around(0.6f * s, (1.5f + 0.15f * static_cast<float>(k % 2)) * s, k, lobes),
                     glm::vec3(0.4f * s)),
               5, 3, k % 3 == 2 ? kCherryLight : kCherryBlossom);
    if (r >= 3) {
        // Petals fallen on the ground around the foot.
        for (int k = 0; k < 6; ++k)
            b.Box(Place(Around(0.55f * s, 0.03f, k, 6), glm::vec3(0.12f, 0.02f, 0.08f),
                        {0, 40.0f * static_cast<float>(k), 0}),
                  kCherryBlossom);
        Fruit(b, {0, 1.6f * s, 0}, glm::vec3(0.85f * s, 0.55f * s, 0.85f * s), r == 3 ? 4 : 6,
              0.07f * s, FruitColor(r, kApple));
    }
}

void Palm(LowPolyBuilder& b, int r, float s) {
    // A gently bending trunk of stacked rings; more rings as it grows.
    const int segments = 3 + r;
    const float seg = 0.42f * s;
    const float lean = 0.05f * s;
    // Start half the lean back, so the crown stays over the cell rather than past its edge.
    glm::vec3 at(-0.5f * lean * static_cast<float>(segments), 0.0f, 0.0f);
    for (int i = 0; i < segments; ++i) {
        b.Frustum(Place(at), 6, 0.15f * s, 0.12f * s, seg, i % 2 == 0 ? kBark : kDarkBark);
        at += glm::vec3(lean, seg, 0.0f);
    }
    const int leaves = 5 + r;
    for (int k = 0; k < leaves; ++k) {
        const float yaw = 360.0f * static_cast<float>(k) / static_cast<float>(leaves);
        b.Box(Place(at, glm::vec3(1.0f), {0, yaw, -30}) *
                  Place({0.55f * s, 0, 0}, glm::vec3(1.1f * s, 0.06f * s, 0.36f * s)),
              kPalmLeaves);
    }
    const int nuts = r >= 2 ? r : 0;
    for (int k = 0; k < nuts; ++k)
        b.Blob(Place(at + Around(0.15f * s, -0.14f * s, k, nuts), glm::vec3(0.11f * s)), 4, 2,
               FruitColor(r, kCoconut));
}

void Willow(LowPolyBuilder& b, int r, float s) {
    b.Frustum(Place({0, 0, 0}), 6, 0.22f * s, 0.16f * s, 1.2f * s, kBark);
    const float crown = 1.7f * s;
    b.Blob(Place({0, crown, 0}, glm::vec3(1.0f, 0.65f, 1.0f) * s), 7, 3, kWillowLeaves);
    // Drooping strands hang from the crown's rim, more and longer with every range.
    const int strands = 4 + 2 * r;
    for (int k = 0; k < strands; ++k)
        b.Frustum(Place(Around(0.85f * s, crown, k, strands), glm::vec3(1.0f), {180, 0, 0}), 4,
                  0.12f * s, 0.03f * s, (0.8f + 0.1f * static_cast<float>(r)) * s, kWillowLeaves);
    if (r >= 3)
        Fruit(b, {0, crown + 0.2f * s, 0}, glm::vec3(0.8f * s, 0.45f * s, 0.8f * s), 5, 0.08f * s,
              FruitColor(r, kCherryLight));
}

void Pine(LowPolyBuilder& b, int r, float s) {
    b.Frustum(Place({0, 0, 0}), 5, 0.14f * s, 0.1f * s, 0.5f * s, kDarkBark);
    const int tiers = 2 + r;
    float y = 0.4f * s;
    float radius = 0.85f * s;
    for (int i = 0; i < tiers; ++i) {
        b.Frustum(Place({0, y, 0}), 7, radius, 0.0f, 0.9f * s, kPineNeedles);
        if (r >= 3 && i < 2)
            for (int k = 0; k < 3; ++k)
                b.Blob(Place(Around(radius * 0.8f, y + 0.05f, k + i, 3),
                             glm::vec3(0.07f, 0.11f, 0.07f) * s * 1.4f),
                       4, 2, kPineCone);
        y += 0.45f * s;
        radius *= 0.82f;
    }
    // The top range wears a golden star.
    if (r >= 4) {
        const float top = y - 0.45f * s + 0.9f * s;
        for (int k = 0; k < 5; ++k)
            b.Frustum(
                Place({0, top + 0.12f, 0}, glm::vec3(1.0f), {72.0f * static_cast<float>(k), 0, 90}),
                3, 0.07f, 0.0f, 0.22f, kGolden);
        b.Blob(Place({0, top + 0.12f, 0}, glm::vec3(0.09f)), 5, 2, kGolden);
    }
}

void Baobab(LowPolyBuilder& b, int r, float s) {
    // Thick bottle trunk: a bulge, then a narrower neck.
    b.Frustum(Place({0, 0, 0}), 7, 0.5f * s, 0.58f * s, 0.8f * s, kBaobabBark);
    b.Frustum(Place({0, 0.8f * s, 0}), 7, 0.58f * s, 0.35f * s, 0.8f * s, kBaobabBark);
    const int branches = 2 + r;
    for (int k = 0; k < branches; ++k) {
        const float yaw = 360.0f * static_cast<float>(k) / static_cast<float>(branches);
        const glm::mat4 branch = Place({0, 1.55f * s, 0}, glm::vec3(1.0f), {0, yaw, -40});
        b.Frustum(branch, 4, 0.1f * s, 0.06f * s, 0.55f * s, kBaobabBark);
        const glm::vec3 tip(branch * glm::vec4(0.0f, 0.55f * s, 0.0f, 1.0f));
        b.Blob(Place(tip + glm::vec3(0, 0.1f * s, 0), glm::vec3(0.5f, 0.22f, 0.5f) * s), 6, 2,
               kBaobabLeaves);
        if (r >= 3)
            b.Blob(Place(tip - glm::vec3(0, 0.08f * s, 0), glm::vec3(0.07f, 0.11f, 0.07f) * s), 4,
                   2, FruitColor(r, kBaobabFruit));
    }
}

void Mystery(LowPolyBuilder& b, int, float s) {
    b.Frustum(Place({0, 0, 0}), 5, 0.2f * s, 0.14f * s, 1.0f * s, kMystery);
    b.Blob(Place({0, 1.7f * s, 0}, glm::vec3(0.9f * s)), 6, 3, kMystery);
}

using TreeRecipe = void (*)(LowPolyBuilder&, int range, float scale);

struct KindRecipe {
    int id;
    const char* name;
    float buildTime;
    TreeRecipe tree;
    glm::vec4 leaves;  // the sapling's
};

// Ids match the plant table; names are the shop entries' object names.
constexpr KindRecipe kKinds[] = {
    {1, "Oak", 2.0f, Oak, kOakLeaves},       {2, "Birch", 3.0f, Birch, kBirchLeaves},
    {3, "Maple", 4.0f, Maple, kMapleLeaves}, {4, "Cherry", 5.0f, Cherry, kCherryBlossom},
    {5, "Palm", 6.0f, Palm, kPalmLeaves},    {6, "Willow", 7.0f, Willow, kWillowLeaves},
    {7, "Pine", 8.0f, Pine, kPineNeedles},   {8, "Baobab", 10.0f, Baobab, kBaobabLeaves},
};

// Built once for the run and shared by every plant of that kind and range.
engine::MeshRef TreeMesh(const std::string& name, const KindRecipe& kind, int range) {
    static std::map<std::string, engine::MeshRef, std::less<>> cache;
    engine::MeshRef& mesh = cache[name];
    if (!mesh) {
        LowPolyBuilder b;
        b.SetShadeJitter(0.06f);
        Soil(b, range);
        const RangeSize& look = kRangeSizes[range];
        if (range == 0)
            Sapling(b, kind.leaves, look.size);
        else
            kind.tree(b, range, look.size);
        // Stand taller, then pull in whatever reaches past the cell or above the height cap.
        const glm::vec3 lo = b.ExtentMin(), hi = b.ExtentMax();
        const float half = std::max({-lo.x, hi.x, -lo.z, hi.z});
        const float spread = half > kMaxHalfSpread ? kMaxHalfSpread / half : 1.0f;
        const float upright = hi.y * look.stretch > kMaxHeight ? kMaxHeight / hi.y : look.stretch;
        b.Scale({spread, upright, spread});
        mesh = b.Build(name);
    }
    return mesh;
}

// The build-time overlay over a fresh sapling: a bar filling over the kind's build time with
// the seconds left beside it, gone once full. `progress` carries only the build time (not the
// kind's models, which would hold this template in a cycle).
void AddBuildOverlay(engine::GameObject& root, const game::PlantSORef& progress) {
    engine::GameObject& overlay = root.world().CreateObject("BuildProgress", &root.transform());
    overlay.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    engine::GameObject& barObject = root.world().CreateObject("Bar", &overlay.transform());
    auto& bar = barObject.AddComponent<game::ShowPlantProgress>();
    bar.background = "BarBack";
    bar.fillTexture = "BarFill";
    bar.labelBackground = "BarBack";
    // Most of the tile's width, so neighbouring bars keep apart.
    bar.width = 110.0f;
    bar.height = 16.0f;
    bar.worldWidth = 0.75f * kBuildCell;
    bar.plantToPlace.currentPlant = progress;
    barObject.SetActive(false);  // the timer shows it once it knows the plant is new
    auto& timer = overlay.AddComponent<BuildOverlayTimer>();
    timer.lifetime = progress->buildTime + 0.25f;
    timer.bar = &barObject;
}

engine::TemplateRef RangeTemplate(const KindRecipe& kind, int range) {
    const std::string name = std::string(kind.name) + "_" + std::to_string(range);
    engine::MeshRef mesh = TreeMesh(name, kind, range);
    game::PlantSORef progress;
    if (range == 0) {
        auto asset = std::make_shared<game::PlantSO>();
        asset->objectName = kind.name;
        asset->id = kind.id;
        asset->buildTime = kind.buildTime;
        progress = std::move(asset);
    }
    return engine::MakeTemplate(name, [mesh, progress](engine::GameObject& root) {
        // The root stays bare: the registry gives it its layer and collider.
        AddPlantMotion(AddModel(root, "Model", mesh));
        if (progress)
            AddBuildOverlay(root, progress);
    });
}

}  // namespace

std::vector<game::PlantSORef> MakePlantCatalog() {
    std::vector<game::PlantSORef> catalog;
    for (const KindRecipe& kind : kKinds) {
        auto so = std::make_shared<game::PlantSO>();
        so->objectName = kind.name;
        so->id = kind.id;
        for (int r = 0; r < kRanges; ++r)
            so->plantsPrefab[r] = RangeTemplate(kind, r);
        so->buildTime = kind.buildTime;
        catalog.push_back(std::move(so));
    }
    // Shown last in the shop; never bought, never looked up in the table.
    auto soon = std::make_shared<game::PlantSO>();
    soon->objectName = "ComingSoon";
    soon->id = -1;
    soon->plantsPrefab[kRanges - 1] =
        RangeTemplate(KindRecipe{-1, "ComingSoon", 0.0f, Mystery, kMystery}, kRanges - 1);
    catalog.push_back(std::move(soon));
    return catalog;
}

}  // namespace content
