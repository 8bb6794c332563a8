// The island view's pointer: taps, holds, drags and drops of plants, and taps on empty ground.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/ShopMenu.h"
#include "game/upgrading/PlantUpgrading.h"

namespace {

// Island 1 open, so drops can cross the water.
constexpr const char* kSave = R"({"Money":1000,"Level":1,"Exp":0,"UnlockMap":1,"UnlockTheme":0,
    "TutorialViewed":true,"BattleTutorialViewed":true,
    "BattleTutorialInterstitialSkiped":false,"_musicSetting":true,"_soundSetting":true,
    "_vibrationSetting":true,"plantsPosition":[],"plantsRotation":[],"plantsMap":[],
    "plantsID":[],"plantsInstanceID":[],"plantsLevel":[],"plantsLevelRange":[]})";

// The fixture starts the game from kSave and gives the tests a pointer. A test names a point in an
// island's own frame, turns it into a screen position through the main camera, feeds that position
// to the input system and runs frames, then reads the result from PlantManager, the menus and the
// save state. Mouse only stores the device state, so nothing reacts until frames run. The order is
// spawn, run a frame, work out the position, press.
class WorldPlacementTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Start();
    }
    // Kept apart from SetUp so that Restart can repeat it on a new runtime without running the
    // base SetUp twice.
    void Start() {
        StartReturningPlayer(kSave);
        Frames(2);
    }
    // A fresh launch, for one more case of a table.
    void Restart() {
        // Plants, islands and menus fetched before this call belong to the previous launch, so a
        // test has to spawn and look up again after it. The accessors below ask for the hub and
        // runtime on each call for the same reason.
        MakeRuntime();
        Start();
    }

    game::PlantManager& plants() { return *hub().PlantManager(); }
    engine::InputSystem& input() { return runtime->GetService<engine::InputSystem>(); }
    engine::GameObject& Ground(int island) { return hub().LevelManager()->GetIslandBlock(island); }

    // The position is relative to the island's ground and is not snapped here, so tests pass
    // multiples of 3, the cell size, to stand a plant on a cell.
    game::Plant& Spawn(glm::vec3 local, int island = 0) {
        return hub().PlantSpawnManager()->SpawnPlant(plants().GetPlantSOByID(1),
                                                     Ground(island).transform(), local, false);
    }

    // Where a point of island 0 (local, at ground height unless given) shows on screen.
    glm::vec2 ScreenOf(glm::vec3 local, int island = 0) {
        // The ground's transform makes the same local numbers mean the same cell on either island.
        // The answer holds only for the camera as it stands now, so work it out after any camera
        // move has had its frame.
        const glm::vec3 world = Ground(island).transform().TransformPoint(local);
        return glm::vec2(hub().MainCamera()->WorldToScreenPoint(world));
    }
    // Aims half a unit above the plant's origin, at its body rather than at the ground point it
    // stands on.
    glm::vec2 ScreenOfPlant(const game::Plant& p) {
        return glm::vec2(hub().MainCamera()->WorldToScreenPoint(p.GO()->transform().position() +
                                                                glm::vec3(0.0f, 0.5f, 0.0f)));
    }

    // Builds the whole device state anew, so no finger or earlier button state carries over from a
    // previous call.
    void Mouse(bool held, glm::vec2 at) {
        engine::DeviceState d;
        d.mouseHeld = held;
        d.mousePosition = at;
        input().SetDeviceState(d);
    }
    // Press at `at`, keep it there for `seconds`, release there.
    void Press(glm::vec2 at, double seconds) {
        // The press gets a frame of its own before the wait, so it lasts slightly longer than
        // `seconds`. Keep the values clear of the 0.15 s and 0.5 s limits.
        Mouse(true, at);
        Frames(1);
        Seconds(seconds);
        Mouse(false, at);
        Frames(1);
    }
    // Press and hold until the plant under `at` is picked up.
    void Pick(glm::vec2 at) {
        // Leaves the button down, so the caller must end the gesture itself. The 0.6 s lies just
        // past the 0.5 s a pick-up needs.
        Mouse(true, at);
        Frames(1);
        Seconds(0.6);
    }
    // Jumps to the new point in one step with the button still held, then gives the game three
    // frames to move the plant and update its tint.
    void DragTo(glm::vec2 at) {
        Mouse(true, at);
        Frames(3);
    }
    // Pass the same point as the last DragTo, so that the release brings no further move and the
    // drop is judged where the tint was read.
    void Release(glm::vec2 at) {
        Mouse(false, at);
        Frames(1);
    }

    // An unset shopMenu reference counts as not shown, so this can be asked before the shop has
    // ever been opened.
    bool ShopShown() {
        game::MenuManager& m = *hub().MenuManager();
        return m.shopMenu && m.shopMenu->gameObject().activeSelf();
    }
    bool UpgradeShown() {
        game::MenuManager& m = *hub().MenuManager();
        return m.plantUpgrading && m.plantUpgrading->gameObject().activeSelf();
    }
    // The alpha of the selected-plant material tells whether a drop would fit: 1 over a free cell,
    // 0.2 over a taken one.
    float Tint() { return plants().plantMaterialSelected->color.a; }
};

// The other tests rely on this: if a control lay over these cells, their taps would go to the
// interface and they would fail for an unrelated reason. The two opposite corners and the centre
// are sampled with the button up, since hovering alone sets IsButtonPressed.
TEST_F(WorldPlacementTest, TheIslandCellsAreClearOfTheInterface) {
    for (glm::vec3 cell : {glm::vec3(-6, 0, -6), glm::vec3(6, 0, 6), glm::vec3(0, 0, 0)}) {
        Mouse(false, ScreenOf(cell));
        Frames(1);
        EXPECT_FALSE(hub().IsButtonPressed()) << cell.x << "," << cell.z;
    }
}

// A press the interface took stays the interface's: the release that closes a popup over the
// ground or over a plant opens neither the shop nor the plant's upgrade screen.
TEST_F(WorldPlacementTest, AReleaseThatClosesAPopupOpensNothingBehindIt) {
    game::MenuManager& menus = *hub().MenuManager();
    ASSERT_NE(menus.mapUnlockPopup.get(), nullptr) << "authored object mapUnlockPopup missing";
    engine::GameObject& popup = menus.mapUnlockPopup->gameObject();
    engine::GameObject* close = popup.FindInHierarchy("Close");
    ASSERT_NE(close, nullptr) << "authored object Close missing";
    menus.DisplayMapUnlockPopup();
    Frames(1);
    // Move the card so that its close button stands over the middle of the island.
    const glm::vec3 local(0.0f, 0.0f, 0.0f);
    const glm::vec2 at = ScreenOf(local);
    auto* card = close->transform().parent()->gameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(card, nullptr);
    const float scale = runtime->world().FindObjectOfType<engine::Canvas>()->scaleFactor();
    // The gap is measured in screen pixels but anchoredPosition is in canvas units, hence the
    // division: at a scale of 2, a gap of 100 pixels moves the card by 50. The button is a child
    // of the card and shifts with it.
    card->SetAnchoredPosition(card->anchoredPosition() +
                              (at - game::testing::ScreenCentre(*close)) / scale);
    // Without this check a button that missed the spot would leave the press on bare map, and the
    // test would say nothing about the popup.
    ASSERT_LT(glm::length(game::testing::ScreenCentre(*close) - at), 2.0f);
    for (bool plant : {false, true}) {
        SCOPED_TRACE(plant ? "over a plant" : "over the ground");
        if (plant)
            Spawn(local);
        // The press of the previous pass closed the popup, so each pass opens it again.
        menus.DisplayMapUnlockPopup();
        Frames(1);
        ASSERT_TRUE(popup.activeInHierarchy());
        // At 0.05 s the press is short enough to count as a tap on the map, so only the popup's
        // claim on it can keep the shop and upgrade screen shut.
        Press(at, 0.05);
        EXPECT_FALSE(popup.activeSelf());
        // Extra frames catch a screen that would open later than the release itself.
        Frames(2);
        EXPECT_FALSE(ShopShown());
        EXPECT_FALSE(UpgradeShown());
    }
}

TEST_F(WorldPlacementTest, APressOnAPlantIsATapAHoldOrNothingByItsLength) {
    struct Case {
        double seconds;
        bool selected;
        bool picked;
    };
    // Defaults: a tap is released within 0.15 s, a pick-up held 0.5 s.
    const Case cases[] = {{0.1, true, false}, {0.3, false, false}, {0.6, false, true}};
    // The middle case, 0.3 s, is too long for a tap and too short for a pick-up, so it must do
    // neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Restart();
        game::Plant& p = Spawn({0, 0, 0});
        Frames(1);
        const glm::vec2 at = ScreenOfPlant(p);
        Mouse(true, at);
        Frames(1);
        Seconds(c.seconds);
        // Read before the release, because letting go ends the hold and HeldPlant is null
        // afterwards in all three cases.
        EXPECT_EQ(plants().HeldPlant() == p.GO(), c.picked);
        Mouse(false, at);
        Frames(1);
        EXPECT_EQ(plants().IsPlantUpgradingSelected(), c.selected);
        EXPECT_EQ(UpgradeShown(), c.selected);
        EXPECT_EQ(plants().HeldPlant(), nullptr);
        // Whatever its length, a press on a plant must not fall through and choose the cell
        // beneath it.
        EXPECT_FALSE(plants().GetPlantBuilding().has_value());
    }
}

TEST_F(WorldPlacementTest, AGroundTapChoosesTheSnappedCellAndOpensTheShop) {
    // Island 1's ground, so the cell is in the island's own frame.
    glm::vec3 rig = hub().ScrollCamera()->transform().position();
    // Moves the scrolling rig so that island 1 can be tapped. The frame after it lets the main
    // camera follow, which ScreenOf depends on.
    hub().ScrollCamera()->transform().SetPosition(rig + glm::vec3(0.0f, 0.0f, 28.0f));
    Frames(1);
    Press(ScreenOf({4.0f, 0.0f, 5.0f}, 1), 0.05);
    ASSERT_TRUE(plants().GetPlantBuilding().has_value());
    EXPECT_EQ(plants().GetPlantBuilding()->ground.get(), &Ground(1));
    // With cells of 3, x = 4 gives 1.33, which rounds to 1 and so 3, and z = 5 gives 1.67, which
    // rounds to 2 and so 6.
    EXPECT_EQ(plants().GetPlantBuilding()->localPosition, glm::vec3(3.0f, 0.0f, 6.0f));
    EXPECT_TRUE(ShopShown());

    // A second tap replaces the cell and shows the shop again.
    hub().MenuManager()->DisplayMainMenu();
    Frames(1);
    Press(ScreenOf({-5.0f, 0.0f, -2.0f}, 1), 0.05);
    // Negative coordinates round to the nearest cell too: -5 / 3 = -1.67 goes to -2 and so -6, and
    // -2 / 3 = -0.67 goes to -1 and so -3.
    EXPECT_EQ(plants().GetPlantBuilding()->localPosition, glm::vec3(-6.0f, 0.0f, -3.0f));
    EXPECT_TRUE(ShopShown());

    plants().PlantBuildFinished();
    EXPECT_FALSE(plants().GetPlantBuilding().has_value());
}

TEST_F(WorldPlacementTest, CellsRoundHalvesToTheEvenNeighbour) {
    struct Case {
        float x, expected;
    };
    // Halves go to the even multiple: 4.5 / 3 = 1.5 and 7.5 / 3 = 2.5 both become 2, so both land
    // on 6, while 1.5 / 3 = 0.5 becomes 0. The values 4.4 and 4.6 show that anything off the half
    // goes to the nearer cell.
    const Case cases[] = {{4.5f, 6.0f},  {7.5f, 6.0f}, {1.5f, 0.0f}, {-4.5f, -6.0f},
                          {-1.5f, 0.0f}, {4.4f, 3.0f}, {4.6f, 6.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        // The input height of 2 must come back as 0, since a cell lies at ground height.
        EXPECT_EQ(game::PlantManager::SnapToGrid({c.x, 2.0f, c.x}, 3.0f),
                  glm::vec3(c.expected, 0.0f, c.expected))
            << c.x;
    }
}

TEST_F(WorldPlacementTest, ALongOrLateTapOnGroundChoosesNoCell) {
    // Twice the 0.15 s tap limit, on a cell with no plant, so there is nothing to pick up either.
    Press(ScreenOf({3, 0, 3}), 0.3);
    EXPECT_FALSE(plants().GetPlantBuilding().has_value());
    EXPECT_FALSE(ShopShown());
}

TEST_F(WorldPlacementTest, ADropThatFitsSnapsAndSaves) {
    game::Plant& p = Spawn({0, 0, 0});
    Frames(1);
    Pick(ScreenOfPlant(p));
    ASSERT_EQ(plants().HeldPlant(), p.GO());
    ASSERT_NE(plants().PlacementGrid(), nullptr);
    EXPECT_EQ(plants().PlacementGrid()->name(), "PlacementGrid");
    // The point is off the cell on purpose: -5.6 / 3 = -1.87 rounds to -2 and so -6, and 3.4 / 3 =
    // 1.13 rounds to 1 and so 3.
    DragTo(ScreenOf({-5.6f, 0, 3.4f}));
    EXPECT_EQ(Tint(), 1.0f);
    Release(ScreenOf({-5.6f, 0, 3.4f}));
    EXPECT_EQ(plants().HeldPlant(), nullptr);
    EXPECT_EQ(p.GO()->transform().parent(), &Ground(0).transform());
    EXPECT_EQ(p.GO()->transform().localPosition(), glm::vec3(-6, 0, 3));
    // Row 0 is this plant, because kSave starts with empty plant lists.
    EXPECT_EQ(state().plantsPosition.at(0), glm::vec3(-6, 0, 3));
    EXPECT_EQ(p.Map(), 0);
    EXPECT_TRUE(p.Ready());
    EXPECT_TRUE(plants().BuildEffect()->activeSelf());
    // The grid is looked for one frame after the release, by when it has to be gone.
    Frames(1);
    EXPECT_EQ(plants().PlacementGrid(), nullptr);
}

TEST_F(WorldPlacementTest, ADropOnAnotherIslandMovesThePlantThere) {
    // The next island shows above the first.
    game::Plant& p = Spawn({0, 0, 6});
    Frames(1);
    Pick(ScreenOfPlant(p));
    ASSERT_EQ(plants().HeldPlant(), p.GO());
    DragTo(ScreenOf({2.7f, 0, 0.8f}, 1));
    Release(ScreenOf({2.7f, 0, 0.8f}, 1));
    // The plant changes parent, so its local position is now in island 1's frame: 2.7 snaps to 3
    // and 0.8 to 0. The saved map and position must change together, or a reload would put the
    // plant at that cell of the wrong island.
    EXPECT_EQ(p.GO()->transform().parent(), &Ground(1).transform());
    EXPECT_EQ(p.GO()->transform().localPosition(), glm::vec3(3, 0, 0));
    EXPECT_EQ(p.Map(), 1);
    EXPECT_EQ(state().plantsMap.at(0), 1);
    EXPECT_EQ(state().plantsPosition.at(0), glm::vec3(3, 0, 0));
}

TEST_F(WorldPlacementTest, ADropThatDoesNotFitGoesBackAndSavesNothing) {
    // The obstacle's collider on the plant itself, or on a child of it.
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild);
        Restart();
        game::Plant& p = Spawn({0, 0, 0});
        game::Plant& other = Spawn({6, 0, 0});
        if (onChild) {
            engine::GameObject& go = *other.GO();
            // Swaps the plant's own collider for one on a child in the same layer, so the only
            // difference from the first pass is which object carries the collider.
            go.world().Destroy(*go.GetComponent<engine::BoxCollider>());
            engine::GameObject& trunk = go.world().CreateObject("Trunk", &go.transform());
            trunk.set_layer(go.layer());
            trunk.AddComponent<engine::BoxCollider>().size = {3, 1, 3};
        }
        Frames(1);
        const glm::vec3 saved = state().plantsPosition.at(0);
        const glm::vec3 from = p.GO()->transform().position();
        Pick(ScreenOfPlant(p));
        ASSERT_EQ(plants().HeldPlant(), p.GO());
        // The point snaps to (6, 0, 0), since 5.5 / 3 = 1.83 rounds to 2 and 0.5 / 3 = 0.17 to 0,
        // and that is the cell the other plant occupies.
        DragTo(ScreenOf({5.5f, 0, 0.5f}));
        EXPECT_FLOAT_EQ(Tint(), 0.2f);
        // Going to a free cell and back shows that the tint follows the pointer both ways and does
        // not stick at its first answer.
        DragTo(ScreenOf({-6, 0, 0}));
        EXPECT_FLOAT_EQ(Tint(), 1.0f);
        DragTo(ScreenOf({5.5f, 0, 0.5f}));
        Release(ScreenOf({5.5f, 0, 0.5f}));
        EXPECT_EQ(p.GO()->transform().position(), from);
        EXPECT_EQ(state().plantsPosition.at(0), saved);
        EXPECT_FALSE(plants().BuildEffect()->activeSelf());
    }
}

TEST_F(WorldPlacementTest, ADropOverWaterGoesBack) {
    game::Plant& p = Spawn({0, 0, 0});
    Frames(1);
    const glm::vec3 from = p.GO()->transform().position();
    Pick(ScreenOfPlant(p));
    ASSERT_EQ(plants().HeldPlant(), p.GO());
    // Stopping over a free cell first makes sure the drop is judged where the button is released,
    // not at the last cell that fitted.
    DragTo(ScreenOf({6, 0, 0}));
    const glm::vec2 water = ScreenOf({9.5f, 0, 9.5f});
    DragTo(water);
    Release(water);
    EXPECT_EQ(p.GO()->transform().position(), from);
    EXPECT_EQ(p.GO()->transform().parent(), &Ground(0).transform());
}

TEST_F(WorldPlacementTest, AHiddenPlantTakesNoTapOrHold) {
    game::Plant& hidden = Spawn({0, 0, 0});
    hidden.GO()->SetActive(false);
    Frames(1);
    Pick(ScreenOf({0, 0, 0}));
    EXPECT_EQ(plants().HeldPlant(), nullptr);
    // The long hold has to end first, so that the quick tap below is a press of its own.
    Release(ScreenOf({0, 0, 0}));
    // A quick tap there is a tap on the ground under it.
    Press(ScreenOf({0, 0, 0}), 0.05);
    EXPECT_FALSE(plants().IsPlantUpgradingSelected());
    ASSERT_TRUE(plants().GetPlantBuilding().has_value());
    EXPECT_EQ(plants().GetPlantBuilding()->localPosition, glm::vec3(0.0f));
}

TEST_F(WorldPlacementTest, TheMapTakesNoInputWhileItMustNot) {
    struct Case {
        const char* name;
        std::function<void(game::GameManager&)> setUp;
        bool touch = false;
    };
    // The first two rows put the game into a state that blocks the map. The pinch has nothing to
    // set up, because its two fingers are the condition being tested.
    const Case cases[] = {
        {"upgrade screen",
         [](game::GameManager& h) { h.PlantManager()->PlantUpgradingSelected(true); }},
        {"battle", [](game::GameManager& h) { h.LevelManager()->Battle(); }},
        {"pinch", [](game::GameManager&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        game::Plant& p = Spawn({0, 0, 0});
        Frames(1);
        c.setUp(hub());
        Frames(1);
        // Taken after the set-up and its frame, because a change of screen may have moved the
        // camera.
        const glm::vec2 at = ScreenOfPlant(p);
        if (c.touch) {
            input().SetTouchSupported(true);
            engine::DeviceState d;
            // One finger rests right on the plant for longer than a pick-up needs, so only the
            // second finger explains why it is not lifted.
            d.fingers = {{0, at}, {1, at + glm::vec2(300, 0)}};
            input().SetDeviceState(d);
            Frames(1);
            Seconds(0.6);
        } else {
            Pick(at);
        }
        EXPECT_EQ(plants().HeldPlant(), nullptr);
        // An empty state lifts the button and both fingers, ending the gesture before the taps
        // below.
        input().SetDeviceState({});
        Frames(1);
        // A quick tap on the plant and one on the ground do nothing either.
        if (!c.touch) {
            // Left out for the pinch: once its fingers are up, nothing blocks the map and a tap
            // would be an ordinary one.
            Press(at, 0.05);
            Press(ScreenOf({-6, 0, -6}), 0.05);
        }
        EXPECT_EQ(plants().HeldPlant(), nullptr);
        EXPECT_FALSE(plants().GetPlantBuilding().has_value());
        EXPECT_FALSE(ShopShown());
    }
}

TEST_F(WorldPlacementTest, APanTakesNoHold) {
    game::Plant& p = Spawn({0, 0, 0});
    Frames(1);
    const glm::vec2 at = ScreenOfPlant(p);
    Mouse(true, at);
    Frames(1);
    Mouse(true, at + glm::vec2(0, 60));  // past the pan threshold
    Frames(1);
    // The button stays down for more than the 0.5 s of a pick-up, so it is the earlier move that
    // rules the hold out.
    Seconds(0.6);
    EXPECT_EQ(plants().HeldPlant(), nullptr);
}

TEST_F(WorldPlacementTest, ATapOverTheInterfaceDoesNotReachTheMap) {
    // The head-up display's settings button lies over the top of the view.
    engine::GameObject* button = runtime->world().Find("SettingClicked");
    ASSERT_NE(button, nullptr);
    const auto r = button->GetComponent<engine::RectTransform>()->ScreenRect();
    const glm::vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    // Hovers over the button first with nothing pressed, so the check below confirms that the
    // interface owns this point before the tap is tried.
    Mouse(false, at);
    Frames(1);
    ASSERT_TRUE(hub().IsButtonPressed());
    Press(at, 0.05);
    EXPECT_FALSE(plants().GetPlantBuilding().has_value());
}

}  // namespace
