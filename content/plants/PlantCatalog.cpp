#include "content/plants/PlantCatalog.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace content {

namespace {

struct KindRecipe {
    int id;
    const char* name;
    float buildTime;
};

// Ids match the plant table; names are the shop entries' object names.
constexpr KindRecipe kKinds[] = {
    {1, "Oak", 2.0f},    {2, "Birch", 3.0f},  {3, "Maple", 4.0f},  {4, "Cherry", 5.0f},
    {5, "Palm", 6.0f},   {6, "Willow", 7.0f}, {7, "Pine", 8.0f},   {8, "Baobab", 10.0f},
};

constexpr int kRanges = 5;

engine::TemplateRef RangeTemplate(const std::string& kind, int range) {
    const std::string name = kind + "_" + std::to_string(range);
    return engine::MakeTemplate(name, [range](engine::GameObject& root) {
        // Each range stands taller than the one before it.
        engine::GameObject& model = root.world().CreateObject("Model", &root.transform());
        const float scale = 0.6f + 0.35f * static_cast<float>(range);
        model.transform().SetLocalScale({scale, scale, scale});
    });
}

}  // namespace

std::vector<game::PlantSORef> MakePlantCatalog() {
    std::vector<game::PlantSORef> catalog;
    for (const KindRecipe& kind : kKinds) {
        auto so = std::make_shared<game::PlantSO>();
        so->objectName = kind.name;
        so->id = kind.id;
        for (int r = 0; r < kRanges; ++r) so->plantsPrefab[r] = RangeTemplate(kind.name, r);
        so->buildTime = kind.buildTime;
        catalog.push_back(std::move(so));
    }
    // Shown last in the shop; never bought, never looked up in the table.
    auto soon = std::make_shared<game::PlantSO>();
    soon->objectName = "ComingSoon";
    soon->id = -1;
    soon->plantsPrefab[kRanges - 1] = RangeTemplate("ComingSoon", kRanges - 1);
    catalog.push_back(std::move(soon));
    return catalog;
}

}  // namespace content
