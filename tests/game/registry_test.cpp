/*
 * Checks the plant registry as a whole: spawning and buying, the summed income, lookups and
 * removal, and rebuilding plants from a save. Plants go through PlantSpawnManager, which adds them
 * to PlantManager's list and to the parallel plant lists in the game state; the tests compare the
 * two. Those saved lists are matched by index, so an entry must keep the same position in every
 * one of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/ads/GameAdsManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"

namespace {

using game::testing::GameTest;

// Three kinds with known incomes; assets 1..3 of the catalogue use them.
constexpr const char* kPlants = R"({
  "1": {"name": "A", "Price": 100, "Max_lv": 12, "Range_lv": 10,
        "data": [{"M_s": 5}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {"M_s": 50}, {}]},
  "2": {"name": "B", "Price": 200, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 7}]},
  "3": {"name": "C", "Price": 300, "Max_lv": 1, "Range_lv": 10, "data": [{"M_s": 10}]}
})";

// The plant table is in place before the player starts. Starting is left to each test, because the
// restore tests bring a save of their own.
class RegistryTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        runtime->resources().SetText("Plants", kPlants);
    }
    game::PlantManager& plants() { return *hub().PlantManager(); }
    // With `borned` true the spawn counts as a purchase, with the build effect and a logged event;
    // with false it is silent. The plant is registered and written to the state either way.
    game::Plant& Spawn(int kind, int island, bool borned, glm::vec3 at = {}) {
        return hub().PlantSpawnManager()->SpawnPlant(
            plants().GetPlantSOByID(kind), hub().LevelManager()->GetIslandBlock(island).transform(),
            at, borned);
    }
    size_t Events(const std::string& name) {
        size_t n = 0;
        for (const auto& e : runtime->GetService<engine::AnalyticsSdk>().events())
            n += e.name == name;
        return n;
    }
};

// 5 + 7 + 10 = 22, and 44 during happy time.
TEST_F(RegistryTest, IncomePerSecondSumsEveryPlantAndDoublesInHappyTime) {
    StartReturningPlayer();
    Frames(1);
    EXPECT_EQ(plants().GetTotalMoneyPerSecond(), 0);
    Spawn(1, 0, false);
    Spawn(2, 0, false);
    Spawn(3, 0, false);
    EXPECT_EQ(plants().GetTotalMoneyPerSecond(), 22);
    hub().GameAdsManager()->RewardedVideoAdRewarded("happy_time", 30, false);
    EXPECT_EQ(plants().GetTotalMoneyPerSecond(), 44);
}

// A step that runs after the registry's tick in every frame.
struct LateReader : engine::Component {
    std::function<void()> step;
    int ExecutionOrder() const override { return 100; }
    void OnFrame() override {
        if (step)
            step();
    }
};

// The total read later in a frame than the tick that summed it, or between frames, follows
// plants bought, sold and upgraded since.
TEST_F(RegistryTest, IncomePerSecondFollowsChangesAfterTheFramesTick) {
    StartReturningPlayer();
    game::Plant& first = Spawn(1, 0, false);  // 5 a second
    std::vector<int> seen;
    auto& reader = runtime->world().CreateObject("reader").AddComponent<LateReader>();
    reader.step = [&] {
        // All three reads fall within one frame, after the registry has ticked: 5, then 5 + 10 =
        // 15 with the new plant, then 5 once it is removed. A total summed once per frame and kept
        // would give the same number three times.
        seen.push_back(plants().GetTotalMoneyPerSecond());
        game::Plant& bought = Spawn(3, 0, false);  // 10 more
        seen.push_back(plants().GetTotalMoneyPerSecond());
        plants().RemovePlantByInstanceID(bought.GetInstanceId());
        seen.push_back(plants().GetTotalMoneyPerSecond());
        reader.step = nullptr;
    };
    Frames(1);
    EXPECT_EQ(seen, (std::vector<int>{5, 15, 5}));
    // Row 1 of kind 1 is empty, so its income is 0. The total is read first between frames, then
    // late in the next one.
    first.SetLevel(1);  // a row earning nothing
    EXPECT_EQ(plants().GetTotalMoneyPerSecond(), 0);
    reader.step = [&] { seen.push_back(plants().GetTotalMoneyPerSecond()); };
    Frames(1);
    EXPECT_EQ(seen.back(), 0);
}

// The effect lasts two seconds: it is still on after 1.9 and off after 1.9 + 0.2 = 2.1.
TEST_F(RegistryTest, PurchaseShowsTheBuildEffectForTwoSecondsAndLogsOnce) {
    StartReturningPlayer();
    Frames(1);
    game::Plant& p = Spawn(2, 1, true, {3, 0, 0});
    engine::GameObject* effect = plants().BuildEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(effect->transform().position(), p.GO()->transform().position());
    EXPECT_EQ(Events("plant_buy"), 1u);
    // The purchase is in the saved lists at once: kind 2 on island 1.
    EXPECT_EQ(state().plantsID, std::vector<int32_t>{2});
    EXPECT_EQ(state().plantsMap, std::vector<int32_t>{1});
    EXPECT_EQ(p.Map(), 1);
    EXPECT_EQ(p.GO()->layer(), 8);
    auto* box = p.GO()->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    // The tile's footprint, and as tall as the model.
    EXPECT_EQ(box->size.x, 3.0f);
    EXPECT_EQ(box->size.z, 3.0f);
    EXPECT_GT(box->size.y, 1.0f);
    Seconds(1.9);
    EXPECT_TRUE(effect->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(RegistryTest, TutorialSpawnShowsNoEffectAndLogsNothing) {
    StartReturningPlayer();
    Frames(1);
    Spawn(1, 0, false);
    EXPECT_FALSE(plants().BuildEffect()->activeSelf());
    EXPECT_EQ(Events("plant_buy"), 0u);
    EXPECT_EQ(state().plantsID.size(), 1u);
}

TEST_F(RegistryTest, RegisteredPlantsEarnEveryWholeSecond) {
    StartReturningPlayer();
    Frames(1);
    Spawn(1, 0, false);  // 5 per second
    const int start = state().Money;
    // The extra half second covers the frame lost to starting the clock, leaving ten whole seconds
    // at 5 each.
    Seconds(10.5);
    // The first tick only starts the clock, one frame after the spawn.
    EXPECT_EQ(state().Money, start + 50);
}

// The lookups treat an unknown id differently: a plant instance gives null, a removal gives false,
// and a plant kind falls back to the first entry of the database.
TEST_F(RegistryTest, LookupsAndRemoval) {
    StartReturningPlayer();
    Frames(1);
    game::Plant& a = Spawn(1, 0, false);
    EXPECT_EQ(plants().GetPlantByInstanceID(a.GetInstanceId()), &a);
    EXPECT_EQ(plants().GetPlantByInstanceID(-1), nullptr);
    EXPECT_EQ(plants().GetPlantSOByID(99)->id, plants().PlantSODatabase()[0]->id);
    EXPECT_TRUE(plants().RemovePlantByInstanceID(a.GetInstanceId()));
    EXPECT_FALSE(plants().RemovePlantByInstanceID(12345));
    EXPECT_TRUE(plants().GetPlants().empty());
}

TEST_F(RegistryTest, SpawnWithABadRangeOrLevelBuildsNothing) {
    StartReturningPlayer();
    Frames(1);
    auto& spawner = *hub().PlantSpawnManager();
    engine::Transform& island = hub().LevelManager()->GetIslandBlock(0).transform();
    // The two numbers are level, then range. Kind 1 has 12 levels in ranges of 10, so range 5 does
    // not exist; below, kind 2 has a single level, so level 3 does not.
    EXPECT_THROW(spawner.SpawnPlant(plants().GetPlantSOByID(1), island, {}, 0, 5, false),
                 engine::EngineError);
    EXPECT_THROW(spawner.SpawnPlant(plants().GetPlantSOByID(2), island, {}, 3, 0, false),
                 engine::EngineError);
    // A refused spawn leaves neither an object under the island nor an entry in the registry.
    EXPECT_EQ(island.childCount(), 0u);
    EXPECT_TRUE(plants().GetPlants().empty());
}

// A save with the given plant lists (the other members of a returning player).
std::string SaveWithPlants(const std::string& lists) {
    // `lists` is spliced in as the last members of the JSON object, so it must not end with a
    // comma.
    return R"({"Money": 1000, "Level": 1, "TutorialViewed": true, "BattleTutorialViewed": true, )" +
           lists + "}";
}

TEST_F(RegistryTest, RestoreRebuildsPlantsOnTheirIslandsAndRewritesInstanceIds) {
    StartReturningPlayer(SaveWithPlants(R"(
        "plantsPosition": [{"x": 3, "y": 0, "z": -3}, {"x": -3, "y": 0, "z": 3}],
        "plantsRotation": [{"x": 0, "y": 0.70710677, "z": 0, "w": 0.70710677},
                           {"x": 0, "y": 0, "z": 0, "w": 1}],
        "plantsMap": [1, 1], "plantsID": [1, 3], "plantsInstanceID": [-50, -51],
        "plantsLevel": [11, 0], "plantsLevelRange": [1, 0])"));
    EXPECT_FALSE(capture->Contains("Saved plant", engine::LogLevel::Error));
    const auto& list = plants().GetPlants();
    ASSERT_EQ(list.size(), 2u);
    engine::GameObject& island1 = hub().LevelManager()->GetIslandBlock(1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i]->Map(), 1);
        EXPECT_EQ(list[i]->GO()->transform().parent(), &island1.transform());
        // Instance ids do not outlive a session, so the saved -50 and -51 give way to those of the
        // rebuilt objects.
        EXPECT_EQ(state().plantsInstanceID[i], list[i]->GetInstanceId());
    }
    EXPECT_EQ(list[0]->Level(), 11);
    EXPECT_EQ(list[0]->GetMoneyPerSecond(), 0);  // row 11 of kind 1
    // The object's name does not come from the plant table, where kind 1 is called A.
    EXPECT_EQ(list[0]->GO()->name(), "Oak_1");
    EXPECT_FLOAT_EQ(list[0]->GO()->transform().localRotation().y, 0.70710677f);
    EXPECT_EQ(state().plantsLevel, (std::vector<int32_t>{11, 0}));
    EXPECT_EQ(state().plantsPosition[1], glm::vec3(-3, 0, 3));
    // A frame runs first, so that a purchase event sent late would be caught as well.
    Frames(1);
    EXPECT_EQ(Events("plant_buy"), 0u);
}

TEST_F(RegistryTest, RestoreSkipsRecordsTheContentCannotBuild) {
    StartReturningPlayer(SaveWithPlants(R"(
        "plantsPosition": [{"x":0,"y":0,"z":0}, {"x":0,"y":0,"z":0}, {"x":0,"y":0,"z":0},
                           {"x":0,"y":0,"z":0}, {"x":0,"y":0,"z":0}, {"x":3,"y":0,"z":3}],
        "plantsRotation": [{"w":1}, {"w":1}, {"w":1}, {"w":1}, {"w":1}],
        "plantsMap": [0, 0, 0, 9, 0, 0], "plantsID": [77, 2, 1, 1, 1, 1],
        "plantsInstanceID": [5, 6, 7, 8, 9, 10],
        "plantsLevel": [0, 4, 0, 0, 0, 0], "plantsLevelRange": [0, 0, 7, 0, 0, 0])"));
    // Kind 77 unknown, level 4 of a one-level kind, range 7, island 9; record 5 lacks a rotation.
    // One summary line for the incomplete record, one for the four the content cannot build.
    EXPECT_EQ(capture->Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(capture->Contains(
        "Saved plants: 1 incomplete record(s) dropped, plantsRotation holds only 5",
        engine::LogLevel::Error));
    EXPECT_TRUE(
        capture->Contains("Saved plants skipped: 4 of 5 records the content cannot build "
                          "(kept in the save): record 0: kind 77",
                          engine::LogLevel::Error));
    // Of six records, the one without a rotation is dropped, which leaves five. Records 0 to 3
    // cannot be built, so only record 4 becomes a plant.
    ASSERT_EQ(plants().GetPlants().size(), 1u);
    // Records that were not built stay in the lists with instance id 0. This keeps the indexes
    // aligned, so the one live plant is still found at index 4.
    EXPECT_EQ(state().plantsInstanceID,
              (std::vector<int32_t>{0, 0, 0, 0, plants().GetPlants()[0]->GetInstanceId()}));
    EXPECT_EQ(state().plantsPosition.size(), 5u);
    EXPECT_EQ(state().plantsID, (std::vector<int32_t>{77, 2, 1, 1, 1}));  // data kept
    EXPECT_EQ(state().GetIndexByInstanceID(plants().GetPlants()[0]->GetInstanceId()), 4);
}

}  // namespace
