// Levels built in the background: one step per frame, progress held at 0.9 until activation
// is allowed, then the lifecycle of the whole level as if it had been built at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestRuntime.h"
#include "engine/core/Errors.h"
#include "engine/host/HeadlessHost.h"

namespace {

using engine::Component;
using engine::LevelStep;
using engine::LoadLevelMode;
using engine::World;
using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

// Writes each lifecycle call it gets into the test's journal as "name.Call", so one list shows the
// order across objects. It keeps a reference, so the journal must outlive the component.
class Probe : public Component {
  public:
    Probe(Lines& journal, std::string name, int order = 0)
        : journal_(journal), name_(std::move(name)), order_(order) {}
    // Lower values run earlier: the hub at -100 comes before probes left at 0.
    int ExecutionOrder() const override { return order_; }
    void OnCreate() override { journal_.push_back(name_ + ".OnCreate"); }
    void OnEnable() override { journal_.push_back(name_ + ".OnEnable"); }
    void OnFirstEnable() override { journal_.push_back(name_ + ".OnFirstEnable"); }
    void OnFrame() override { journal_.push_back(name_ + ".OnFrame"); }
    void OnDestroy() override { journal_.push_back(name_ + ".OnDestroy"); }

  private:
    Lines& journal_;
    std::string name_;
    int order_;
};

// Makes a step that finishes in one call. The empty last member is the other form, a function
// called once a frame until it returns true.
LevelStep Step(std::string name, engine::LevelBuilder run) {
    return LevelStep{std::move(name), std::move(run), {}};
}

class AsyncLevelTest : public ::testing::Test {
  protected:
    // Registers a plain level and a staged one, then brings the plain level to a running state.
    // Each test therefore starts with "Loading" active and an empty journal.
    AsyncLevelTest() : runtime(engine::testing::QuietOptions()), host(runtime, 50) {
        runtime.RegisterLevel(0, "Loading", [this](World& w) {
            w.CreateObject("loading").AddComponent<Probe>(journal, "loading");
        });
        // Three steps; the hub (earliest order) is made last but created first.
        runtime.RegisterStagedLevel(1, "Game", [this] {
            // The list is built anew whenever the level is loaded, and its closures write to the
            // fixture's journal.
            return std::vector<LevelStep>{
                Step("tables",
                     [this](World& w) {
                         w.CreateObject("first").AddComponent<Probe>(journal, "first");
                     }),
                Step("meshes",
                     [this](World& w) {
                         // A later step sees what the earlier ones made.
                         if (w.Find("first"))
                             w.CreateObject("second");
                     }),
                Step("interface",
                     [this](World& w) {
                         // Made last but with the earliest order, so a journal in creation order
                         // would differ from one in execution order.
                         w.CreateObject("hub").AddComponent<Probe>(journal, "hub", -100);
                     }),
            };
        });
        runtime.LoadLevel(0);
        // This frame gets the first enable over with, so afterwards a plain frame adds just
        // "loading.OnFrame".
        host.Frame();
        journal.clear();
    }

    // Frames until the load's progress is held (every step ran).
    void FramesToHold(const engine::AsyncLevelLoad& load) {
        // The limit of 10 frames lets a stuck load fail the test's checks instead of hanging it.
        for (int i = 0; i < 10 && load.progress() < 0.9f; ++i)
            host.Frame();
    }

    // Declared before the runtime and so destroyed after it: probes still alive at teardown write
    // their OnDestroy here.
    Lines journal;
    engine::Runtime runtime;
    engine::HeadlessHost host;
};

TEST_F(AsyncLevelTest, StepsRunOnePerFrameHiddenAndWithoutLifecycle) {
    auto load = runtime.LoadLevelAsync(1);
    // Starting the load runs no step; the first one waits for the next frame.
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    EXPECT_EQ(load->nextStep(), "tables");
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        host.Frame();
        seen.push_back(load->progress());
    }
    // The steps share the range up to 0.9 equally, so each of the three adds 0.3.
    EXPECT_THAT(seen, ElementsAre(FloatEq(0.3f), FloatEq(0.6f), FloatEq(0.9f)));
    EXPECT_EQ(load->nextStep(), "");
    // The loading level goes on running alone; nothing of the new level is seen or called.
    EXPECT_THAT(journal, ElementsAre("loading.OnFrame", "loading.OnFrame", "loading.OnFrame"));
    // The first two steps have made these objects, yet the live world does not list them before
    // activation.
    EXPECT_EQ(runtime.world().Find("first", true), nullptr);
    EXPECT_EQ(runtime.world().Find("second", true), nullptr);
    EXPECT_NE(runtime.world().Find("loading"), nullptr);
    // The single root is the loading object, so the half-built level has not leaked into the
    // world.
    EXPECT_EQ(runtime.world().roots().size(), 1u);
}

TEST_F(AsyncLevelTest, HeldAtNinetyUntilAllowedThenSingleReplacesTheLevel) {
    auto load = runtime.LoadLevelAsync(1);
    FramesToHold(*load);
    // Extra frames after the last step show that waiting alone does not activate the level.
    for (int i = 0; i < 5; ++i)
        host.Frame();
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(runtime.activeLevel(), 0);

    journal.clear();
    // Permission takes effect in the next frame, not at the assignment.
    load->allowSceneActivation = true;
    host.Frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(runtime.activeLevel(), 1);
    EXPECT_EQ(runtime.activeLevelName(), "Game");
    // At that frame's end: the old level goes, then the new one's steps in execution order.
    EXPECT_THAT(journal, ElementsAre("loading.OnFrame", "loading.OnDestroy", "hub.OnCreate",
                                     "hub.OnEnable", "first.OnCreate", "first.OnEnable"));
    EXPECT_EQ(runtime.world().Find("loading", true), nullptr);
    ASSERT_NE(runtime.world().Find("second"), nullptr);

    journal.clear();
    host.Frame();
    // First enable and frame calls wait until the frame after activation. All first enables come
    // before the frame calls, and each group follows execution order.
    EXPECT_THAT(journal, ElementsAre("hub.OnFirstEnable", "first.OnFirstEnable", "hub.OnFrame",
                                     "first.OnFrame"));
}

TEST_F(AsyncLevelTest, AdditiveKeepsTheLoadingLevelUntilItIsUnloaded) {
    // The last argument allows activation from the start, so three frames build and the fourth
    // activates.
    auto load = runtime.LoadLevelAsync(1, LoadLevelMode::Additive, true);
    for (int i = 0; i < 4; ++i)
        host.Frame();
    ASSERT_TRUE(load->isDone());
    EXPECT_NE(runtime.world().Find("loading"), nullptr);
    EXPECT_NE(runtime.world().Find("hub"), nullptr);
    // An additive load does not take over as the active level while the old one remains. It
    // becomes active below, once that one is unloaded.
    EXPECT_EQ(runtime.activeLevel(), 0);

    EXPECT_TRUE(runtime.UnloadLevel("Loading"));
    // An unknown name is answered with false, not an exception.
    EXPECT_FALSE(runtime.UnloadLevel("Nowhere"));
    host.Frame();
    EXPECT_EQ(runtime.world().Find("loading", true), nullptr);
    EXPECT_NE(runtime.world().Find("hub"), nullptr);
    EXPECT_EQ(runtime.activeLevel(), 1);
}

TEST_F(AsyncLevelTest, AStepOverSeveralFramesHoldsTheProgress) {
    runtime.RegisterStagedLevel(2, "Slow", [] {
        // The counter is shared and on the heap because the closure is copied into the step and
        // called again in later frames, long after this builder has returned. A plain local would
        // be gone by then.
        auto parts = std::make_shared<int>(0);
        return std::vector<LevelStep>{
            LevelStep{"clips",
                      {},
                      [parts](World& w) {
                          w.CreateObject("clip" + std::to_string(++*parts));
                          // False asks for another call in the next frame. The third call returns
                          // true and completes the step.
                          return *parts == 3;
                      }},
            Step("rest", [](World& w) { w.CreateObject("rest"); })};
    });
    auto load = runtime.LoadLevelAsync(2, LoadLevelMode::Single, true);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        host.Frame();
        seen.push_back(load->progress());
    }
    // Two steps are worth 0.45 each. The first spends frames 1 to 3, and its share is added when
    // it completes, not bit by bit; the second finishes in frame 4.
    EXPECT_THAT(seen, ElementsAre(0.0f, 0.0f, FloatEq(0.45f), FloatEq(0.9f)));
    // Activation was allowed from the start but still takes a frame of its own after the last
    // step.
    host.Frame();
    ASSERT_TRUE(load->isDone());
    EXPECT_NE(runtime.world().Find("clip3"), nullptr);
    EXPECT_NE(runtime.world().Find("rest"), nullptr);
}

TEST_F(AsyncLevelTest, OneBackgroundLoadAtATime) {
    // Keeps the first load pending, with no frame run, while the next calls are tried.
    auto load = runtime.LoadLevelAsync(1);
    EXPECT_THROW(runtime.LoadLevelAsync(1), engine::EngineError);
    // The fixture registers no level 7, and the first load is still pending as well.
    EXPECT_THROW(runtime.LoadLevelAsync(7), engine::EngineError);
}

TEST_F(AsyncLevelTest, LoadingAStagedLevelAtOnceRunsEveryStep) {
    runtime.LoadLevel(1);
    // All of this happens inside the call, without a frame, so no first enable appears yet. The
    // order matches a background load: the old level goes first and the hub leads.
    EXPECT_THAT(journal, ElementsAre("loading.OnDestroy", "hub.OnCreate", "hub.OnEnable",
                                     "first.OnCreate", "first.OnEnable"));
    EXPECT_NE(runtime.world().Find("second"), nullptr);
}

TEST_F(AsyncLevelTest, AnUnfinishedLoadIsFreedWithTheRuntime) {
    // Under the sanitizer this is a leak or use-after-free check; it also must not call steps.
    auto load = runtime.LoadLevelAsync(1);
    host.Frame();
    // Two of the three steps have run, so the unfinished level already holds a probe.
    host.Frame();
    journal.clear();
    runtime.world().Clear(false);
    // The probe made by the first step leaves no entry: it was not created in the lifecycle sense,
    // so it gets no OnDestroy either.
    EXPECT_THAT(journal, ElementsAre("loading.OnDestroy"));
    EXPECT_THAT(runtime.world().roots(), IsEmpty());
}

}  // namespace
