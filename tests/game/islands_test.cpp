/*
 * Checks the authored map against what the game code relies on: the lists of islands and battle
 * pieces, the ground floors, the starting state of the battle objects and the tree models. The
 * fixture starts a returning player and runs one frame, after which the tests read the level and
 * plant managers. Some go further and change the state, unlock an island or click through the
 * camera, then look at what is shown. Sizes are measured in cells of the plant manager's tile
 * size, so the checks follow that size if it changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/plants/PlantCatalog.h"
#include "content/world/Islands.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"
#include "game/progression/WorldBattleButton.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"

namespace {

using game::testing::GameTest;

class IslandsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        StartReturningPlayer();
        Frames(1);
    }
    game::LevelManager& levels() { return *hub().LevelManager(); }
};

// An object's index in its list must match the number in its name, so a swapped or missing entry
// shows up here and not later as a button or castle of the wrong island.
TEST_F(IslandsTest, EveryListHoldsOneEntryPerIslandOrBattleNamedAfterItsField) {
    const auto& l = levels();
    struct List {
        const char* field;
        // Refers to the manager's own list, so no entries are copied.
        const game::LevelManager::ObjectList& entries;
        int count;
    };
    for (const List& list :
         {List{"IslandBlock", l.IslandBlock, content::kIslandCount},
          List{"MapObjectsToHide", l.MapObjectsToHide, content::kIslandCount},
          List{"Castle", l.Castle, content::kBattleCount},
          List{"FightWinIsland", l.FightWinIsland, content::kBattleCount},
          List{"FightLoseIsland", l.FightLoseIsland, content::kBattleCount},
          List{"BattleButton", l.BattleButton, content::kBattleCount},
          List{"MiniFightingButton", l.MiniFightingButton, content::kBattleCount}}) {
        // An assertion, because the loop below indexes up to count and would run past a shorter
        // list.
        ASSERT_EQ(static_cast<int>(list.entries.size()), list.count) << list.field;
        for (int i = 0; i < list.count; ++i) {
            ASSERT_TRUE(list.entries[i]) << list.field << i;
            EXPECT_EQ(list.entries[i]->name(), list.field + std::to_string(i));
        }
    }
    ASSERT_EQ(static_cast<int>(l.BattleFillButton.size()), content::kBattleCount);
    for (int i = 0; i < content::kBattleCount; ++i)
        EXPECT_EQ(l.BattleFillButton[i]->gameObject().name(),
                  "BattleFillButton" + std::to_string(i));
    for (int i = 0; i < content::kIslandCount; ++i) {
        EXPECT_NE(runtime->world().Find("visibleBalloon" + std::to_string(i), true), nullptr);
        EXPECT_NE(runtime->world().Find("invisibleBalloon" + std::to_string(i), true), nullptr);
    }
}

TEST_F(IslandsTest, GroundsAreBareLayeredFloorsRoomyEnoughForADozenCells) {
    // The side of one square cell in world units; the ground's width and depth are divided by it.
    const float cell = hub().PlantManager()->realTileSize;
    for (const auto& ref : levels().IslandBlock) {
        SCOPED_TRACE(ref->name());
        EXPECT_EQ(ref->layer(), content::kGroundLayer);
        EXPECT_EQ(ref->transform().childCount(), 0u);  // its children are its plants
        auto* box = ref->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // Each side is cut down to whole cells before multiplying, because a part of a cell holds
        // no plant. A ground of 4.9 by 3.2 cells counts as 4 times 3, which is 12 and just enough.
        EXPECT_GE(static_cast<int>(box->size.x / cell) * static_cast<int>(box->size.z / cell), 12);
        EXPECT_GE(ref->GetComponents<engine::MeshRenderer>().size(), 2u);  // sand rim, grass
    }
}

TEST_F(IslandsTest, BattlePiecesStartAsTheGameExpects) {
    for (const auto& castle : levels().Castle) {
        auto* fall = castle->GetComponent<engine::Animator>();
        ASSERT_NE(fall, nullptr);
        // The animator has to be there but switched off, so that the castle stands still until
        // something enables it.
        EXPECT_FALSE(fall->enabled());
    }
    for (const auto& view : levels().FightWinIsland)
        EXPECT_FALSE(view->activeSelf());
    for (const auto& view : levels().FightLoseIsland)
        EXPECT_FALSE(view->activeSelf());
    for (const auto& b : levels().BattleButton) {
        // The click test below aims at this collider, and the button component beside it belongs
        // to the same object.
        EXPECT_NE(b->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(b->GetComponent<game::WorldBattleButton>(), nullptr);
    }
}

TEST_F(IslandsTest, DecorationsComeAndGoWithTheirIslandAndTheShopHidesThem) {
    // A reference to the live list, so the checks after each change see the same objects in their
    // new state.
    const auto& hide = levels().MapObjectsToHide;
    EXPECT_TRUE(hide[0]->activeInHierarchy());
    EXPECT_FALSE(hide[1]->activeInHierarchy());  // island 1 is still locked
    levels().MapObject(false);
    Frames(1);
    EXPECT_FALSE(hide[0]->activeInHierarchy());
    // Decorations are shown again before the unlock; otherwise island 1 would stay hidden for the
    // shop's reason and the last check would say nothing about the unlock.
    levels().MapObject(true);
    levels().UnlockMap(1);
    Frames(1);
    EXPECT_TRUE(hide[1]->activeInHierarchy());
}

// "More islands coming soon!" speaks only once no island is left to win.
TEST_F(IslandsTest, TheComingSoonBannerShowsOnlyOnceEveryIslandIsOpen) {
    engine::GameObject* panel = runtime->world().Find("comingSoon", true);
    ASSERT_NE(panel, nullptr) << "authored object comingSoon missing";
    engine::GameObject* banner = panel->FindInHierarchy("banner");
    ASSERT_NE(banner, nullptr) << "authored object banner missing";
    const auto islands = static_cast<int>(hub().LevelManager()->GetIslandBlocks().size());
    ASSERT_GE(islands, 2);
    // The panel is switched on by hand so that the banner's own flag is the one thing left to
    // vary.
    panel->SetActive(true);
    // Covers the first island alone, one short of all, and all of them. UnlockMap is the index of
    // the last open island, so with 4 islands the values are 0, 2 and 3, and the banner belongs to
    // 3.
    for (int unlocked : {0, islands - 2, islands - 1}) {
        state().UnlockMap = unlocked;
        Frames(1);
        EXPECT_EQ(banner->activeSelf(), unlocked == islands - 1) << "unlocked " << unlocked;
    }
}

TEST_F(IslandsTest, ClickingTheBattleButtonOnTheMapOpensTheConfirmation) {
    game::MenuManager& menus = *hub().MenuManager();
    ASSERT_TRUE(menus.battleConfirmPopup) << "authored object battleConfirmPopup missing";
    ASSERT_FALSE(levels().BattleButton.empty());
    ASSERT_TRUE(levels().BattleButton[0]) << "authored object BattleButton0 missing";
    engine::GameObject& button = *levels().BattleButton[0];
    auto* collider = button.GetComponent<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr) << "authored collider of BattleButton0 missing";
    ASSERT_NE(hub().MainCamera(), nullptr) << "main camera missing";
    // The collider's centre is projected through the main camera, so the click hits the button
    // wherever the map places it. The depth in z is not needed for the click.
    const glm::vec3 screen = hub().MainCamera()->WorldToScreenPoint(collider->bounds().center);
    ClickAt({screen.x, screen.y});
    EXPECT_TRUE(menus.battleConfirmPopup->gameObject().activeSelf());
}

// Walks the ranges of each kind from the first upwards, carrying the size and triangle count of
// the range before, so that each model is compared with its predecessor.
TEST_F(IslandsTest, EveryKindHasASharedModelPerRangeThatGrows) {
    const float cell = hub().PlantManager()->realTileSize;
    for (const auto& so : hub().PlantManager()->PlantSODatabase()) {
        if (so->id < 0)
            continue;  // the coming-soon entry
        SCOPED_TRACE(so->objectName);
        // Starting from zero makes the first range pass on any real height, while a flat or empty
        // mesh fails.
        float lastHeight = 0.0f, saplingHeight = 0.0f, topWidth = 0.0f;
        size_t lastTriangles = 0;
        for (size_t r = 0; r < so->plantsPrefab.size(); ++r) {
            ASSERT_TRUE(so->plantsPrefab[r]);
            EXPECT_EQ(so->plantsPrefab[r]->name(), so->objectName + "_" + std::to_string(r));
            engine::GameObject& a = so->plantsPrefab[r]->Instantiate();
            // A second copy exists to compare mesh pointers: both must point to one mesh, or every
            // planted tree would bring its own geometry.
            engine::GameObject& b = so->plantsPrefab[r]->Instantiate();
            auto* renderer = a.GetComponentInChildren<engine::MeshRenderer>(true);
            ASSERT_NE(renderer, nullptr);
            ASSERT_NE(renderer->mesh, nullptr);
            EXPECT_EQ(b.GetComponentInChildren<engine::MeshRenderer>(true)->mesh, renderer->mesh);
            const glm::vec3 size = renderer->mesh->BoundsSize();
            // Three indices make a triangle, so the limit of 500 below allows 1500 indices.
            const size_t triangles = renderer->mesh->indices.size() / 3;
            // Height has to rise strictly with every range, while the triangle count may stay the
            // same.
            EXPECT_GT(size.y, lastHeight) << "range " << r;
            EXPECT_GE(triangles, lastTriangles) << "range " << r;
            EXPECT_LE(triangles, 500u) << "range " << r;
            EXPECT_LE(std::max(size.x, size.z), cell) << "range " << r;  // fits its cell
            lastHeight = size.y;
            lastTriangles = triangles;
            if (r == 0)
                saplingHeight = size.y;
            // Overwritten on each pass, so after the loop it holds the width of the top range. The
            // larger of the two ground sides counts.
            topWidth = std::max(size.x, size.z);
        }
        // Grown trees must read on the map: the top range fills most of its cell and stands
        // well above the sapling.
        EXPECT_GE(topWidth, 0.55f * cell);
        // A sapling 0.4 high asks for a top range at least 1.2 high.
        EXPECT_GE(lastHeight, 3.0f * saplingHeight);
    }
}

}  // namespace
