// Taps on a grove go to what is drawn: grass seen between trees is the tile's (a tap there
// opens the shop), a tree's trunk or crown is that tree's, whichever box overhangs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/plants/PlantCatalog.h"
#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/physics/ModelCollider.h"
#include "engine/physics/Physics.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"

namespace game::testing {
namespace {

struct Cell {
    int x, z;
};

// Level-10 oaks on the island-0 cells `cells`.
std::string OakSave(const std::vector<Cell>& cells) {
    std::vector<SavedPlant> oaks;
    for (const Cell& c : cells)
        oaks.push_back({c.x, c.z, 1, 10, 1});
    return SaveWithPlants(oaks, 1000000, 40);
}

class PlantTapsTest : public GameTest {
  protected:
    glm::vec2 GroundPoint(Cell c) {
        const engine::Transform& island = hub().LevelManager()->GetIslandBlock(0).transform();
        return glm::vec2(engine::Camera::main()->WorldToScreenPoint(
            island.TransformPoint({static_cast<float>(c.x), 0.0f, static_cast<float>(c.z)})));
    }
    // The plant whose box, or whose drawn model, a ray at `p` meets first; -1 for none.
    int Under(glm::vec2 p, bool box) {
        const engine::Ray ray = engine::Camera::main()->ScreenPointToRay({p, 0.0f});
        const auto& list = hub().PlantManager()->GetPlants();
        int best = -1;
        float nearest = 1e30f;
        for (size_t i = 0; i < list.size(); ++i) {
            auto* c = list[i]->GO()->GetComponent<engine::ModelCollider>();
            engine::RaycastHit hit;
            if (c && (box ? c->BoxCollider::Raycast(ray, hit, nearest)
                          : c->Raycast(ray, hit, nearest))) {
                nearest = hit.distance;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
};

// A free cell's centre seen past a tree's box opens the shop; one a crown covers opens that
// tree. The checkerboard leaves every free cell behind an oak.
TEST_F(PlantTapsTest, AFreeCellsCentreOpensTheShopUnlessACrownCoversIt) {
    std::vector<Cell> oaks, free;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            ((row + col) % 2 ? free : oaks).push_back({-6 + 3 * col, -6 + 3 * row});
    int overhung = 0;  // under a box, clear of every model: where boxes opened a tree
    for (const Cell& c : free) {
        MakeRuntime();
        engine::Screen::SetSize(1080, 1920);  // the headless driver's screen
        StartReturningPlayer(OakSave(oaks));
        Frames(10);
        ASSERT_EQ(hub().PlantManager()->GetPlants().size(), oaks.size());
        const glm::vec2 p = GroundPoint(c);
        const int drawn = Under(p, false);
        overhung += drawn < 0 && Under(p, true) >= 0;
        ClickAt(p);
        Frames(2);
        const std::string where = "cell " + std::to_string(c.x) + "," + std::to_string(c.z);
        MenuManager& menus = *hub().MenuManager();
        const Plant* opened =
            menus.plantUpgrading && menus.plantUpgrading->gameObject().activeSelf()
                ? menus.plantUpgrading->CurrentPlant()
                : nullptr;
        if (drawn < 0) {
            EXPECT_EQ(menus.VisibleMenuName(), "shopMenu") << where;
            EXPECT_EQ(opened, nullptr) << where;
        } else {
            EXPECT_EQ(opened, hub().PlantManager()->GetPlants()[drawn].get()) << where;
        }
    }
    EXPECT_GE(overhung, 3) << "the grove should put free cells under the trees' boxes";
}

// A sapling leaves most of its tile's grass showing: a tap there opens the sapling, never the
// shop, whose purchase would put a second plant on the taken cell. The next, free cell's grass
// still opens the shop.
TEST_F(PlantTapsTest, ATapOnATakenTilesGrassOpensItsPlant) {
    struct Case {
        float x, z;  // on island 0's ground
        bool sapling;
    };
    const Case cases[] = {{1.2f, 1.2f, true},   {-1.2f, 1.2f, true}, {1.2f, -1.2f, true},
                          {-1.2f, -1.2f, true}, {0.0f, 1.4f, true},  {3.0f, 1.2f, false},
                          {-3.0f, -1.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        MakeRuntime();
        engine::Screen::SetSize(1080, 1920);
        StartReturningPlayer(SaveWithPlants({{0, 0, 1, 0, 0}}, 1000000, 40));
        Frames(10);
        const engine::Transform& island = hub().LevelManager()->GetIslandBlock(0).transform();
        ClickAt(glm::vec2(
            engine::Camera::main()->WorldToScreenPoint(island.TransformPoint({c.x, 0.0f, c.z}))));
        Frames(2);
        MenuManager& menus = *hub().MenuManager();
        const bool opened = menus.plantUpgrading && menus.plantUpgrading->gameObject().activeSelf();
        EXPECT_EQ(opened, c.sapling);
        EXPECT_EQ(menus.VisibleMenuName() == "shopMenu", !c.sapling);
    }
}

// Every oak of a full grove, tapped on a point of its picture nearest its box's centre, opens;
// the boxes give most of those points to the tree in front.
TEST_F(PlantTapsTest, ATapOnEachTreesPictureOpensThatTree) {
    std::vector<Cell> oaks;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            oaks.push_back({-6 + 3 * col, -6 + 3 * row});
    int boxesElsewhere = 0;
    for (size_t i = 0; i < oaks.size(); ++i) {
        MakeRuntime();
        engine::Screen::SetSize(1080, 1920);
        StartReturningPlayer(OakSave(oaks));
        Frames(10);
        const auto& list = hub().PlantManager()->GetPlants();
        ASSERT_EQ(list.size(), oaks.size());
        const engine::Camera& cam = *engine::Camera::main();
        const engine::OrientedBox box =
            list[i]->GO()->GetComponent<engine::ModelCollider>()->worldBox();
        const glm::vec2 centre(cam.WorldToScreenPoint(box.center));
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 q = box.center;
            for (int k = 0; k < 3; ++k)
                q += box.halfAxes[k] * ((corner >> k) & 1 ? 1.0f : -1.0f);
            lo = glm::min(lo, glm::vec2(cam.WorldToScreenPoint(q)));
            hi = glm::max(hi, glm::vec2(cam.WorldToScreenPoint(q)));
        }
        std::vector<glm::vec2> grid;
        for (int y = 0; y <= 16; ++y)
            for (int x = 0; x <= 16; ++x)
                grid.push_back(lo + (hi - lo) * glm::vec2(x, y) / 16.0f);
        std::stable_sort(grid.begin(), grid.end(), [&](glm::vec2 a, glm::vec2 b) {
            return glm::distance(a, centre) < glm::distance(b, centre);
        });
        auto seen = std::find_if(grid.begin(), grid.end(), [&](glm::vec2 q) {
            return Under(q, false) == static_cast<int>(i);
        });
        ASSERT_NE(seen, grid.end()) << "plant " << i << " shows nowhere";
        boxesElsewhere += Under(*seen, true) != static_cast<int>(i);
        ClickAt(*seen);
        Frames(2);
        MenuManager& menus = *hub().MenuManager();
        ASSERT_TRUE(menus.plantUpgrading && menus.plantUpgrading->gameObject().activeSelf())
            << "plant " << i;
        EXPECT_EQ(menus.plantUpgrading->CurrentPlant(), list[i].get()) << "plant " << i;
    }
    EXPECT_GE(boxesElsewhere, 10) << "the rows behind should stand under the front trees' boxes";
}

}  // namespace
}  // namespace game::testing
