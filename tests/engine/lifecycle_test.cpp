// Lifecycle steps, guarded steps and the order of one frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestRuntime.h"
#include "engine/core/Errors.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Time.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

// Writes "<name>.<step>" for every engine-called step and runs the hook set for that step.
class Probe : public Component {
  public:
    // A lower order runs earlier. The default of 0 lets tests leave the sequence to the order in
    // which components are made.
    Probe(Lines& journal, std::string name, int order = 0)
        : journal_(journal), name_(std::move(name)), order_(order) {}

    // Keyed by step name. The transparent comparison lets Step look up a C string without building
    // a std::string; a step with no entry only writes its line.
    std::map<std::string, std::function<void()>, std::less<>> hooks;

    int ExecutionOrder() const override { return order_; }
    void OnCreate() override { Step("OnCreate"); }
    void OnEnable() override { Step("OnEnable"); }
    void OnFirstEnable() override { Step("OnFirstEnable"); }
    void OnPhysicsStep() override { Step("OnPhysicsStep"); }
    void OnFrame() override { Step("OnFrame"); }
    void OnLateFrame() override { Step("OnLateFrame"); }
    void OnDisable() override { Step("OnDisable"); }
    void OnDestroy() override { Step("OnDestroy"); }

  private:
    void Step(const char* step) {
        // The line is written before the hook runs, so a step whose hook throws still shows in the
        // journal. The guarded-step test counts its throws this way.
        journal_.push_back(name_ + "." + step);
        if (auto it = hooks.find(step); it != hooks.end())
            it->second();
    }

    Lines& journal_;
    std::string name_;
    int order_;
};

// A hook that acts on its first call only.
std::function<void()> Once(std::function<void()> fn) {
    // The flag is set before `fn` is called, so a nested call or a throw cannot make it run twice.
    // The flag is part of the closure, so a copy of the returned function carries its own.
    return [fn = std::move(fn), done = false]() mutable {
        if (!std::exchange(done, true))
            fn();
    };
}

// The lines that contain `part`, in order.
Lines With(const Lines& lines, std::string_view part) {
    Lines out;
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos)
            out.push_back(l);
    return out;
}

class Lifecycle : public ::testing::Test {
  protected:
    Lines journal;  // outlives the runtime, whose end runs the last steps
    engine::Runtime rt{engine::testing::QuietOptions()};
    // Built on the runtime, so it is declared after it and destroyed before it.
    engine::HeadlessHost host{rt, 60};  // 1/60 s frames: the first frame has no physics step

    World& world() { return rt.world(); }
    // Runs one frame and returns what it wrote, without the physics steps (their count per
    // frame varies at 60 fps).
    Lines Frame() {
        // Lines written since the last frame are dropped here. A test that checks steps run
        // between frames must read the journal before calling this.
        journal.clear();
        host.Frame();
        Lines out;
        for (auto& l : journal)
            if (l.find("OnPhysicsStep") == std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST_F(Lifecycle, LevelLoadCreatesInExecutionOrderAndFirstEnablesBeforeTheFirstFrame) {
    // Creation steps wait until the builder returns, which puts "built" first. They then run by
    // execution order: hub at -100, b and a at 0 in the order they were added, late at 10. Each
    // component gets OnCreate and OnEnable together before the next one starts.
    rt.LoadLevel([&](World& w) {
        GameObject& a = w.CreateObject("a");
        GameObject& b = w.CreateObject("b", &a.transform());
        GameObject& c = w.CreateObject("c");
        // Made in an order that differs from the tree's; ties keep the order of making.
        b.AddComponent<Probe>(journal, "b");
        a.AddComponent<Probe>(journal, "a");
        a.AddComponent<Probe>(journal, "late", 10);
        c.AddComponent<Probe>(journal, "hub", -100);
        journal.push_back("built");
    });
    EXPECT_THAT(journal,
                ElementsAre("built", "hub.OnCreate", "hub.OnEnable", "b.OnCreate", "b.OnEnable",
                            "a.OnCreate", "a.OnEnable", "late.OnCreate", "late.OnEnable"));

    Lines frame = Frame();
    // Guards the range below, which reads the first four lines.
    ASSERT_GE(frame.size(), 4u);
    EXPECT_THAT(Lines(frame.begin(), frame.begin() + 4),
                ElementsAre("hub.OnFirstEnable", "b.OnFirstEnable", "a.OnFirstEnable",
                            "late.OnFirstEnable"));
    // All four components reach OnFrame in the same frame as their OnFirstEnable, which a later
    // frame does not repeat.
    EXPECT_EQ(With(frame, "OnFrame").size(), 4u);
    EXPECT_THAT(With(Frame(), "OnFirstEnable"), IsEmpty());
}

TEST_F(Lifecycle, CreationStepsSeeTheWholeLevel) {
    bool sawLast = false;
    rt.LoadLevel([&](World& w) {
        Probe& first = w.CreateObject("first").AddComponent<Probe>(journal, "first");
        // The hook is set after AddComponent and still takes effect, because OnCreate waits for
        // the end of the builder. By then "last" exists too, although it is made after "first".
        first.hooks["OnCreate"] = [&] { sawLast = world().Find("last") != nullptr; };
        w.CreateObject("last").AddComponent<Probe>(journal, "last");
    });
    EXPECT_TRUE(sawLast);
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedWhenFirstActivated) {
    GameObject* box = nullptr;
    rt.LoadLevel([&](World& w) {
        box = &w.CreateObject("box");
        box->AddComponent<Probe>(journal, "box");
        w.CreateObject("inner", &box->transform()).AddComponent<Probe>(journal, "inner");
        // The box is switched off before the builder ends, so neither it nor the child below it
        // gets OnCreate.
        box->SetActive(false);
        // A disabled component on an active object is created but not enabled.
        w.CreateObject("other").AddComponent<Probe>(journal, "off").SetEnabled(false);
    });
    EXPECT_THAT(journal, ElementsAre("off.OnCreate"));
    EXPECT_THAT(With(Frame(), "box"), IsEmpty());

    journal.clear();
    // On a live level the change acts at once: the whole subtree is created and enabled before
    // SetActive returns, parent before child. OnFirstEnable still waits for the next frame.
    box->SetActive(true);
    EXPECT_THAT(journal,
                ElementsAre("box.OnCreate", "box.OnEnable", "inner.OnCreate", "inner.OnEnable"));
    Lines frame = Frame();
    ASSERT_GE(frame.size(), 2u);
    EXPECT_THAT(Lines(frame.begin(), frame.begin() + 2),
                ElementsAre("box.OnFirstEnable", "inner.OnFirstEnable"));

    journal.clear();
    box->SetActive(false);
    EXPECT_THAT(journal, ElementsAre("box.OnDisable", "inner.OnDisable"));
    EXPECT_THAT(With(Frame(), "box"), IsEmpty());
    journal.clear();
    // Switching back on repeats OnEnable only; OnCreate and OnFirstEnable run once in a
    // component's life.
    box->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("box.OnEnable", "inner.OnEnable"));
    EXPECT_THAT(With(Frame(), "OnFirstEnable"), IsEmpty());
}

TEST_F(Lifecycle, DestroyDisablesThenDestroysAtTheEndOfTheFrame) {
    GameObject* victim = nullptr;
    Probe* killer = nullptr;
    rt.LoadLevel([&](World& w) {
        victim = &w.CreateObject("victim");
        victim->AddComponent<Probe>(journal, "victim");
        GameObject& child = w.CreateObject("child", &victim->transform());
        child.AddComponent<Probe>(journal, "child");
        GameObject& dormant = w.CreateObject("dormant", &victim->transform());
        dormant.AddComponent<Probe>(journal, "dormant");
        // Switched off before its OnCreate could run, so this component has no OnDisable or
        // OnDestroy either when the tree dies.
        dormant.SetActive(false);
        killer = &w.CreateObject("killer").AddComponent<Probe>(journal, "killer");
    });
    Frame();
    // Turns false once the object is gone, which lets the render callback and the checks below
    // test for it without touching a dead pointer.
    engine::Ref<GameObject> ref(victim);
    // Destroy only marks the object here. It is still alive when the frame renders, and its last
    // steps come after that.
    killer->hooks["OnFrame"] = [&] { world().Destroy(*victim); };
    rt.render = [&] { journal.push_back(ref ? "render: alive" : "render: gone"); };

    Lines frame = Frame();
    EXPECT_THAT(With(frame, "render"), ElementsAre("render: alive"));
    auto render = std::find(frame.begin(), frame.end(), "render: alive");
    // The whole tree is disabled first and destroyed second, so while any OnDestroy runs, the rest
    // of the tree has already had OnDisable.
    EXPECT_THAT(Lines(render + 1, frame.end()), ElementsAre("victim.OnDisable", "child.OnDisable",
                                                            "victim.OnDestroy", "child.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().Find("victim", true), nullptr);
    // Only the killer is left: the child and the dormant object went with their parent.
    EXPECT_EQ(world().objectCount(), 1u);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsItsObject) {
    Probe* doomed = nullptr;
    GameObject* holder = nullptr;
    rt.LoadLevel([&](World& w) {
        holder = &w.CreateObject("holder");
        doomed = &holder->AddComponent<Probe>(journal, "doomed");
        holder->AddComponent<Probe>(journal, "kept");
    });
    Frame();
    world().Destroy(*doomed);
    Lines frame = Frame();
    // A component waiting for destruction takes no further frame steps: although Destroy was
    // called before this frame, it writes no OnFrame, only its two last steps at the end.
    EXPECT_THAT(With(frame, "doomed"), ElementsAre("doomed.OnDisable", "doomed.OnDestroy"));
    EXPECT_EQ(holder->components().size(), 1u);
    frame = Frame();
    EXPECT_THAT(frame, ElementsAre("kept.OnFrame", "kept.OnLateFrame"));
}

// Destroy steps that add to the dying tree (a component, a child) leave nothing behind.
TEST_F(Lifecycle, WhatADestroyStepAddsToItsTreeDiesWithIt) {
    GameObject* tree = nullptr;
    rt.LoadLevel([&](World& w) {
        tree = &w.CreateObject("tree");
        // This hook adds to the tree while the tree is being destroyed, both a component on the
        // dying object and a new child below it.
        tree->AddComponent<Probe>(journal, "tree").hooks["OnDestroy"] = [&] {
            tree->AddComponent<Probe>(journal, "late");
            world()
                .CreateObject("sprout", &tree->transform())
                .AddComponent<Probe>(journal, "sprout");
        };
        w.CreateObject("other").AddComponent<Probe>(journal, "other");
    });
    Frame();
    world().Destroy(*tree);
    // The destroy takes effect at the end of this frame. The frame after it would show steps from
    // `late` or `sprout` if either had survived.
    Frame();
    EXPECT_EQ(world().objectCount(), 1u);
    EXPECT_THAT(Frame(), ElementsAre("other.OnFrame", "other.OnLateFrame"));
    // A level change destroys at once, outside the frame's deferred destroys.
    rt.LoadLevel([&](World& w) {
        tree = &w.CreateObject("tree");
        tree->AddComponent<Probe>(journal, "tree").hooks["OnDestroy"] = [&] {
            tree->AddComponent<Probe>(journal, "late");
        };
    });
    // Loading an empty level outside a frame removes the old one before the call returns, so the
    // count can be checked right away.
    rt.LoadLevel([](World&) {});
    EXPECT_EQ(world().objectCount(), 0u);
    EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(Lifecycle, ComponentsAddedDuringAFrameRunFromTheNextFrame) {
    Probe* spawner = nullptr;
    rt.LoadLevel([&](World& w) {
        spawner = &w.CreateObject("spawner").AddComponent<Probe>(journal, "spawner");
    });
    Frame();
    // Once keeps later frames from adding another component each time the spawner steps.
    spawner->hooks["OnFrame"] =
        Once([&] { spawner->gameObject().AddComponent<Probe>(journal, "added"); });
    // OnCreate and OnEnable run inside AddComponent, in the middle of the spawner's step. The new
    // component gets no OnLateFrame in this frame; in the next one its OnFirstEnable comes before
    // any OnFrame.
    EXPECT_THAT(Frame(), ElementsAre("spawner.OnFrame", "added.OnCreate", "added.OnEnable",
                                     "spawner.OnLateFrame"));
    EXPECT_THAT(Frame(), ElementsAre("added.OnFirstEnable", "spawner.OnFrame", "added.OnFrame",
                                     "spawner.OnLateFrame", "added.OnLateFrame"));
}

TEST_F(Lifecycle, TemplateObjectsAreCreatedAfterTheRecipeFinishes) {
    auto inner = engine::MakeTemplate(
        "Spark", [&](GameObject& root) { root.AddComponent<Probe>(journal, "spark"); });
    auto tree = engine::MakeTemplate("Tree", [&](GameObject& root) {
        // The leaf's component is added before the root's, yet root.OnCreate comes first: the
        // steps are held back until the recipe ends and then run by execution order, -1 before 0.
        // Leaf, trunk and spark all have order 0 and keep the order in which they were added.
        GameObject& leaf = world().CreateObject("leaf", &root.transform());
        leaf.AddComponent<Probe>(journal, "leaf");
        root.AddComponent<Probe>(journal, "root", -1);
        root.AddComponent<Probe>(journal, "trunk");
        // Another template built from the recipe, outside the new tree.
        inner->Instantiate(nullptr);
        journal.push_back("recipe done");
    });
    Probe* spawner = nullptr;
    rt.LoadLevel([&](World& w) {
        spawner = &w.CreateObject("spawner").AddComponent<Probe>(journal, "spawner");
    });
    Frame();
    GameObject* made = nullptr;
    // Instantiate finishes the creation steps before it returns, so `made` is complete here and
    // the spawner's OnLateFrame follows all of them.
    spawner->hooks["OnFrame"] = Once([&] { made = &tree->Instantiate(&spawner->transform()); });
    EXPECT_THAT(Frame(),
                ElementsAre("spawner.OnFrame", "recipe done", "root.OnCreate", "root.OnEnable",
                            "leaf.OnCreate", "leaf.OnEnable", "trunk.OnCreate", "trunk.OnEnable",
                            "spark.OnCreate", "spark.OnEnable", "spawner.OnLateFrame"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Tree");
    EXPECT_EQ(made->transform().parent(), &spawner->transform());
    // The first-enable steps wait for the next frame and keep the order of the creation steps.
    EXPECT_THAT(With(Frame(), "OnFirstEnable"),
                ElementsAre("root.OnFirstEnable", "leaf.OnFirstEnable", "trunk.OnFirstEnable",
                            "spark.OnFirstEnable"));
}

TEST_F(Lifecycle, ChangesToLiveObjectsDuringARecipeTakeEffectAtOnce) {
    Probe* live = nullptr;
    rt.LoadLevel(
        [&](World& w) { live = &w.CreateObject("live").AddComponent<Probe>(journal, "live"); });
    Frame();
    journal.clear();
    auto tpl = engine::MakeTemplate("Switch", [&](GameObject&) {
        // Only objects made by the recipe have their steps held back. This one was live before, so
        // its OnDisable is written ahead of "recipe done".
        live->gameObject().SetActive(false);
        journal.push_back("recipe done");
    });
    tpl->Instantiate(world(), nullptr);
    EXPECT_THAT(journal, ElementsAre("live.OnDisable", "recipe done"));
    EXPECT_THAT(With(Frame(), "live"), IsEmpty());
}

// Each throw logs one error line; the other components still get that step.
class GuardedStep : public Lifecycle, public ::testing::WithParamInterface<const char*> {};

TEST_P(GuardedStep, ThrowingStepLogsOneLineAndOthersRun) {
    const std::string step = GetParam();
    engine::LogCapture capture;
    Probe* bad = nullptr;
    rt.LoadLevel([&](World& w) {
        bad = &w.CreateObject("bad").AddComponent<Probe>(journal, "bad");
        // Throws on every call, not just the first. It captures the local `step` by reference, so
        // the component has to be destroyed before the test body ends.
        bad->hooks[step] = [&] { throw engine::EngineError("broken " + step); };
        w.CreateObject("good").AddComponent<Probe>(journal, "good");
    });
    host.RunFrames(3);  // the second frame has the first physics step
    // Destroying both objects brings the OnDisable and OnDestroy cases into play; the frame below
    // carries the destroys out.
    world().Destroy(*world().Find("bad"));
    world().Destroy(*world().Find("good"));
    host.Frame();

    // One line per call and one throw per call, so this is the number of error lines to expect,
    // however often the step ran.
    const size_t throws = With(journal, "bad." + step).size();
    EXPECT_GE(throws, 1u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), throws);
    EXPECT_TRUE(capture.Contains("broken " + step, engine::LogLevel::Error));
    // The good component is made after the bad one, so it gets the step only if the throw did not
    // end the pass.
    EXPECT_THAT(With(journal, "good." + step), ::testing::Not(IsEmpty()));
    EXPECT_THAT(With(journal, "good.OnDestroy"), ElementsAre("good.OnDestroy"));
    // An EngineError in a step is logged and the game goes on; only a FatalError asks to quit, as
    // the next test shows.
    EXPECT_FALSE(rt.quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Steps, GuardedStep,
                         ::testing::Values("OnCreate", "OnEnable", "OnFirstEnable", "OnPhysicsStep",
                                           "OnFrame", "OnLateFrame", "OnDisable", "OnDestroy"));

TEST_F(Lifecycle, FatalErrorAsksTheHostToQuitWithFailure) {
    engine::LogCapture capture;
    rt.LoadLevel([&](World& w) {
        Probe& bad = w.CreateObject("bad").AddComponent<Probe>(journal, "bad");
        bad.hooks["OnFrame"] = [] { throw engine::FatalError("content is broken"); };
        w.CreateObject("good").AddComponent<Probe>(journal, "good");
    });
    EXPECT_EQ(host.RunFrames(10), 1);
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_EQ(rt.exitCode(), 1);
    EXPECT_TRUE(capture.Contains("content is broken", engine::LogLevel::Error));
    // Nothing runs after the fatal step: the game is stopping.
    EXPECT_THAT(With(journal, "good.OnLateFrame"), ElementsAre());
    // The hook throws whenever it is called, so a single error line fits a game that stopped in
    // the first of the ten frames.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
}

TEST_F(Lifecycle, FatalErrorAtStartUpSkipsTheLaterCreationSteps) {
    engine::LogCapture capture;
    rt.LoadLevel([&](World& w) {
        Probe& bad = w.CreateObject("bad").AddComponent<Probe>(journal, "bad");
        bad.hooks["OnCreate"] = [] { throw engine::FatalError("table missing"); };
        w.CreateObject("later").AddComponent<Probe>(journal, "later");
    });
    // The request to quit is already there when LoadLevel returns, without a frame having run.
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_THAT(With(journal, "later.OnCreate"), ElementsAre());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
}

TEST_F(Lifecycle, FailingLevelBuilderIsLoggedAndWhatWasBuiltStillRuns) {
    engine::LogCapture capture;
    rt.LoadLevel([&](World& w) {
        w.CreateObject("made").AddComponent<Probe>(journal, "made");
        // Thrown after "made" was built. LoadLevel logs it instead of passing it on, and the
        // creation steps run for whatever the builder had finished.
        throw engine::EngineError("missing table");
    });
    EXPECT_TRUE(capture.Contains("missing table", engine::LogLevel::Error));
    EXPECT_THAT(journal, ElementsAre("made.OnCreate", "made.OnEnable"));
}

TEST_F(Lifecycle, LoadingDuringAFrameHappensAtItsEnd) {
    Probe* loader = nullptr;
    rt.RegisterLevel(
        1, "Next", [&](World& w) { w.CreateObject("next").AddComponent<Probe>(journal, "next"); });
    rt.LoadLevel([&](World& w) {
        loader = &w.CreateObject("loader").AddComponent<Probe>(journal, "loader");
        GameObject& kept = w.CreateObject("kept");
        kept.AddComponent<Probe>(journal, "kept");
        w.DontDestroyOnLoad(kept);
    });
    Frame();
    // The request waits for the end of the frame, so both old components still get OnLateFrame.
    // Then the loader is disabled and destroyed, and only after that is the new level created. The
    // kept object gets no step from the change.
    loader->hooks["OnFrame"] = [&] { rt.LoadLevel(1); };
    EXPECT_THAT(Frame(), ElementsAre("loader.OnFrame", "kept.OnFrame", "loader.OnLateFrame",
                                     "kept.OnLateFrame", "loader.OnDisable", "loader.OnDestroy",
                                     "next.OnCreate", "next.OnEnable"));
    EXPECT_EQ(rt.activeLevel(), 1);
    EXPECT_EQ(rt.activeLevelName(), "Next");
    EXPECT_NE(world().Find("kept"), nullptr);
    EXPECT_EQ(world().Find("loader"), nullptr);
}

// ---- Frame order ----

TEST(FrameOrder, StepsRunInTheContractOrder) {
    // Declared before the runtime because components still write to it while the runtime is being
    // destroyed.
    Lines journal;
    engine::Runtime rt(engine::testing::QuietOptions());
    Probe* probe = nullptr;
    rt.LoadLevel([&](World& w) { probe = &w.CreateObject("p").AddComponent<Probe>(journal, "p"); });
    rt.pollInput = [&] { journal.push_back("input"); };
    rt.render = [&] { journal.push_back("render"); };
    // Takes care of OnFirstEnable, so the measured frame below shows only the steps that repeat.
    rt.RunFrame(0.1);
    // The journal is passed as a parameter, not captured. A coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, a temporary that is gone when this
    // statement ends.
    probe->StartRoutine([](Lines& j) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame{};
            j.push_back("routine");
        }
    }(journal));
    probe->StartRoutine([](Lines& j) -> engine::Routine {
        for (;;) {
            co_await engine::EndOfFrame{};
            j.push_back("end of frame");
        }
    }(journal));
    // Destroying the probe during the frame places the deferred destroy in the sequence: it comes
    // after rendering and after the end-of-frame routine, which still runs.
    probe->hooks["OnLateFrame"] = [&] { rt.world().Destroy(*probe); };

    journal.clear();
    rt.RunFrame(0.1);
    // A frame of 0.1 s holds five physics steps of 0.02 s, all taken before OnFrame.
    EXPECT_THAT(journal, ElementsAre("input", "p.OnPhysicsStep", "p.OnPhysicsStep",
                                     "p.OnPhysicsStep", "p.OnPhysicsStep", "p.OnPhysicsStep",
                                     "p.OnFrame", "routine", "p.OnLateFrame", "render",
                                     "end of frame", "p.OnDisable", "p.OnDestroy"));
}

// The expected steps are game time divided by 0.02 s. Sixty frames at 60 per second make 1 s, so
// 50 steps, with 0 or 1 in a frame. At 10 frames per second and half speed a frame adds 0.05 s, or
// 2.5 steps, so frames take 2 or 3 and 20 frames take 50. A time scale of 0 gives none.
struct PhysicsCase {
    int framesPerSecond;
    float timeScale;
    int frames;
    int totalSteps;
    int minPerFrame;
    int maxPerFrame;
};

class PhysicsSteps : public ::testing::TestWithParam<PhysicsCase> {};

TEST_P(PhysicsSteps, CatchUpWithGameTimeInFixedSteps) {
    const PhysicsCase& c = GetParam();
    Lines journal;
    engine::Runtime rt(engine::testing::QuietOptions());
    engine::HeadlessHost host(rt, c.framesPerSecond);
    Probe* probe = nullptr;
    rt.LoadLevel([&](World& w) { probe = &w.CreateObject("p").AddComponent<Probe>(journal, "p"); });
    std::vector<float> deltas;
    // Inside a physics step deltaTime is the fixed step, whatever the frame rate or time scale;
    // the loop at the end of the test checks this for every step.
    probe->hooks["OnPhysicsStep"] = [&] { deltas.push_back(engine::Time::deltaTime()); };
    engine::Time::SetTimeScale(c.timeScale);

    std::vector<int> perFrame;
    for (int i = 0; i < c.frames; ++i) {
        // The growth of `deltas` over one frame is that frame's number of physics steps.
        size_t before = deltas.size();
        host.Frame();
        perFrame.push_back(static_cast<int>(deltas.size() - before));
    }
    EXPECT_EQ(static_cast<int>(deltas.size()), c.totalSteps);
    EXPECT_EQ(*std::min_element(perFrame.begin(), perFrame.end()), c.minPerFrame);
    EXPECT_EQ(*std::max_element(perFrame.begin(), perFrame.end()), c.maxPerFrame);
    for (float d : deltas)
        EXPECT_FLOAT_EQ(d, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Rates, PhysicsSteps,
                         ::testing::Values(PhysicsCase{60, 1.0f, 60, 50, 0, 1},
                                           PhysicsCase{50, 1.0f, 500, 500, 1, 1},
                                           PhysicsCase{10, 1.0f, 1000, 5000, 5, 5},
                                           PhysicsCase{10, 0.5f, 20, 50, 2, 3},
                                           PhysicsCase{10, 0.0f, 20, 0, 0, 0}));

}  // namespace

namespace {

// Late steps log 100 more than the order, so one list of numbers shows both passes: a component of
// order -9 writes -9 in OnFrame and 91 in OnLateFrame.
struct OrderedStep : engine::Component {
    OrderedStep(int order, std::vector<int>* log) : order_(order), log_(log) {}
    int ExecutionOrder() const override { return order_; }
    void OnFrame() override { log_->push_back(order_); }
    void OnLateFrame() override { log_->push_back(100 + order_); }
    int order_;
    std::vector<int>* log_;
};

TEST(LifecycleOrder, PerFrameStepsFollowExecutionOrder) {
    engine::Runtime rt(engine::testing::QuietOptions());
    std::vector<int> log;
    rt.LoadLevel([&](engine::World& w) {
        auto& a = w.CreateObject("a");
        a.AddComponent<OrderedStep>(5, &log);
        a.AddComponent<OrderedStep>(-3, &log);
        w.CreateObject("b").AddComponent<OrderedStep>(0, &log);
    });
    rt.RunFrame(1.0 / 60);
    // Added at run time with the earliest order: it joins the front from its first frame on.
    rt.world().CreateObject("c").AddComponent<OrderedStep>(-9, &log);
    // Drops the lines of the first frame, which ran before "c" existed.
    log.clear();
    rt.RunFrame(1.0 / 60);
    // All frame steps come before all late steps, and both passes are in execution order, not in
    // the order of adding (5, -3, 0, -9).
    EXPECT_EQ(log, (std::vector<int>{-9, -3, 0, 5, 91, 97, 100, 105}));
}

}  // namespace

namespace {

// Order of the per-frame steps while components come and go. Each class has its own set of
// steps; a step a class lacks is never called, and the ones it has keep execution order, then
// creation order.
struct Journal {
    std::vector<std::string> lines;
};

// Shared base of the test components. It overrides no per-frame step itself, so what a derived
// class overrides decides which steps it is called for.
struct Stepper : engine::Component {
    Stepper(Journal* j, int id, int order) : journal(j), id(id), order(order) {}
    int ExecutionOrder() const override { return order; }
    // Joins the step letter and the id, so "F3" is the frame step of component 3.
    void Log(const char* step) {
        journal->lines.push_back(std::string(step).append(std::to_string(id)));
    }
    Journal* journal;
    int id;
    int order;
    std::function<void()> onFrame;  // what the frame step does besides logging
};
struct FrameOnly : Stepper {
    using Stepper::Stepper;
    void OnFrame() override {
        Log("F");
        if (onFrame)
            onFrame();
    }
};
struct LateOnly : Stepper {
    using Stepper::Stepper;
    void OnLateFrame() override { Log("L"); }
};
// Takes its frame step, and with it the onFrame hook, from FrameOnly and adds the other two.
struct EveryStep : FrameOnly {
    using FrameOnly::FrameOnly;
    void OnPhysicsStep() override { Log("P"); }
    void OnLateFrame() override { Log("L"); }
};
// No step of its own (the world never lists it for one).
struct Stepless : Stepper {
    using Stepper::Stepper;
};

// StepsOf works out at compile time which per-frame steps a class overrides. Inherited overrides
// count: EveryStep gets its frame step from FrameOnly and still has the full set.
static_assert(engine::StepsOf<Stepless>() == 0);
static_assert(engine::StepsOf<FrameOnly>() == engine::Component::kFrameStep);
static_assert(engine::StepsOf<LateOnly>() == engine::Component::kLateFrameStep);
static_assert(engine::StepsOf<EveryStep>() == engine::Component::kEveryStep);

class StepOrder : public ::testing::Test {
  protected:
    Journal journal;
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 50};  // 0.02 s frames: one physics step each

    // One record per component made, kept after its death. The two refs are separate because a
    // component can be destroyed while its object lives on. Kind and order are copied so that
    // Expected does not have to ask the component for them.
    struct Made {
        engine::Ref<Stepper> component;
        engine::Ref<GameObject> object;
        int kind;
        int order;
    };
    std::vector<Made> made;  // in creation order

    Stepper& Make(int kind, int order) {
        GameObject& o =
            rt.world().CreateObject(std::string("o").append(std::to_string(made.size())));
        // The id equals the index in `made`, because the record is appended below and never
        // removed. Tests rely on this when they match "F1" with made[1].
        const int id = static_cast<int>(made.size());
        Stepper* c = nullptr;
        // The kind numbers are used again by the filters in Expected, so a new kind has to be
        // added in both places.
        switch (kind) {
            case 0:
                c = &o.AddComponent<FrameOnly>(&journal, id, order);
                break;
            case 1:
                c = &o.AddComponent<LateOnly>(&journal, id, order);
                break;
            case 2:
                c = &o.AddComponent<EveryStep>(&journal, id, order);
                break;
            default:
                c = &o.AddComponent<Stepless>(&journal, id, order);
        }
        made.push_back({c, &o, kind, order});
        return *c;
    }

    // What one frame must log: for each step, the live, enabled components on active objects
    // that have it, in execution order, then creation order.
    Lines Expected() const {
        std::vector<const Made*> live;
        for (const Made& m : made)
            if (m.component && m.component->isActiveAndEnabled())
                live.push_back(&m);
        // Must be a stable sort: `live` is in creation order, and components of equal order have
        // to stay that way.
        std::stable_sort(live.begin(), live.end(),
                         [](const Made* a, const Made* b) { return a->order < b->order; });
        Lines out;
        // Goes through the live components once per step, so all lines of one step come before
        // those of the next, as in a real frame.
        auto add = [&](const char* step, auto has) {
            for (const Made* m : live)
                if (has(m->kind))
                    out.push_back(std::string(step).append(std::to_string(m->component->id)));
        };
        // One "P" line per component is right only because the host runs 0.02 s frames, with
        // exactly one physics step in each.
        add("P", [](int k) { return k == 2; });
        add("F", [](int k) { return k == 0 || k == 2; });
        add("L", [](int k) { return k == 1 || k == 2; });
        return out;
    }

    Lines Frame() {
        journal.lines.clear();
        host.Frame();
        return journal.lines;
    }
};

TEST_F(StepOrder, ChurnBetweenFramesKeepsExecutionThenCreationOrder) {
    // A fixed pseudo-random churn: make, disable, enable, destroy (component or object),
    // deactivate and activate, between frames.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same in every run. The
        // shift drops the low bits, which repeat after short periods in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    constexpr int kOrders[] = {-5, 0, 0, 3, 7};
    for (int i = 0; i < 40; ++i)
        Make(static_cast<int>(next(4)), kOrders[next(5)]);
    Frame();
    for (int frame = 0; frame < 60; ++frame) {
        for (int op = 0; op < 6; ++op) {
            // A reference into the vector: making a component can reallocate `made`, so `m` must
            // not be used after a call to Make.
            Made& m = made[next(static_cast<uint32_t>(made.size()))];
            // Null once the component is destroyed. Records of dead components stay in the draw,
            // hence the checks in the cases below.
            Stepper* c = m.component.get();
            switch (next(6)) {
                case 0:
                    Make(static_cast<int>(next(4)), kOrders[next(5)]);
                    break;
                case 1:
                    if (c)
                        c->SetEnabled(!c->enabled());
                    break;
                case 2:
                    if (c)
                        rt.world().Destroy(*c);
                    break;
                case 3:
                    if (GameObject* o = m.object.get())
                        rt.world().Destroy(*o);
                    break;
                // Reached for 4 and 5, so switching an object on or off is twice as likely as each
                // of the other operations.
                default:
                    if (GameObject* o = m.object.get())
                        o->SetActive(!o->activeSelf());
            }
        }
        // Destruction waits for the frame's end: flush it with an empty frame first.
        Frame();
        const Lines steps = Frame();
        // Expected reads the state after the frame. That matches what the frame saw because
        // nothing changes during it.
        ASSERT_EQ(steps, Expected()) << "frame " << frame;
    }
}

TEST_F(StepOrder, ChangesDuringAFrameStepAffectTheRestOfThatPass) {
    // Refers to the component itself, not to its record, so it stays valid when the Make call in
    // the hook grows `made`.
    FrameOnly& first = static_cast<FrameOnly&>(Make(0, 0));
    Make(0, 5);  // 1: disabled by the first
    Make(0, 5);  // 2: its component destroyed by the first
    Make(0, 5);  // 3: its object destroyed by the first: still steps until the frame's end
    Make(0, 5);  // 4
    Frame();
    first.onFrame = [&] {
        made[1].component->SetEnabled(false);
        rt.world().Destroy(*made[2].component);
        rt.world().Destroy(*made[3].object);
        // Made during the pass, earliest in order: from the next frame on, at the front.
        Make(0, -1);
        first.onFrame = nullptr;
    };
    // Disabling a component and destroying a component both stop its step within the same pass, so
    // 1 and 2 are missing. Destroying an object does not, so 3 still steps, and component 5, just
    // made, has to wait.
    EXPECT_THAT(Frame(), ElementsAre("F0", "F3", "F4"));
    // Component 5 has order -1 and now leads; 3 went with its object at the end of the last frame.
    EXPECT_THAT(Frame(), ElementsAre("F5", "F0", "F4"));
}

TEST_F(StepOrder, MadeInAFirstEnableStepRunsThatFrameAfterTheOthersThenInItsPlace) {
    // Made during the first-enable steps, a component has its first frame at the end of the
    // list, which is put in order only between frames.
    struct Spawner : engine::Component {
        std::function<void()> spawn;
        // Called without a check, so `spawn` has to be set before the first frame after the
        // component is added.
        void OnFirstEnable() override { spawn(); }
    };
    Make(0, 0);
    Make(0, 10);
    Frame();
    rt.world().CreateObject("spawner").AddComponent<Spawner>().spawn = [&] { Make(0, -3); };
    // Component 2 has order -3 but was made after the lists were sorted for this frame, so it
    // steps last; one frame later it is first.
    EXPECT_THAT(Frame(), ElementsAre("F0", "F1", "F2"));
    EXPECT_THAT(Frame(), ElementsAre("F2", "F0", "F1"));
}

// The components use kinds 0 to 2, so each has at least one step, and just four different orders.
// Many of them tie, which also puts creation order to the test.
TEST_F(StepOrder, ManyRemovalsKeepTheRestInOrder) {
    // Enough removals to make the lists drop their empty entries, in several rounds.
    for (int i = 0; i < 300; ++i)
        Make(i % 3, (i * 7) % 4);
    Frame();
    for (int round = 0; round < 3; ++round) {
        // The first round takes the even ids, 150 of the 300, spread over the whole list, and the
        // odd ones have to keep their order. The null check passes over components that an earlier
        // round removed.
        for (size_t i = static_cast<size_t>(round); i < made.size(); i += 2)
            if (Stepper* c = made[i].component.get())
                rt.world().Destroy(*c);
        // Carries out the destroys, so the next frame shows the lists after the removals.
        Frame();
        const Lines steps = Frame();
        ASSERT_EQ(steps, Expected()) << "round " << round;
    }
}

}  // namespace
