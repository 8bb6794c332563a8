// What an upgrade, a range level-up and a purchase do to the plant itself: the authored
// animator states the upgrade screen plays move the model and bring it back to rest, and the
// purchase puff goes off where the plant stands.

#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"

namespace {

// Kind 1: 20 levels in ranges of 10, every upgrade for 100; no income.
std::string PlantsTable() {
    std::string rows;
    for (int n = 0; n < 20; ++n)
        rows += std::string(n ? "," : "") + R"({"Level": )" + std::to_string(n) +
                R"(, "M_s": 0, "M_Tap": 1, "UpgradeCost": 100, "Sell_value": 1})";
    return R"({"1": {"name": "Oak", "Theme": 0, "Price": 100, "Exp": 0, "Max_lv": 20,
                     "Range_lv": 10, "data": [)" +
           rows + "]}}";
}

class PlantJuiceTest : public game::testing::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        runtime->resources().SetText("Plants", PlantsTable());
        StartReturningPlayer();
        Frames(1);
        state().Money = 100000;
    }
    game::PlantManager& plants() { return *hub().PlantManager(); }
    game::PlantUpgrading& screen() { return *hub().MenuManager()->plantUpgrading; }
    game::Plant& Spawn(int level, bool borned, glm::vec3 at = {}) {
        game::Plant& p = hub().PlantSpawnManager()->SpawnPlant(
            plants().GetPlantSOByID(1), hub().LevelManager()->GetIslandBlock(0).transform(), at,
            borned);
        p.SetLevel(level);
        return p;
    }
    game::Plant& Open(int level) {
        game::Plant& p = Spawn(level, false);
        plants().PlantCameraSelected(*p.GO(), false);
        Frames(1);
        return p;
    }
    // The model under the plant's root, which its animator moves.
    static engine::GameObject& Model(game::Plant& p) {
        return p.GO()->GetComponentInChildren<engine::Animator>()->gameObject();
    }
    static bool AtRest(engine::GameObject& model) {
        const engine::Transform& t = model.transform();
        return t.localScale() == glm::vec3(1.0f) && t.localPosition() == glm::vec3(0.0f) &&
               t.localRotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
};

TEST_F(PlantJuiceTest, AnUpgradeSquashesAndStretchesTheModelThenItRestsAgain) {
    game::Plant& p = Open(3);
    engine::GameObject& model = Model(p);
    ASSERT_TRUE(AtRest(model));
    screen().UpgradeClicked();
    float lowest = 1.0f, highest = 1.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        const float h = model.transform().localScale().y;
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
        // The width answers the height, so the tree keeps its bulk.
        EXPECT_NEAR(model.transform().localScale().x * model.transform().localScale().x * h, 1.0f,
                    1e-3f);
    }
    EXPECT_LT(lowest, 0.85f);
    EXPECT_GT(highest, 1.1f);
    Frames(10);
    EXPECT_TRUE(AtRest(model));
    EXPECT_EQ(model.GetComponent<engine::Animator>()->currentState(), "Idle");
}

TEST_F(PlantJuiceTest, ARangeLevelUpPopsTheNewModelWithAHopAndLandsItAtRest) {
    game::Plant& p = Open(9);
    screen().UpgradeClicked();  // into range 1: a new model
    engine::GameObject& model = Model(p);
    EXPECT_EQ(model.GetComponent<engine::Animator>()->currentState(), "LevelUp");
    Frames(2);
    EXPECT_LT(model.transform().localScale().x, 0.5f);  // comes out of the ground small
    float lift = 0.0f, size = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        lift = std::max(lift, model.transform().localPosition().y);
        size = std::max(size, model.transform().localScale().x);
    }
    EXPECT_GT(lift, 0.5f);
    EXPECT_GT(size, 1.15f);  // and overshoots before it settles
    Frames(5);
    EXPECT_TRUE(AtRest(model));
}

// The frame of the tap is drawn after the tap: the new model must not show at full size in it.
TEST_F(PlantJuiceTest, ARangeLevelUpShowsTheNewModelSmallInTheFrameOfTheTap) {
    game::Plant& p = Open(9);
    ClickAt(game::testing::ScreenCentre(screen().btnUpgrade->gameObject()));
    ASSERT_EQ(p.Level(), 10);
    engine::GameObject& model = Model(p);
    ASSERT_EQ(model.GetComponent<engine::Animator>()->currentState(), "LevelUp");
    EXPECT_LT(model.transform().localScale().x, 0.5f);
    EXPECT_LT(model.transform().localScale().y, 0.5f);
}

TEST_F(PlantJuiceTest, TheLevelUpParticlesAreBiggerThanTheUpgradeOnes) {
    auto particles = [](const engine::TemplateRef& effect) {
        engine::GameObject& go = effect->Instantiate(nullptr);
        std::vector<engine::ParticleSystem*> systems;
        go.GetComponentsInChildren(systems, true);
        int count = 0;
        for (const engine::ParticleSystem* ps : systems)
            for (const engine::ParticleBurst& b : ps->bursts)
                count += b.count;
        go.world().Destroy(go);
        return count;
    };
    const int upgrade = particles(screen().upgradeParticle);
    EXPECT_GT(upgrade, 0);
    EXPECT_GT(particles(screen().levelUpParticle), 2 * upgrade);
}

TEST_F(PlantJuiceTest, ABoughtPlantPuffsWhereItStandsATutorialPlantDoesNot) {
    engine::Animation* puff = plants().vfxPlantMPS.get();
    ASSERT_NE(puff, nullptr) << "authored vfxPlantMPS missing";
    std::vector<engine::ParticleSystem*> clouds;
    puff->gameObject().GetComponentsInChildren(clouds, true);
    ASSERT_FALSE(clouds.empty());
    auto particles = [&] {
        size_t n = 0;
        for (const engine::ParticleSystem* c : clouds)
            n += c->particleCount();
        return n;
    };

    Spawn(0, false, {-3, 0, 0});  // the tutorial's gift
    Frames(2);
    EXPECT_FALSE(puff->isPlaying());
    EXPECT_EQ(particles(), 0u);

    for (float x : {3.0f, 6.0f}) {  // a second purchase puffs again, at its own place
        game::Plant& bought = Spawn(0, true, {x, 0, 0});
        Frames(2);
        EXPECT_TRUE(puff->isPlaying());
        EXPECT_GT(particles(), 10u);
        const glm::vec3 at = bought.GO()->transform().position();
        EXPECT_NEAR(glm::distance(puff->transform().position(), at), 0.0f, 1e-4f);
        Seconds(1.5);
        EXPECT_FALSE(puff->isPlaying());
        EXPECT_EQ(particles(), 0u);
    }
}

}  // namespace
