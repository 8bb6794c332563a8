// The loading level: its bar follows the background building of the next level, shows a full
// bar for both pauses, and the switch comes only after them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameFixture.h"
#include "content/levels/LoadingLevel.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Slider.h"
#include "game/loading/LoadingScreenManager.h"

namespace game::testing {
namespace {

using ::testing::FloatEq;
using ::testing::Pointwise;

class LoadingTest : public GameTest {
  protected:
    engine::Slider* bar() {
        engine::GameObject* o = runtime->world().Find("progressBar");
        return o ? o->GetComponent<engine::Slider>() : nullptr;
    }
    LoadingScreenManager* manager() {
        return runtime->world().FindObjectOfType<LoadingScreenManager>();
    }
};

TEST_F(LoadingTest, TheBarFollowsTheGameLevelsStepsThenPausesFullBeforeTheSwitch) {
    content::RegisterLevels(*runtime);
    const size_t steps = content::GameLevelSteps().size();
    runtime->LoadLevel(content::kLoadingLevelIndex);

    // The load starts in the first frame with an empty bar; then the bar shows one new value
    // per frame, each step's share of 0.9.
    std::vector<float> shown;
    Frames(1);
    ASSERT_NE(bar(), nullptr);
    EXPECT_FLOAT_EQ(bar()->value(), 0.0f);
    ASSERT_NE(manager()->operation, nullptr);
    while (bar()->value() < 1.0f && shown.size() < 2 * steps) {
        EXPECT_FALSE(manager()->operation->progress() > 0.9f);
        Frames(1);
        shown.push_back(bar()->value());
    }
    std::vector<float> expected;
    for (size_t i = 1; i < steps; ++i)
        expected.push_back(0.9f * static_cast<float>(i) / static_cast<float>(steps));
    expected.push_back(1.0f);  // 0.9 reached: straight to the full bar
    EXPECT_THAT(shown, Pointwise(FloatEq(), expected));

    // Both pauses with a full bar on the loading level; the game's hub is not there yet.
    const double full = engine::Time::timeAsDouble();
    while (runtime->activeLevel() == content::kLoadingLevelIndex &&
           engine::Time::timeAsDouble() - full < 2.0) {
        ASSERT_NE(bar(), nullptr);
        EXPECT_FLOAT_EQ(bar()->value(), 1.0f);
        EXPECT_EQ(GameManager::Instance(), nullptr);
        Frames(1);
    }
    const double waited = engine::Time::timeAsDouble() - full;
    EXPECT_GE(waited, 0.5 - 1e-6);
    EXPECT_LT(waited, 0.5 + 2.0 / 60.0);

    // Single mode: the game level replaced the loading level and its start-up ran.
    EXPECT_EQ(runtime->activeLevel(), content::kGameLevelIndex);
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(manager(), nullptr);
    ASSERT_NE(GameManager::Instance(), nullptr);
    Frames(1);
    EXPECT_TRUE(hub().HasGameState());
    EXPECT_EQ(state().Money, 1000);
}

TEST_F(LoadingTest, AProgressThatDoesNotChangeLeavesTheBarUntouched) {
    runtime->RegisterLevel(content::kLoadingLevelIndex, "Loading", content::BuildLoadingLevel);
    // A first step spread over three frames, then a second one.
    runtime->RegisterStagedLevel(content::kGameLevelIndex, "Game", [] {
        auto parts = std::make_shared<int>(0);
        return std::vector<engine::LevelStep>{
            {"clips", {}, [parts](engine::World&) { return ++*parts == 3; }},
            {"rest", [](engine::World& w) { w.CreateObject("rest"); }, {}}};
    });
    runtime->LoadLevel(content::kLoadingLevelIndex);
    Frames(1);  // the load starts; its first frame gives no progress
    ASSERT_NE(manager()->operation, nullptr);
    bar()->SetValue(0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(manager()->operation->progress(), 0.45f);
    EXPECT_FLOAT_EQ(bar()->value(), 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(bar()->value(), 0.45f);
}

}  // namespace
}  // namespace game::testing
