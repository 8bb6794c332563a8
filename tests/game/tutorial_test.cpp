// The tutorial script: the order of its events through both parts, which states log an exit,
// its start, its queries, and the pointer releases that end each part.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SaveManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/upgrading/PlantUpgrading.h"

namespace game {

// States print by name in failure messages.
static void PrintTo(GameTutorialManager::States s, std::ostream* os) {
    *os << GameTutorialManager::StatesString[static_cast<size_t>(s)];
}

}  // namespace game

namespace {

using game::GameTutorialManager;
using States = GameTutorialManager::States;
using game::PlantUpgrading;
using game::testing::FindBelow;
using Names = std::vector<std::string>;

// Over the plant on its upgrade screen, clear of the controls.
constexpr glm::vec2 kOverThePlant{540.0f, 1152.0f};

class TutorialTest : public game::testing::GameTest {
  protected:
    GameTutorialManager& tutorial() { return *hub().GameTutorialManager(); }

    // The tutorial's free upgrade, then its tap once the income second has flown in: on to
    // PlantUpgrading05 once the tap's coin lands.
    ::testing::AssertionResult FreeUpgradeAndTap(PlantUpgrading& screen) {
        ClickOn(&screen.btnUpgrade->gameObject());
        if (auto in = FramesUntil([&] { return tutorial().IsStage(States::PlantUpgrading03); }, 180,
                                  "an income second flying in");
            !in)
            return in;
        ClickAt(kOverThePlant);
        return FramesUntil([&] { return tutorial().IsStage(States::PlantUpgrading05); }, 120,
                           "the tap's coin landing");
    }

    // The script's own events, in order: state names, "_exit" events, upgrade-screen events.
    Names TutorialEvents() {
        Names out;
        const auto& states = GameTutorialManager::StatesString;
        for (const auto& e : runtime->GetService<engine::AnalyticsSdk>().events()) {
            const bool state = std::find(states.begin(), states.end(), e.name) != states.end();
            const bool exit = e.name.size() > 5 && e.name.ends_with("_exit");
            if (state || exit || e.name.starts_with("UpgradeScreenTurorial"))
                out.push_back(e.name);
        }
        return out;
    }
    void ClearEvents() { runtime->GetService<engine::AnalyticsSdk>().ClearEvents(); }

    // A press and release of the primary button somewhere on the screen.
    void Click() {
        engine::DeviceState d;
        d.mouseHeld = true;
        d.mousePosition = {540.0f, 960.0f};
        auto& input = runtime->GetService<engine::InputSystem>();
        input.SetDeviceState(d);
        Frames(1);
        d.mouseHeld = false;
        input.SetDeviceState(d);
        Frames(1);
    }

    void StartBattlePart() {
        std::string save = ReturningSave();
        save.replace(save.find("\"BattleTutorialViewed\":true"), 27,
                     "\"BattleTutorialViewed\":false");
        StartReturningPlayer(save);
        Frames(1);
    }

    // A click where the authored interface element shows on the screen.
    void ClickOn(engine::GameObject* go) {
        ASSERT_NE(go, nullptr) << "authored object missing";
        ASSERT_TRUE(go->activeInHierarchy()) << go->name() << " not shown";
        ClickAt(game::testing::ScreenCentre(*go));
    }
    void ClickOn(const engine::Ref<engine::GameObject>& go) { ClickOn(go.get()); }

    // The screen point of a world point, seen by the main camera.
    glm::vec2 ScreenPointOf(glm::vec3 world) {
        const glm::vec3 p = hub().MainCamera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // A click on the middle of a world object's collider.
    void ClickAtWorld(const engine::Ref<engine::GameObject>& go) {
        ASSERT_TRUE(go) << "authored object missing";
        ASSERT_TRUE(go->activeInHierarchy()) << go->name() << " not shown";
        auto* collider = go->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr) << go->name() << " has no collider";
        ClickAt(ScreenPointOf(collider->bounds().center));
    }
};

using engine::ui::Rect;

Rect ScreenRectOf(engine::GameObject& go) {
    return go.GetComponent<engine::RectTransform>()->ScreenRect();
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "[" << r.x << ", " << r.y << " .. " << r.max().x << ", " << r.max().y << "]";
    return out.str();
}

// Where a hint's arrow points: the middle of the arrow's edge that faces away from its card.
glm::vec2 ArrowTip(const Rect& card, const Rect& arrow) {
    const glm::vec2 c = arrow.center();
    if (c.y < card.y)
        return {c.x, arrow.y};
    if (c.y > card.max().y)
        return {c.x, arrow.max().y};
    return {c.x > card.max().x ? arrow.max().x : arrow.x, c.y};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
}

TEST_F(TutorialTest, NewGameHidesTheInterfaceAndPlaysTheIntroductionThenGivesAPlant) {
    StartGame();
    Frames(1);
    EXPECT_EQ(tutorial().State(), States::Intro);
    EXPECT_TRUE(hub().PlantManager()->IsPlantUpgradingSelected());
    for (auto* hidden : {&tutorial().headerMoneyHide, &tutorial().headerLevelHide,
                         &tutorial().headerSettingHide, &tutorial().backPlantUpgradingHide,
                         &tutorial().upgradePlantUpgradingHide, &tutorial().battleMap}) {
        ASSERT_TRUE(*hidden);
        EXPECT_FALSE((*hidden)->activeSelf()) << (*hidden)->name();
    }
    ASSERT_TRUE(tutorial().introCutscene);
    EXPECT_TRUE(tutorial().introCutscene->activeInHierarchy());

    // Untouched, the introduction ends by itself and the free plant's screen opens.
    Seconds(13.5);
    EXPECT_FALSE(tutorial().introCutscene);
    EXPECT_EQ(tutorial().State(), States::PlantUpgrading01);
    const auto& plants = hub().PlantManager()->GetPlants();
    ASSERT_EQ(plants.size(), 1u);
    EXPECT_EQ(plants[0]->ID(), hub().PlantManager()->PlantSODatabase()[0]->id);
    EXPECT_EQ(plants[0]->Map(), 0);
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "PlantUpgrading");
    EXPECT_EQ(state().plantsID.size(), 1u);
    EXPECT_TRUE(tutorial().upgradePlantUpgradingHide->activeSelf());
}

TEST_F(TutorialTest, AnInterruptedFirstPartStartsOverOnAResetGame) {
    StartGame();
    Seconds(13.0);
    ASSERT_EQ(state().plantsID.size(), 1u);
    hub().SaveManager()->SaveGame();
    MakeRuntime();
    StartGame();
    Frames(1);
    EXPECT_EQ(tutorial().State(), States::Intro);
    EXPECT_TRUE(hub().PlantManager()->GetPlants().empty());
    EXPECT_EQ(state().Money, 1000);
}

// Escape (the back control) on the upgrade screen waits, as the screen's back button does,
// until the tutorial shows that button: before, it left a hint pointing at nothing on the map.
// The browser's back waits the same way.
TEST_F(TutorialTest, BackOnTheTutorialsUpgradeScreenWaitsForItsBackButton) {
    for (void (game::MenuManager::*back)() :
         {&game::MenuManager::BackOrAskToQuit, &game::MenuManager::Back}) {
        SCOPED_TRACE(back == &game::MenuManager::Back ? "the browser's back" : "Escape");
        std::filesystem::remove(SavePath());
        MakeRuntime();
        StartGame();
        Frames(1);
        game::MenuManager& menus = *hub().MenuManager();
        ClickOn(tutorial().introCutscene);
        ASSERT_EQ(tutorial().State(), States::PlantUpgrading01);
        Seconds(1.1);
        PlantUpgrading& screen = *menus.plantUpgrading;
        (menus.*back)();
        Frames(1);
        EXPECT_EQ(tutorial().State(), States::PlantUpgrading01);
        EXPECT_TRUE(screen.gameObject().activeSelf());
        EXPECT_FALSE(menus.mainMenu->gameObject().activeSelf());

        ASSERT_TRUE(FreeUpgradeAndTap(screen));
        state().Money = 100000;
        for (int i = 0; i < 12 && !tutorial().IsStage(States::PlantUpgrading06); ++i)
            ClickOn(&screen.btnUpgrade->gameObject());
        ASSERT_EQ(tutorial().State(), States::PlantUpgrading06);
        (menus.*back)();
        EXPECT_EQ(tutorial().State(), States::PlantUpgrading06);
        Seconds(8.0);  // the back button shows
        ASSERT_TRUE(tutorial().backPlantUpgradingHide->activeSelf());
        (menus.*back)();
        EXPECT_EQ(tutorial().State(), States::Map01);
    }
}

// Back from the tutorial's shop, by its button, the window's Escape or the browser's back,
// takes the buy hint with it: the map shows where to tap instead, and the shop opened again
// shows the buy hint again until the purchase ends both.
TEST_F(TutorialTest, BackFromTheTutorialsShopTakesItsBuyHintAlong) {
    struct Case {
        const char* name;
        std::function<void()> back;
    };
    game::MenuManager* menus = nullptr;
    const Case cases[] = {
        {"the shop's Back button",
         [&] { ClickOn(FindBelow(menus->shopMenu->gameObject(), "OnBack")); }},
        {"Escape", [&] { menus->BackOrAskToQuit(); }},
        {"the browser's back", [&] { menus->Back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SavePath());
        MakeRuntime();
        StartGame();
        Frames(1);
        tutorial().IntroCutsceneFinished();
        menus = hub().MenuManager();
        menus->plantUpgrading->BackToMap(false, nullptr);  // on the map, as after the balloon
        tutorial().SwitchState(States::Map06);
        Seconds(2.0);  // the camera back over the island
        const engine::Ref<engine::GameObject> buy = tutorial().shopBuyHint;
        const engine::Ref<engine::GameObject> build = tutorial().plantBuildGroup;
        ASSERT_TRUE(buy && build);
        engine::Transform& island = hub().LevelManager()->GetIslandBlock(0).transform();
        const glm::vec2 tile = ScreenPointOf(island.TransformPoint({0.0f, 0.0f, -6.0f}));
        ClickAt(tile);
        ASSERT_EQ(tutorial().State(), States::Map07);
        Seconds(1.1);
        ASSERT_TRUE(buy->activeInHierarchy()) << "the buy hint did not show over the shop";
        EXPECT_FALSE(build->activeInHierarchy());

        c.back();
        Frames(1);
        EXPECT_EQ(menus->VisibleMenuName(), "mainMenu");
        EXPECT_EQ(tutorial().State(), States::Map07);
        EXPECT_FALSE(buy->activeInHierarchy()) << "the buy hint stayed over the map";
        EXPECT_TRUE(build->activeInHierarchy()) << "the map does not say where to tap";

        ClickAt(tile);
        ASSERT_EQ(menus->VisibleMenuName(), "shopMenu");
        EXPECT_TRUE(buy->activeInHierarchy()) << "the buy hint did not come back with the shop";
        EXPECT_FALSE(build->activeInHierarchy());
        ClickOn(FindBelow(menus->shopMenu->gameObject(), "Purchase"));
        EXPECT_EQ(tutorial().State(), States::Map08);
        Frames(1);
        EXPECT_FALSE(buy);
        EXPECT_FALSE(build);
    }
}

// The player's first level-up comes three seconds after the range level-up. A player who
// left the screen at once (as the browser's back could before it waited for the back button)
// caught the balloon meanwhile: the level-up opened under the balloon's popup, then under the
// reward, and closed unseen, its reward paid. It is seen for its five seconds now.
TEST_F(TutorialTest, TheFirstLevelUpIsSeenEvenUnderTheBalloonsPopup) {
    StartGame();
    Frames(1);
    game::MenuManager& menus = *hub().MenuManager();
    tutorial().IntroCutsceneFinished();
    Seconds(1.1);
    PlantUpgrading& screen = *menus.plantUpgrading;
    ASSERT_TRUE(FreeUpgradeAndTap(screen));
    state().Money = 100000;
    for (int i = 0; i < 12 && !tutorial().IsStage(States::PlantUpgrading06); ++i) {
        ClickOn(&screen.btnUpgrade->gameObject());
        Seconds(2.1);  // each upgrade's own check finds the player short of the next level
    }
    ASSERT_EQ(tutorial().State(), States::PlantUpgrading06);
    ASSERT_EQ(state().Level, 1);
    menus.OnBack();  // the screen's back, before its button shows
    ASSERT_TRUE(FramesUntil([&] { return tutorial().IsStage(States::Map04); }, 120, "Map04"));
    menus.DisplayBalloonPopup();  // the balloon caught
    ASSERT_EQ(tutorial().State(), States::Map05);

    game::PopupMenu& levelUp = *menus.levelUpPopup;
    int seen = 0;
    const auto count = [&](int frames) {
        for (int i = 0; i < frames; ++i, Frames(1))
            seen += levelUp.gameObject().activeInHierarchy() && !levelUp.Covered();
    };
    ASSERT_TRUE(FramesUntil([&] { return state().Level == 2; }, 180, "the level-up"));
    EXPECT_TRUE(levelUp.gameObject().activeSelf());
    count(30);
    ClickOn(FindBelow(menus.balloonPopup->gameObject(), "BalloonClicked"));
    ASSERT_EQ(tutorial().State(), States::Map06);
    count(60 * 15);
    EXPECT_FALSE(levelUp.gameObject().activeSelf());
    EXPECT_GE(seen, 60 * 5 - 6) << "the level-up popup was seen " << seen << " frames";
}

TEST_F(TutorialTest, FirstPartPlayedByTapsLogsEveryStateWithItsExitInOrder) {
    StartGame();
    Frames(1);
    ASSERT_EQ(tutorial().State(), States::Intro);
    ClickOn(tutorial().introCutscene);  // skips the introduction
    ASSERT_EQ(tutorial().State(), States::PlantUpgrading01);
    Seconds(1.1);  // the upgrade button shows
    PlantUpgrading& screen = *hub().MenuManager()->plantUpgrading;
    ASSERT_TRUE(screen.btnUpgrade) << "authored object btnUpgrade missing";
    ClickOn(&screen.btnUpgrade->gameObject());  // free
    ASSERT_EQ(tutorial().State(), States::PlantUpgrading02);
    ASSERT_TRUE(FramesUntil([&] { return tutorial().IsStage(States::PlantUpgrading03); }, 180,
                            "an income second flying in"));
    ClickAt(kOverThePlant);  // the tutorial tap
    ASSERT_TRUE(FramesUntil([&] { return tutorial().IsStage(States::PlantUpgrading05); }, 120,
                            "the tap's coin landing"));
    // Upgrades up to the first range level.
    state().Money = 100000;
    for (int i = 0; i < 12 && !tutorial().IsStage(States::PlantUpgrading06); ++i)
        ClickOn(&screen.btnUpgrade->gameObject());
    ASSERT_EQ(tutorial().State(), States::PlantUpgrading06);
    Seconds(8.0);  // the back button shows; the player level-up popup has closed
    ClickOn(tutorial().backPlantUpgradingHide);
    ASSERT_EQ(tutorial().State(), States::Map01);
    Seconds(1.1);  // Map01 moves on by itself
    ASSERT_EQ(tutorial().State(), States::Map04);
    Seconds(4.0);  // the balloon comes in
    ClickAtWorld(tutorial().balloonOffer);
    ASSERT_EQ(tutorial().State(), States::Map05);
    ClickOn(FindBelow(hub().MenuManager()->balloonPopup->gameObject(), "BalloonClicked"));
    ASSERT_EQ(tutorial().State(), States::Map06);
    Seconds(5.5);  // the reward popup closes by itself
    engine::Transform& island = hub().LevelManager()->GetIslandBlock(0).transform();
    ClickAt(ScreenPointOf(island.TransformPoint({0.0f, 0.0f, -6.0f})));  // an empty tile
    ASSERT_EQ(tutorial().State(), States::Map07);
    Seconds(1.5);
    ClickOn(FindBelow(hub().MenuManager()->shopMenu->gameObject(), "Purchase"));
    ASSERT_EQ(tutorial().State(), States::Map08);
    Seconds(2.1);  // the closing hint shows
    Click();
    EXPECT_EQ(tutorial().State(), States::Empty);
    EXPECT_TRUE(state().TutorialViewed);
    EXPECT_FALSE(state().BattleTutorialViewed);
    const Names expected = {"Intro",
                            "Intro_exit",
                            "PlantUpgrading01",
                            "PlantUpgrading01_exit",
                            "PlantUpgrading02",
                            "PlantUpgrading02_exit",
                            "PlantUpgrading03",
                            "PlantUpgrading03_exit",
                            "PlantUpgrading05",
                            "PlantUpgrading05_exit",
                            "PlantUpgrading06",
                            "PlantUpgrading06_exit",
                            "Map01",
                            "Map01_exit",
                            "Map04",
                            "Map04_exit",
                            "Map05",
                            "Map05_exit",
                            "Map06",
                            "Map06_exit",
                            "Map07",
                            "Map07_exit",
                            "Map08",
                            "Map08_exit",
                            "Empty"};
    EXPECT_EQ(TutorialEvents(), expected);
    EXPECT_EQ(hub().PlantManager()->GetPlants().size(), 2u);  // the free one and the bought one
    // The hidden parts of the interface are back.
    for (auto* shown : {&tutorial().headerSettingHide, &tutorial().battleMap,
                        &tutorial().autoPlantUpgradingHide, &tutorial().shopHide})
        EXPECT_TRUE((*shown)->activeSelf()) << (*shown)->name();
}

// Both hints of the upgrade screen point at its UPGRADE button on a phone of the reference
// shape, on a taller one and on a wider screen: the arrow ends on the button, and the card
// neither covers the button nor leaves the screen.
TEST_F(TutorialTest, UpgradeHintsPointAtTheUpgradeButtonOnEveryScreenShape) {
    const auto expectPointsAtTheButton = [this](const engine::Ref<engine::GameObject>& hint,
                                                glm::vec2 screen) {
        ASSERT_TRUE(hint && hint->activeInHierarchy()) << "hint not shown";
        engine::GameObject& button = hub().MenuManager()->plantUpgrading->btnUpgrade->gameObject();
        ASSERT_TRUE(button.activeInHierarchy()) << "btnUpgrade not shown";
        engine::GameObject* arrow = FindBelow(*hint, "Arrow");
        ASSERT_NE(arrow, nullptr) << hint->name() << " has no arrow";
        const Rect card = ScreenRectOf(*hint), target = ScreenRectOf(button);
        const glm::vec2 tip = ArrowTip(card, ScreenRectOf(*arrow));
        EXPECT_TRUE(target.Contains(tip)) << hint->name() << "'s arrow ends at " << tip.x << ", "
                                          << tip.y << ", off the button " << Describe(target);
        EXPECT_FALSE(Overlap(card, target))
            << hint->name() << " " << Describe(card) << " covers the button " << Describe(target);
        EXPECT_TRUE(card.x >= 0.0f && card.y >= 0.0f && card.max().x <= screen.x &&
                    card.max().y <= screen.y)
            << hint->name() << " " << Describe(card) << " leaves the screen";
    };
    for (const glm::ivec2 screen :
         {glm::ivec2(1080, 1920), glm::ivec2(390, 844), glm::ivec2(768, 1024)}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        std::filesystem::remove(SavePath());
        MakeRuntime();
        runtime->GetService<engine::InputSystem>().SetScreenSize(screen.x, screen.y);
        StartGame();
        Frames(1);
        tutorial().IntroCutsceneFinished();
        Seconds(2.1);  // the button shows after 1 s, the hint after 2
        expectPointsAtTheButton(tutorial().upgradePlantHint, glm::vec2(screen));
        tutorial().SwitchState(States::PlantUpgrading05);
        Frames(1);
        expectPointsAtTheButton(tutorial().upgradePlantLevelHint, glm::vec2(screen));
    }
}

// The "Tap!" hint marks a point of the free plant as drawn (where a tap on the map would take
// the plant) and its arrow comes down onto it, on every screen shape, and again once the
// screen has changed its shape (a phone turned, a browser zoomed).
TEST_F(TutorialTest, TapHintPointsAtThePlantOnEveryScreenShape) {
    const auto onThePlant = [this](glm::vec2 p) {
        const game::Plant* plant = hub().MenuManager()->plantUpgrading->CurrentPlant();
        const auto* collider = plant->GO()->GetComponent<engine::Collider>();
        engine::RaycastHit hit;
        return engine::Physics::Raycast(hub().MainCamera()->ScreenPointToRay({p, 0.0f}), hit, 1e30f,
                                        hub().PlantManager()->plantLayer) &&
               hit.collider == collider;
    };
    const auto expectOnThePlant = [&](const char* when) {
        engine::GameObject* hint = tutorial().tapPlantHint.get();
        ASSERT_TRUE(hint && hint->activeInHierarchy()) << "tapPlantHint not shown";
        engine::GameObject* arrow = FindBelow(*hint, "Arrow");
        ASSERT_NE(arrow, nullptr);
        const glm::vec2 mark = ScreenRectOf(*hint).center();
        EXPECT_TRUE(onThePlant(mark))
            << when << ": the hint marks " << mark.x << ", " << mark.y << ", off the plant";
        // The arrow's tip at the bottom of its bob, over one bob (0.9 s).
        glm::vec2 tip(0.0f, 1e30f);
        for (int frame = 0; frame < 60; ++frame, Frames(1)) {
            const Rect r = ScreenRectOf(*arrow);
            if (r.y < tip.y)
                tip = {r.center().x, r.y};
        }
        EXPECT_TRUE(onThePlant(tip))
            << when << ": the arrow comes down to " << tip.x << ", " << tip.y << ", off the plant";
    };
    for (const glm::ivec2 screen :
         {glm::ivec2(1080, 1920), glm::ivec2(540, 960), glm::ivec2(390, 844), glm::ivec2(360, 640),
          glm::ivec2(768, 1024)}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        std::filesystem::remove(SavePath());
        MakeRuntime();
        auto& input = runtime->GetService<engine::InputSystem>();
        input.SetScreenSize(screen.x, screen.y);
        StartGame();
        Frames(1);
        tutorial().IntroCutsceneFinished();
        Seconds(1.1);
        ClickOn(&hub().MenuManager()->plantUpgrading->btnUpgrade->gameObject());
        ASSERT_TRUE(FramesUntil([&] { return tutorial().IsStage(States::PlantUpgrading03); }, 180,
                                "an income second flying in"));
        Frames(1);
        expectOnThePlant("shown");
        input.SetScreenSize(screen.y * 3 / 4, screen.y);  // wider
        Frames(1);
        expectOnThePlant("the screen widened");
    }
}

// The hints over the balloon's and the battle's popups point at the popup's button, on every
// screen shape: the arrow ends on the button and the card does not cover it.
TEST_F(TutorialTest, PopupHintsPointAtThePopupsButtonOnEveryScreenShape) {
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<engine::GameObject*()> hint, button;
    };
    game::MenuManager* menus = nullptr;
    const Case cases[] = {
        {"balloon",
         [&] {
             StartGame();
             Frames(1);
             tutorial().IntroCutsceneFinished();
             tutorial().SwitchState(States::Map05);
             menus = hub().MenuManager();
             menus->DisplayBalloonPopup();
             Frames(1);
         },
         [&] { return tutorial().balloonSelectHint.get(); },
         [&] { return FindBelow(menus->balloonPopup->gameObject(), "BalloonClicked"); }},
        {"battle",
         [&] {
             StartBattlePart();
             tutorial().SwitchState(States::Battle02);
             menus = hub().MenuManager();
             menus->DisplayBattleConfirmPopup();
             Seconds(1.1);
         },
         [&] { return tutorial().battleFightHint.get(); },
         [&] {
             return FindBelow(menus->battleConfirmPopup->gameObject(), "FightingConfirmClicked");
         }},
    };
    for (const glm::ivec2 screen :
         {glm::ivec2(1080, 1920), glm::ivec2(390, 844), glm::ivec2(768, 1024)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(screen.x) + " x " +
                         std::to_string(screen.y));
            std::filesystem::remove(SavePath());
            MakeRuntime();
            runtime->GetService<engine::InputSystem>().SetScreenSize(screen.x, screen.y);
            c.show();
            engine::GameObject* hint = c.hint();
            engine::GameObject* button = c.button();
            ASSERT_TRUE(hint && hint->activeInHierarchy()) << "hint not shown";
            ASSERT_TRUE(button && button->activeInHierarchy()) << "button not shown";
            engine::GameObject* arrow = FindBelow(*hint, "Arrow");
            ASSERT_NE(arrow, nullptr);
            const Rect card = ScreenRectOf(*hint), target = ScreenRectOf(*button);
            const glm::vec2 tip = ArrowTip(card, ScreenRectOf(*arrow));
            EXPECT_TRUE(target.Contains(tip)) << "the arrow ends at " << tip.x << ", " << tip.y
                                              << ", off the button " << Describe(target);
            EXPECT_FALSE(Overlap(card, target))
                << Describe(card) << " covers the button " << Describe(target);
        }
}

TEST_F(TutorialTest, FirstPartEndsOnlyOnAReleaseOnceTheClosingHintShows) {
    StartGame();
    Frames(1);
    tutorial().IntroCutsceneFinished();
    tutorial().SwitchState(States::Map08);
    Click();
    Seconds(1.5);
    Click();
    EXPECT_EQ(tutorial().State(), States::Map08);
    EXPECT_FALSE(state().TutorialViewed);
    Seconds(0.6);
    ASSERT_TRUE(tutorial().upgradePlantEndHint->activeInHierarchy());
    Frames(5);  // no release, no end
    EXPECT_EQ(tutorial().State(), States::Map08);
    Click();
    EXPECT_EQ(tutorial().State(), States::Empty);
    EXPECT_TRUE(state().TutorialViewed);
    Frames(1);
    EXPECT_FALSE(tutorial().upgradePlantEndHint);  // gone for good
}

TEST_F(TutorialTest, BattlePartPlayedByTapsLogsExitsOnlyForItsFirstStateAndEndsOnTheFinalRelease) {
    StartBattlePart();
    ASSERT_TRUE(tutorial().loseConversation) << "authored object loseConversation missing";
    ASSERT_TRUE(tutorial().finalConversation) << "authored object finalConversation missing";
    const engine::Ref<engine::GameObject> lose = tutorial().loseConversation;
    const engine::Ref<engine::GameObject> final = tutorial().finalConversation;
    game::Plant& plant = hub().PlantSpawnManager()->SpawnPlant(
        hub().PlantManager()->PlantSODatabase()[0],
        hub().LevelManager()->GetIslandBlock(0).transform(), {}, false);
    hub().PlantManager()->PlantCameraSelected(*plant.GO(), false);
    Seconds(1.0);
    ClearEvents();

    ClickOn(tutorial().backPlantUpgradingHide);  // leaving an upgrade screen
    ASSERT_EQ(tutorial().State(), States::Battle01);
    Seconds(1.2);
    EXPECT_FALSE(hub().MenuManager()->CameraHandleEnabled());  // the camera is on the icon
    const auto& battleButtons = hub().LevelManager()->BattleButton;
    ASSERT_FALSE(battleButtons.empty());
    ClickAtWorld(battleButtons[0]);  // the battle confirmation
    ASSERT_EQ(tutorial().State(), States::Battle02);
    EXPECT_TRUE(hub().MenuManager()->CameraHandleEnabled());
    Seconds(1.5);
    ClickOn(
        FindBelow(hub().MenuManager()->battleConfirmPopup->gameObject(), "FightingConfirmClicked"));
    EXPECT_TRUE(state().BattleTutorialViewed);
    Seconds(20.1);  // a level 1 player loses
    ASSERT_EQ(tutorial().State(), States::Battle03);
    ASSERT_TRUE(lose);
    EXPECT_TRUE(lose->activeSelf());
    ClickOn(lose);  // its second page
    EXPECT_EQ(tutorial().State(), States::Battle03);
    ClickOn(lose);
    EXPECT_EQ(tutorial().State(), States::Battle04);
    Frames(1);
    EXPECT_FALSE(lose);
    // Battle04 switches camera handling off, but the conversation closes after that and puts
    // back the handling it found when it opened.
    EXPECT_TRUE(hub().MenuManager()->CameraHandleEnabled());

    Click();  // before the final conversation shows
    EXPECT_EQ(tutorial().State(), States::Battle04);
    Seconds(1.1);
    ASSERT_TRUE(final);
    EXPECT_TRUE(final->activeSelf());
    Click();
    EXPECT_EQ(tutorial().State(), States::Empty);
    Seconds(0.6);
    EXPECT_FALSE(final);
    EXPECT_TRUE(hub().MenuManager()->CameraHandleEnabled());
    EXPECT_EQ(TutorialEvents(), (Names{"UpgradeScreenTurorial_exit", "Battle01", "Battle01_exit",
                                       "Battle02", "Battle03", "Battle04", "Empty"}));
}

TEST_F(TutorialTest, ChangingToTheCurrentStateRunsNothingButLogsAgain) {
    StartBattlePart();
    tutorial().SwitchState(States::Battle01);
    tutorial().SwitchState(States::Battle01);
    EXPECT_EQ(TutorialEvents(), (Names{"Battle01", "Battle01"}));
    tutorial().SwitchState(States::Battle04);
    ClearEvents();
    tutorial().IncreaseState();  // nothing lies past the last state
    EXPECT_EQ(tutorial().State(), States::Battle04);
    EXPECT_TRUE(TutorialEvents().empty());
}

TEST_F(TutorialTest, QueriesFollowTheStateAndTheViewedFlag) {
    StartReturningPlayer();
    Frames(1);
    EXPECT_EQ(tutorial().State(), States::Empty);
    EXPECT_EQ(hub().MenuManager()->VisibleMenuName(), "mainMenu");
    for (int s = 0; s < GameTutorialManager::StateCount; ++s) {
        const auto value = static_cast<States>(s);
        // Only the changes are under test here: the handlers' work is covered above.
        state().TutorialViewed = false;
        tutorial().SwitchState(value);
        EXPECT_EQ(tutorial().ShouldUpdatePlantLevel(), s > 2) << s;
        EXPECT_EQ(tutorial().CurrentStage(), value) << s;
        EXPECT_EQ(tutorial().IsTutorialBalloon(), value == States::Map04) << s;
        state().TutorialViewed = true;
        EXPECT_TRUE(tutorial().ShouldUpdatePlantLevel()) << s;
        EXPECT_EQ(tutorial().CurrentStage(), States::Empty) << s;
        EXPECT_TRUE(tutorial().IsStage(value)) << s;
    }
}

}  // namespace
