// Selecting a plant for its upgrade screen: the tree-view camera, the anchors, leaving the
// screen (with the battle tutorial's start) and the farewell of a sold plant.

#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/ui/Graphic.h"
#include "game/data/PlantDatabase.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/ShopMenu.h"

namespace {

using States = game::GameTutorialManager::States;

// The fixture launches a returning player's game, and most tests then call PlantCameraSelected and
// PlantCameraDeselected directly instead of going through the pointer. They compare the main
// camera, which shows where the view really is, with the virtual cameras it is drawn to. Selecting
// and deselecting come in pairs, and TreeCamera can be used only once a plant has been selected,
// because it reads the tree view.
class WorldSelectionTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(2);
    }
    game::PlantManager& plants() { return *hub().PlantManager(); }
    game::Plant& Spawn(glm::vec3 local, int island = 0) {
        return hub().PlantSpawnManager()->SpawnPlant(
            plants().GetPlantSOByID(1), hub().LevelManager()->GetIslandBlock(island).transform(),
            local, false);
    }
    engine::VirtualCamera& IslandCamera() {
        return *hub().ScrollCamera()->GetComponent<engine::VirtualCamera>();
    }
    engine::VirtualCamera& TreeCamera() {
        return *plants().TreeView()->GetComponentInChildren<engine::VirtualCamera>(true);
    }
    glm::vec3 CameraAt() { return hub().MainCamera()->transform().position(); }
    // Counts the canvas's direct children by name; each comparison adds 1 or 0. It follows the
    // sale's coins from launch to landing.
    int CoinsOnCanvas() {
        int n = 0;
        engine::Transform& canvas = plants().mainUICanvas->transform();
        for (size_t i = 0; i < canvas.childCount(); ++i)
            n += canvas.GetChild(i).gameObject().name() == "sellPlantMoney";
        return n;
    }
};

// The plant's collider covers its whole model: a tap on the crown of a grown tree, which on
// screen lies over the tile behind it, selects the tree and does not open the shop.
TEST_F(WorldSelectionTest, ATapOnTheLeavesOfAGrownTreeSelectsIt) {
    game::PlantSORef so = plants().GetPlantSOByID(1);
    const game::PlantInfo info = game::PlantDatabase::GetPlantDataset(1).GetPlantInfo();
    // Uses MaxLevel() - 1 as the level of a grown tree. Its range index drops the remainder: level
    // 14 with ranges of 5 would give 2.
    const int level = info.MaxLevel() - 1;
    const int top = level / info.RangeLevel();
    game::Plant& tree = hub().PlantSpawnManager()->SpawnPlant(
        so, hub().LevelManager()->GetIslandBlock(0).transform(), {0, 0, 0}, level, top, false);
    Frames(1);
    // Near the top of the crown: the highest vertex of the model, a little below.
    float topY = tree.GO()->transform().position().y;
    // Takes each vertex through its own part's transform, so that the offset and scale of every
    // part count. The search starts at the root's height, so a model without parts would fail the
    // height check below instead of giving a false crown.
    std::vector<engine::MeshRenderer*> parts;
    tree.GO()->GetComponentsInChildren(parts, true);
    for (const engine::MeshRenderer* r : parts)
        for (const engine::Vertex& v : r->mesh->vertices)
            topY = std::max(topY, r->transform().TransformPoint(v.position).y);
    const glm::vec3 base = tree.GO()->transform().position();
    ASSERT_GT(topY - base.y, 2.0f) << "a grown tree stands tall";
    // Aims at 85% of the height, which for a tree 4 units tall is 3.4 above its base, so the click
    // meets leaves and not the very tip.
    const glm::vec3 crown = base + glm::vec3(0.0f, 0.85f * (topY - base.y), 0.0f);
    const glm::vec2 at(hub().MainCamera()->WorldToScreenPoint(crown));
    ClickAt(at);
    Frames(2);
    game::MenuManager& menus = *hub().MenuManager();
    EXPECT_TRUE(plants().IsPlantUpgradingSelected());
    EXPECT_FALSE(menus.shopMenu && menus.shopMenu->gameObject().activeSelf());
}

TEST_F(WorldSelectionTest, SelectionsShareOneTreeViewThatTheCameraMovesTo) {
    // The plants stand on different islands, so the shared view has to change parent as well as
    // position.
    game::Plant& a = Spawn({3, 0, 3});
    game::Plant& b = Spawn({-3, 0, 0}, 1);
    Frames(1);
    // Remembered so that the end of the test can show the camera returning to exactly this place.
    const glm::vec3 islandView = CameraAt();

    plants().PlantCameraSelected(*a.GO(), false);
    engine::GameObject* view = plants().TreeView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->transform().localPosition(), a.GO()->transform().localPosition());
    // The camera with the higher priority takes over the main camera, so this order is what starts
    // the move.
    EXPECT_GT(TreeCamera().priority(), IslandCamera().priority());
    EXPECT_FALSE(plants().treeViewAI->activeSelf());
    EXPECT_TRUE(plants().IsPlantUpgradingSelected());
    // The rig library blends the camera over; it is not there at once.
    Frames(1);
    EXPECT_GT(glm::distance(CameraAt(), TreeCamera().transform().position()), 1.0f);
    // Long enough for the blend to end, after which the main camera must sit on the tree camera
    // and not merely near it.
    Seconds(1.5);
    EXPECT_LT(glm::distance(CameraAt(), TreeCamera().transform().position()), 1e-4f);

    plants().PlantCameraDeselected(a.GO()->transform().position(), false, &a);
    plants().PlantCameraSelected(*b.GO(), false);
    // The same object is reused for the second plant: pointers to the view stay valid across
    // selections, and only its parent and local position change.
    EXPECT_EQ(plants().TreeView(), view);
    EXPECT_EQ(view->transform().parent(), b.GO()->transform().parent());
    EXPECT_EQ(view->transform().localPosition(), b.GO()->transform().localPosition());

    plants().PlantCameraDeselected(b.GO()->transform().position(), false, &b);
    // Leaving hides the view but does not destroy it, and treeViewAI comes back on in its place.
    EXPECT_FALSE(view->activeSelf());
    EXPECT_TRUE(plants().treeViewAI->activeSelf());
    EXPECT_FALSE(plants().IsPlantUpgradingSelected());
    EXPECT_EQ(hub().MenuManager()->CurrentMenu(), hub().MenuManager()->mainMenu.get());
    Seconds(1.5);
    EXPECT_LT(glm::distance(CameraAt(), islandView), 1e-4f);
}

TEST_F(WorldSelectionTest, ATutorialSelectionPutsTheCameraThereAtOnce) {
    game::Plant& a = Spawn({0, 0, 0});
    // The second argument asks for a cut instead of a blend. No frame runs before the checks, so
    // both position and field of view must be set within the call itself.
    plants().PlantCameraSelected(*a.GO(), true);
    EXPECT_LT(glm::distance(CameraAt(), TreeCamera().transform().position()), 1e-4f);
    EXPECT_EQ(hub().MainCamera()->fieldOfView, plants().treeViewCameraFOV);
}

TEST_F(WorldSelectionTest, AnchorsAreTheTreeViewMarkersOnceThereIsOne) {
    // Before the first selection there is no tree view, so both getters fall back to the same
    // transform under treeViewAI. Callers therefore get a usable anchor at any time, but not
    // always two different ones.
    engine::Transform* fallback = plants().GetTreeViewMini();
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->IsChildOf(plants().treeViewAI->transform()));
    EXPECT_EQ(plants().GetTreeViewMiniPopup(), fallback);

    game::Plant& a = Spawn({3, 0, 0});
    plants().PlantCameraSelected(*a.GO(), false);
    engine::Transform* first = plants().GetTreeViewMini();
    engine::Transform* second = plants().GetTreeViewMiniPopup();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsChildOf(plants().TreeView()->transform()));
    EXPECT_TRUE(second->IsChildOf(plants().TreeView()->transform()));
}

TEST_F(WorldSelectionTest, LeavingAnUpgradeScreenStartsTheBattleTutorialOnlyFromRest) {
    struct Case {
        bool battleViewed;
        States from;
        bool selling;
        States expected;
    };
    // The battle tutorial starts only if all three conditions hold: it has not been viewed, no
    // tutorial state is running and the plant is not being sold. Rows two and three each break one
    // of them, and the last two start from a running state.
    const Case cases[] = {
        {false, States::Empty, false, States::Battle01},
        {true, States::Empty, false, States::Empty},
        {false, States::Empty, true, States::Empty},
        // In the middle of the battle part it must not start over.
        {false, States::Battle02, false, States::Battle02},
        {false, States::Battle01, false, States::Battle01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        MakeRuntime();
        StartReturningPlayer();
        Frames(2);
        game::Plant& a = Spawn({0, 0, 0});
        state().BattleTutorialViewed = c.battleViewed;
        // The Empty rows use the state the fresh launch is in, so no switch is made for them.
        if (c.from != States::Empty)
            hub().GameTutorialManager()->SwitchState(c.from);
        plants().PlantCameraSelected(*a.GO(), false);
        plants().PlantCameraDeselected(a.GO()->transform().position(), c.selling, &a);
        EXPECT_EQ(hub().GameTutorialManager()->State(), c.expected);
    }
}

// The farewell of a sold plant: gold coins by its level, and the plant (its build tile with
// it) shrinking away where it stood, never floating off over the sea.
TEST_F(WorldSelectionTest, ASoldPlantSendsCoinsByLevelAndShrinksAwayWhereItStood) {
    struct Case {
        int level, coins;
    };
    // Coins go up by steps and not with every level: levels 0 and 4 both give 5, and level 12
    // gives 15.
    for (const Case c : {Case{4, 5}, Case{12, 15}, Case{0, 5}}) {
        SCOPED_TRACE(c.level);
        MakeRuntime();
        StartReturningPlayer();
        Frames(2);
        game::Plant& a = Spawn({0, 0, 0});
        a.SetLevel(c.level);
        // Held as a Ref because the object is destroyed during the test; the Ref then tests false,
        // where a plain reference would dangle.
        engine::Ref<engine::GameObject> go = a.GO();
        const glm::vec3 at = go->transform().position();
        plants().PlantCameraSelected(*go, false);
        plants().PlantCameraDeselected(go->transform().position(), true, &a);
        Frames(1);
        EXPECT_EQ(CoinsOnCanvas(), c.coins);
        engine::Transform& canvas = plants().mainUICanvas->transform();
        for (size_t i = 0; i < canvas.childCount(); ++i)
            if (engine::GameObject& coin = canvas.GetChild(i).gameObject();
                coin.name() == "sellPlantMoney") {
                EXPECT_EQ(coin.GetComponent<engine::Image>()->sprite, "Coin");
                const glm::vec2 size = coin.GetComponent<engine::RectTransform>()->sizeDelta();
                EXPECT_EQ(size.x, size.y);
                EXPECT_GT(size.x, 40.0f);
            }
        // The collider goes within a frame while the plant is still visible, so the shrinking
        // plant no longer offers one to a tap or a drop.
        EXPECT_EQ(go->GetComponent<engine::BoxCollider>(), nullptr);
        ASSERT_NE(plants().PlacementGrid(), nullptr);
        // Part-way through the farewell the scale has to lie strictly between 0 and 1 and the
        // position must not have changed. The build tile has to stay less than half a unit above
        // that spot.
        Seconds(0.5);
        ASSERT_TRUE(go);
        EXPECT_LT(glm::distance(go->transform().position(), at), 1e-4f);
        EXPECT_LT(go->transform().localScale().x, 1.0f);
        EXPECT_GT(go->transform().localScale().x, 0.0f);
        ASSERT_NE(plants().PlacementGrid(), nullptr);
        EXPECT_LT(plants().PlacementGrid()->transform().position().y, at.y + 0.5f);
        // About 1.1 s after the sale the plant and its tile must both be gone, while the coins are
        // given longer to finish.
        Seconds(0.6);
        EXPECT_FALSE(go);
        EXPECT_EQ(plants().PlacementGrid(), nullptr);
        Seconds(1.1);  // the last coin has landed
        EXPECT_EQ(CoinsOnCanvas(), 0);
    }
}

}  // namespace
