/*
 * Checks that the haptic manager answers its feedback calls with the expected pattern and stays
 * silent while switched off. A table pairs each call with the kind it should play, and the tests
 * either walk that table or call the manager directly. The fixture builds a small world around one
 * manager; what it plays is read back from the recording output that the runtime's haptics library
 * hands out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/services/HapticsLibrary.h"
#include "game/feedback/GameHapticManager.h"

using engine::HapticType;
using game::GameHapticManager;

namespace {

engine::RuntimeOptions Quiet() {
    engine::RuntimeOptions o;
    o.logToStderr = false;
    o.logToFile = false;
    return o;
}

struct Operation {
    const char* name;
    // A plain function pointer is enough here because the lambdas in the table capture nothing; a
    // capturing one would not convert.
    void (*call)(GameHapticManager&);
    HapticType kind;
};

const Operation kOperations[] = {
    {"PlantTap", [](GameHapticManager& h) { h.PlantTap(); }, HapticType::Selection},
    {"PlantUpgrade", [](GameHapticManager& h) { h.PlantUpgrade(); }, HapticType::Warning},
    {"PlantLevelUp", [](GameHapticManager& h) { h.PlantLevelUp(); }, HapticType::Failure},
    {"PlantPickup", [](GameHapticManager& h) { h.PlantPickup(); }, HapticType::RigidImpact},
    {"PlantBuildSuccess", [](GameHapticManager& h) { h.PlantBuildSuccess(); }, HapticType::Success},
    {"BattleWin", [](GameHapticManager& h) { h.BattleWin(); }, HapticType::Success},
    {"BattleLose", [](GameHapticManager& h) { h.BattleLose(); }, HapticType::Failure},
};

struct HapticManagerTest : ::testing::Test {
    engine::Runtime rt{Quiet()};
    GameHapticManager* haptics = nullptr;
    // Initialised from rt, so it has to stay declared below it: members are built in declaration
    // order.
    engine::NullHapticOutput& out = *rt.GetService<engine::HapticsLibrary>().recorder();

    void SetUp() override {
        auto& world = rt.world();
        world.BeginBuild();
        haptics = &world.CreateObject("Feedback").AddComponent<GameHapticManager>();
        world.EndBuild();
    }

    std::vector<HapticType> Played() const { return {out.played().begin(), out.played().end()}; }
};

}  // namespace

TEST_F(HapticManagerTest, EachOperationPlaysOnePatternOfItsKind) {
    for (const Operation& op : kOperations) {
        // Without this the patterns of earlier rows would still be on record and the comparison
        // with a single entry would fail.
        out.Clear();
        op.call(*haptics);
        EXPECT_EQ(Played(), std::vector<HapticType>{op.kind}) << op.name;
    }
}

TEST_F(HapticManagerTest, UpgradeAndLevelUpFeelDifferentWinAndBuildTheSame) {
    haptics->PlantUpgrade();
    haptics->PlantLevelUp();
    haptics->BattleWin();
    haptics->PlantBuildSuccess();
    const auto played = Played();
    // Ends the test on a wrong count, since the indexing below needs all four entries.
    ASSERT_EQ(played.size(), 4u);
    EXPECT_NE(played[0], played[1]);
    EXPECT_EQ(played[2], played[3]);
}

TEST_F(HapticManagerTest, SwitchedOffNothingPlaysUntilSwitchedOnAgain) {
    haptics->SetEnabled(false);
    for (const Operation& op : kOperations)
        op.call(*haptics);
    EXPECT_TRUE(out.played().empty());

    haptics->SetEnabled(true);
    haptics->PlantTap();
    EXPECT_EQ(Played(), std::vector<HapticType>{HapticType::Selection});
}
