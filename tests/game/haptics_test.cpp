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
    void (GameHapticManager::*call)();
    HapticType kind;
};

const Operation kOperations[] = {
    {"PlantTap", &GameHapticManager::PlantTap, HapticType::Selection},
    {"PlantUpgrade", &GameHapticManager::PlantUpgrade, HapticType::Warning},
    {"PlantLevelUp", &GameHapticManager::PlantLevelUp, HapticType::Failure},
    {"PlantPickup", &GameHapticManager::PlantPickup, HapticType::RigidImpact},
    {"PlantBuildSuccess", &GameHapticManager::PlantBuildSuccess, HapticType::Success},
    {"BattleWin", &GameHapticManager::BattleWin, HapticType::Success},
    {"BattleLoose", &GameHapticManager::BattleLoose, HapticType::Failure},
};

struct HapticManagerTest : ::testing::Test {
    engine::Runtime rt{Quiet()};
    GameHapticManager* haptics = nullptr;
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
        out.Clear();
        (haptics->*op.call)();
        EXPECT_EQ(Played(), std::vector<HapticType>{op.kind}) << op.name;
    }
}

TEST_F(HapticManagerTest, UpgradeAndLevelUpFeelDifferentWinAndBuildTheSame) {
    haptics->PlantUpgrade();
    haptics->PlantLevelUp();
    haptics->BattleWin();
    haptics->PlantBuildSuccess();
    const auto played = Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_NE(played[0], played[1]);
    EXPECT_EQ(played[2], played[3]);
}

TEST_F(HapticManagerTest, SwitchedOffNothingPlaysUntilSwitchedOnAgain) {
    haptics->SetEnabled(false);
    for (const Operation& op : kOperations) (haptics->*op.call)();
    EXPECT_TRUE(out.played().empty());

    haptics->SetEnabled(true);
    haptics->PlantTap();
    EXPECT_EQ(Played(), std::vector<HapticType>{HapticType::Selection});
}
