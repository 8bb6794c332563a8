#include "content/plants/PlantCatalog.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "content/models/LowPoly.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace content {

namespace {

constexpr int kRanges = 5;

// Shared palette: bark and leaves per kind, so kinds read apart from the map's distance.
constexpr glm::vec4 kBark{0.45f, 0.30f, 0.18f, 1.0f};
constexpr glm::vec4 kDarkBark{0.32f, 0.20f, 0.14f, 1.0f};
constexpr glm::vec4 kBirchBark{0.93f, 0.92f, 0.88f, 1.0f};
constexpr glm::vec4 kBirchMark{0.22f, 0.22f, 0.22f, 1.0f};
constexpr glm::vec4 kBaobabBark{0.62f, 0.50f, 0.40f, 1.0f};
constexpr glm::vec4 kOakLeaves{0.30f, 0.58f, 0.22f, 1.0f};
constexpr glm::vec4 kBirchLeaves{0.62f, 0.78f, 0.30f, 1.0f};
constexpr glm::vec4 kMapleLeaves{0.86f, 0.36f, 0.14f, 1.0f};
constexpr glm::vec4 kCherryBlossom{0.98f, 0.70f, 0.80f, 1.0f};
constexpr glm::vec4 kPalmLeaves{0.25f, 0.65f, 0.30f, 1.0f};
constexpr glm::vec4 kCoconut{0.40f, 0.26f, 0.12f, 1.0f};
constexpr glm::vec4 kWillowLeaves{0.55f, 0.75f, 0.38f, 1.0f};
constexpr glm::vec4 kPineNeedles{0.12f, 0.42f, 0.25f, 1.0f};
constexpr glm::vec4 kBaobabLeaves{0.40f, 0.60f, 0.25f, 1.0f};
constexpr glm::vec4 kMystery{0.55f, 0.55f, 0.58f, 1.0f};

float Angle(int k, int n) {
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
}
glm::vec3 Around(float radius, float y, int k, int n) {
    return {radius * std::cos(Angle(k, n)), y, radius * std::sin(Angle(k, n))};
}

// Every tree grows by one scale per range; `g` (the range) also adds canopy parts.
void Oak(LowPolyBuilder& b, int g, float s) {
    b.Frustum(Place({0, 0, 0}), 6, 0.22f * s, 0.15f * s, 1.2f * s, kBark);
    b.Blob(Place({0, 1.9f * s, 0}, glm::vec3(0.95f, 0.8f, 0.95f) * s), 7, 4, kOakLeaves);
    for (int k = 0; k < g; ++k)
        b.Blob(Place(Around(0.65f * s, 1.7f * s, k, g), glm::vec3(0.5f * s)), 6, 3, kOakLeaves);
}

void Birch(LowPolyBuilder& b, int g, float s) {
    // Banded slim trunk: white segments with dark rings.
    const int segments = 4;
    const float seg = 0.5f * s;
    for (int i = 0; i < segments; ++i)
        b.Frustum(Place({0, seg * static_cast<float>(i), 0}), 5, 0.10f * s, 0.09f * s, seg,
                  i % 2 == 0 ? kBirchBark : kBirchMark);
    b.Blob(Place({0, 2.1f * s, 0}, glm::vec3(0.5f, 0.9f, 0.5f) * s), 6, 4, kBirchLeaves);
    for (int k = 0; k < g; ++k)
        b.Blob(Place(Around(0.35f * s, (1.3f + 0.15f * static_cast<float>(k)) * s, k, g),
                     glm::vec3(0.3f, 0.45f, 0.3f) * s),
               5, 3, kBirchLeaves);
}

void Maple(LowPolyBuilder& b, int g, float s) {
    b.Frustum(Place({0, 0, 0}), 6, 0.2f * s, 0.14f * s, 1.0f * s, kBark);
    b.Blob(Place({0, 1.5f * s, 0}, glm::vec3(1.05f, 0.55f, 1.05f) * s), 8, 3, kMapleLeaves);
    for (int k = 0; k < g; ++k)
        b.Blob(Place(Around(0.6f * s, 1.8f * s, k, g), glm::vec3(0.45f, 0.32f, 0.45f) * s), 6, 3,
               kMapleLeaves);
}

void Cherry(LowPolyBuilder& b, int g, float s) {
    b.Frustum(Place({0, 0, 0}), 5, 0.16f * s, 0.11f * s, 0.9f * s, kDarkBark);
    b.Frustum(Place({0, 0.85f * s, 0}, glm::vec3(1.0f), {0, 0, 28}), 4, 0.08f * s, 0.04f * s,
              0.7f * s, kDarkBark);
    b.Frustum(Place({0, 0.85f * s, 0}, glm::vec3(1.0f), {0, 0, -28}), 4, 0.08f * s, 0.04f * s,
              0.7f * s, kDarkBark);
    b.Blob(Place({0, 1.65f * s, 0}, glm::vec3(0.8f, 0.6f, 0.8f) * s), 7, 3, kCherryBlossom);
    for (int k = 0; k < g; ++k)
        b.Blob(Place(Around(0.6f * s, 1.5f * s, k, g), glm::vec3(0.4f * s)), 5, 3, kCherryBlossom);
}

void Palm(LowPolyBuilder& b, int g, float s) {
    // A gently bending trunk of stacked rings; more rings as it grows.
    const int segments = 3 + g;
    const float seg = 0.42f * s;
    glm::vec3 at(0.0f);
    for (int i = 0; i < segments; ++i) {
        b.Frustum(Place(at), 6, 0.15f * s, 0.12f * s, seg, kBark);
        at += glm::vec3(0.05f * s, seg, 0.0f);
    }
    const int leaves = 5 + g / 2;
    for (int k = 0; k < leaves; ++k) {
        const float yaw = 360.0f * static_cast<float>(k) / static_cast<float>(leaves);
        b.Box(Place(at, glm::vec3(1.0f), {0, yaw, -30}) *
                  Place({0.55f * s, 0, 0}, glm::vec3(1.1f * s, 0.06f * s, 0.28f * s)),
              kPalmLeaves);
    }
    for (int k = 0; k < g - 1; ++k)
        b.Blob(Place(at + Around(0.14f * s, -0.12f * s, k, g - 1), glm::vec3(0.1f * s)), 4, 2,
               kCoconut);
}

void Willow(LowPolyBuilder& b, int g, float s) {
    b.Frustum(Place({0, 0, 0}), 6, 0.22f * s, 0.16f * s, 1.2f * s, kBark);
    const float crown = 1.7f * s;
    b.Blob(Place({0, crown, 0}, glm::vec3(1.0f, 0.65f, 1.0f) * s), 7, 3, kWillowLeaves);
    // Drooping strands hang from the crown's rim, longer with every range.
    const int strands = 4 + 2 * g;
    for (int k = 0; k < strands; ++k)
        b.Frustum(Place(Around(0.85f * s, crown, k, strands), glm::vec3(1.0f), {180, 0, 0}), 4,
                  0.12f * s, 0.03f * s, (0.8f + 0.1f * static_cast<float>(g)) * s, kWillowLeaves);
}

void Pine(LowPolyBuilder& b, int g, float s) {
    b.Frustum(Place({0, 0, 0}), 5, 0.14f * s, 0.1f * s, 0.5f * s, kDarkBark);
    const int tiers = 2 + g;
    float y = 0.4f * s;
    float radius = 0.85f * s;
    for (int i = 0; i < tiers; ++i) {
        b.Frustum(Place({0, y, 0}), 7, radius, 0.0f, 0.9f * s, kPineNeedles);
        y += 0.45f * s;
        radius *= 0.82f;
    }
}

void Baobab(LowPolyBuilder& b, int g, float s) {
    // Thick bottle trunk: a bulge, then a narrower neck.
    b.Frustum(Place({0, 0, 0}), 7, 0.5f * s, 0.58f * s, 0.8f * s, kBaobabBark);
    b.Frustum(Place({0, 0.8f * s, 0}), 7, 0.58f * s, 0.35f * s, 0.8f * s, kBaobabBark);
    const int branches = 2 + g;
    for (int k = 0; k < branches; ++k) {
        const float yaw = 360.0f * static_cast<float>(k) / static_cast<float>(branches);
        const glm::mat4 branch = Place({0, 1.55f * s, 0}, glm::vec3(1.0f), {0, yaw, -40});
        b.Frustum(branch, 4, 0.1f * s, 0.06f * s, 0.55f * s, kBaobabBark);
        const glm::vec3 tip(branch * glm::vec4(0.0f, 0.55f * s, 0.0f, 1.0f));
        b.Blob(Place(tip + glm::vec3(0, 0.1f * s, 0), glm::vec3(0.38f, 0.18f, 0.38f) * s), 6, 2,
               kBaobabLeaves);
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
};

// Ids match the plant table; names are the shop entries' object names.
constexpr KindRecipe kKinds[] = {
    {1, "Oak", 2.0f, Oak},       {2, "Birch", 3.0f, Birch},    {3, "Maple", 4.0f, Maple},
    {4, "Cherry", 5.0f, Cherry}, {5, "Palm", 6.0f, Palm},      {6, "Willow", 7.0f, Willow},
    {7, "Pine", 8.0f, Pine},     {8, "Baobab", 10.0f, Baobab},
};

// Built once for the run and shared by every plant of that kind and range.
engine::MeshRef TreeMesh(const std::string& name, TreeRecipe tree, int range) {
    static std::map<std::string, engine::MeshRef, std::less<>> cache;
    engine::MeshRef& mesh = cache[name];
    if (!mesh) {
        LowPolyBuilder b;
        tree(b, range, 0.55f + 0.2f * static_cast<float>(range));
        mesh = b.Build(name);
    }
    return mesh;
}

engine::TemplateRef RangeTemplate(const std::string& kind, TreeRecipe tree, int range) {
    const std::string name = kind + "_" + std::to_string(range);
    engine::MeshRef mesh = TreeMesh(name, tree, range);
    return engine::MakeTemplate(name, [mesh](engine::GameObject& root) {
        // The root stays bare: the registry gives it its layer and collider.
        AddModel(root, "Model", mesh);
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
            so->plantsPrefab[r] = RangeTemplate(kind.name, kind.tree, r);
        so->buildTime = kind.buildTime;
        catalog.push_back(std::move(so));
    }
    // Shown last in the shop; never bought, never looked up in the table.
    auto soon = std::make_shared<game::PlantSO>();
    soon->objectName = "ComingSoon";
    soon->id = -1;
    soon->plantsPrefab[kRanges - 1] = RangeTemplate("ComingSoon", Mystery, kRanges - 1);
    catalog.push_back(std::move(soon));
    return catalog;
}

}  // namespace content
