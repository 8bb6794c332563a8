// Frame-stepped routines: when each wait resumes, nesting, stopping and failures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Time.h"

namespace {

using engine::EndOfFrame;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineId;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

// Stamps an entry with the current frame number, so that one comparison of the journal checks both
// the order of events and the frame they happened in.
std::string At(const std::string& tag) {
    return tag + "@" + std::to_string(engine::Time::frameCount());
}

// Component that owns the routines under test. A test can hook onFrame to act in the middle of a
// frame, and OnDisable is journaled to show its order relative to the freeing of routines.
class Runner : public engine::Component {
  public:
    explicit Runner(Lines& journal) : journal_(journal) {}
    std::function<void()> onFrame;
    void OnFrame() override {
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (onFrame)
            onFrame();
    }
    void OnDisable() override { journal_.push_back(At("OnDisable")); }

  private:
    Lines& journal_;
};

// Writes "<tag> freed" when the routine's frame is freed, whether it ended or was stopped.
// The journal outlives the runtime, which frees the frames still running at its end.
struct FreeNote {
    Lines* journal;
    std::string tag;
    ~FreeNote() { journal->push_back(tag + " freed"); }
};

// Waits between steps but not after the last one, so the routine ends in the same frame as its
// last entry: three steps started at frame 1 end at frame 3. The tag is taken by value because the
// coroutine frame then keeps its own copy across waits, while the journal is a reference and must
// outlive the routine.
Routine Steps(Lines& j, std::string tag, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (i > 0)
            co_await NextFrame{};
        j.push_back(At(tag + std::to_string(i)));
    }
}

Routine Forever(Lines& j, std::string tag) {
    // Lives in the coroutine frame, so its destructor runs when a stop destroys the suspended
    // frame; the loop itself has no exit.
    FreeNote note{&j, tag};
    for (;;) {
        j.push_back(At(tag));
        co_await NextFrame{};
    }
}

class Routines : public ::testing::Test {
  protected:
    // Declared before rt so that it is destroyed after it, as routines still suspended at teardown
    // write to it.
    Lines journal;
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 10};  // 0.1 s frames
    Runner* runner = nullptr;

    void SetUp() override {
        rt.LoadLevel([&](engine::World& w) {
            runner = &w.CreateObject("runner").AddComponent<Runner>(journal);
        });
        // Tests therefore begin at frame 1: what they start directly is stamped @1, and the first
        // frame they run is frame 2.
        host.Frame();  // frame 1
    }
    GameObject& object() { return runner->gameObject(); }
    engine::RoutineRunner& routines() { return rt.world().routines(); }
};

// StartRoutine runs the body up to its first wait before it returns, which is why s0 is journaled
// without a frame in between. The third frame run here, frame 4, finds nothing left to do.
TEST_F(Routines, FirstStepRunsAtStartThenOneStepPerFrame) {
    RoutineId id = runner->StartRoutine(Steps(journal, "s", 3));
    EXPECT_THAT(journal, ElementsAre("s0@1"));
    EXPECT_TRUE(id);
    EXPECT_TRUE(routines().IsRunning(id));
    host.RunFrames(3);
    EXPECT_THAT(journal, ElementsAre("s0@1", "s1@2", "s2@3"));
    EXPECT_FALSE(routines().IsRunning(id));
    EXPECT_EQ(routines().count(), 0u);
}

// The start happens inside frame 2, ahead of any later resuming in that frame. The new routine
// must not be picked up again there, or s1 would read @2.
TEST_F(Routines, StartedInsideAFrameWaitsForTheNextFrame) {
    runner->onFrame = [&] {
        if (engine::Time::frameCount() == 2)
            runner->StartRoutine(Steps(journal, "s", 2));
    };
    host.RunFrames(3);
    EXPECT_THAT(journal, ElementsAre("s0@2", "s1@3"));
}

struct TimedCase {
    const char* name;
    bool realTime;
    float timeScale;
    float seconds;
    long long resumeFrame;  // 0: never (within 50 frames)
};

class TimedWait : public Routines, public ::testing::WithParamInterface<TimedCase> {};

// Expected frames follow from the clock's advance per frame. At normal speed 0.25 s needs three
// frames of 0.1 s, so 1 + 3 = 4; at double speed two frames of 0.2 s give 3; at half speed 0.22 s
// needs five frames of 0.05 s, giving 6.
TEST_P(TimedWait, ResumesAtTheFirstFrameWhoseClockReachedTheEnd) {
    const TimedCase& c = GetParam();
    engine::Time::SetTimeScale(c.timeScale);
    // The lambda captures nothing and takes its data as parameters, because parameters are kept in
    // the coroutine frame. Captures would live in the lambda object, a temporary that is gone
    // after this statement while the routine is still waiting.
    runner->StartRoutine([](Lines& j, bool real, float s) -> Routine {
        if (real)
            co_await WaitRealSeconds{s};
        else
            co_await WaitSeconds{s};
        j.push_back(At("resumed"));
    }(journal, c.realTime, c.seconds));
    // 5 s of real time, far beyond the longest wait in the table, so an empty journal means that
    // the paused clock held the routine.
    host.RunFrames(50);
    if (c.resumeFrame == 0)
        EXPECT_THAT(journal, IsEmpty());
    else
        EXPECT_THAT(journal, ElementsAre("resumed@" + std::to_string(c.resumeFrame)));
}

// Started at frame 1, when game time is 0.1 s per frame times the scale and real time 0.1 s
// per frame.
INSTANTIATE_TEST_SUITE_P(Clocks, TimedWait,
                         ::testing::Values(TimedCase{"GameTime", false, 1.0f, 0.25f, 4},
                                           TimedCase{"GameTimeDoubleSpeed", false, 2.0f, 0.25f, 3},
                                           TimedCase{"GameTimeHalfSpeed", false, 0.5f, 0.22f, 6},
                                           TimedCase{"GameTimePaused", false, 0.0f, 0.25f, 0},
                                           TimedCase{"ZeroSecondsIsNextFrame", false, 1.0f, 0.0f,
                                                     2},
                                           TimedCase{"RealTime", true, 1.0f, 0.25f, 4},
                                           TimedCase{"RealTimeWhilePaused", true, 0.0f, 0.25f, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wait is entered from OnFrame, before rendering, and must resume after the render of that
// same frame. A second wait entered at the end of frame 2 has to last until the end of frame 3
// instead of resuming again in the same pass.
TEST_F(Routines, EndOfFrameResumesInTheSameFrameAfterRendering) {
    rt.render = [&] { journal.push_back(At("render")); };
    runner->onFrame = [&] {
        // Limits the start to frame 2; without it, frame 3 would start a second routine.
        if (engine::Time::frameCount() != 2)
            return;
        runner->StartRoutine([](Lines& j) -> Routine {
            j.push_back(At("start"));
            co_await EndOfFrame{};
            j.push_back(At("end of frame"));
            co_await EndOfFrame{};
            j.push_back(At("end of next frame"));
        }(journal));
    };
    host.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("start@2", "render@2", "end of frame@2", "render@3",
                                     "end of next frame@3"));
}

Routine Child(Lines& j) {
    j.push_back(At("child start"));
    co_await NextFrame{};
    j.push_back(At("child end"));
}

Routine Instant(Lines& j) {
    j.push_back(At("instant"));
    // Makes this function a coroutine although it has nothing to wait for.
    co_return;
}

Routine Parent(Lines& j) {
    j.push_back(At("parent start"));
    // The child is a temporary that lives until this await is over, so the parent owns it for as
    // long as it runs.
    co_await Child(j);
    j.push_back(At("after child"));
    Routine instant = Instant(j);
    // Covers awaiting a named routine as well as one that ends without a wait; the parent goes on
    // in the same frame.
    co_await instant;
    j.push_back(At("after instant"));
    co_await NextFrame{};
    j.push_back(At("parent end"));
}

// Only the outermost routine has an id. When the child ends in frame 2 the parent continues in
// that frame, not the next, so the chain of awaits costs one frame for the child's wait and one
// for the parent's own.
TEST_F(Routines, AwaitingARoutineRunsItToItsEndFirst) {
    RoutineId id = runner->StartRoutine(Parent(journal));
    EXPECT_THAT(journal, ElementsAre("parent start@1", "child start@1"));
    host.RunFrames(3);
    EXPECT_THAT(journal,
                ElementsAre("parent start@1", "child start@1", "child end@2", "after child@2",
                            "instant@2", "after instant@2", "parent end@3"));
    EXPECT_FALSE(routines().IsRunning(id));
}

TEST_F(Routines, StopRoutineEndsItAndFreesItsFrame) {
    RoutineId a = runner->StartRoutine(Forever(journal, "a"));
    RoutineId b = runner->StartRoutine(Forever(journal, "b"));
    host.Frame();
    // Stopping a suspended routine destroys its frame right away: "a freed" is journaled ahead of
    // b's entry for frame 3.
    runner->StopRoutine(a);
    EXPECT_FALSE(routines().IsRunning(a));
    host.Frame();
    runner->StopAllRoutines();
    EXPECT_FALSE(routines().IsRunning(b));
    EXPECT_THAT(journal, ElementsAre("a@1", "b@1", "a@2", "b@2", "a freed", "b@3", "b freed"));
}

TEST_F(Routines, ARoutineCanStopItselfDuringItsStep) {
    RoutineId self;
    // The id is passed by reference because it is assigned only after StartRoutine returns, and
    // the first step runs before that. The body must therefore wait once before it reads it.
    self = runner->StartRoutine([](Lines& j, engine::Component& owner, RoutineId& id) -> Routine {
        for (;;) {
            co_await NextFrame{};
            j.push_back(At("tick"));
            if (engine::Time::frameCount() == 3) {
                // A running step cannot be destroyed under itself, so the stop lets it go on to
                // its next wait. Frames 4 and 5 then add no tick.
                owner.StopRoutine(id);
                j.push_back(At("rest of the step"));
            }
        }
    }(journal, *runner, self));
    host.RunFrames(4);
    EXPECT_THAT(journal, ElementsAre("tick@2", "tick@3", "rest of the step@3"));
    EXPECT_EQ(routines().count(), 0u);
}

// Stopping one component's routines leaves the others' running, however its routines came and
// went before: ended by themselves, stopped one by one, stopped during their own step.
TEST_F(Routines, StopAllStopsOnlyThatComponentsRoutinesAfterAnyHistory) {
    Runner* other = nullptr;
    other = &rt.world().CreateObject("other").AddComponent<Runner>(journal);
    host.Frame();  // frame 2
    runner->StartRoutine(Forever(journal, "kept"));
    runner->StartRoutine(Steps(journal, "short", 2));  // ends by itself at frame 3
    // Together with the routines around it, this gives the component one of each history: still
    // running, ending by itself, stopped from outside, and stopped in its own step.
    RoutineId one = runner->StartRoutine(Forever(journal, "one"));
    other->StartRoutine(Forever(journal, "theirs"));
    RoutineId self;
    self = runner->StartRoutine([](Lines& j, engine::Component& owner, RoutineId& id) -> Routine {
        co_await NextFrame{};
        owner.StopRoutine(id);  // during its own step
        j.push_back(At("self stopped"));
        co_await NextFrame{};
    }(journal, *runner, self));
    host.Frame();  // frame 3
    runner->StopRoutine(one);
    host.Frame();  // frame 4
    // Drops the entries of the history, so that the check below sees only the effect of
    // StopAllRoutines.
    journal.clear();
    runner->StopAllRoutines();
    host.Frame();  // frame 5
    // The stop frees "kept" before frame 5 begins, and the other component's routine still gets
    // its step in that frame.
    EXPECT_THAT(journal, ElementsAre("kept freed", "theirs@5"));
    journal.clear();
    // A stop-all is not lasting: the component can start routines again, and a later stop-all
    // finds the new one.
    runner->StartRoutine(Forever(journal, "again"));
    other->StopAllRoutines();
    runner->StopAllRoutines();
    host.Frame();
    EXPECT_THAT(journal, ElementsAre("again@5", "theirs freed", "again freed"));
    EXPECT_EQ(routines().count(), 0u);
}

// A restart (stop all, start anew) asked from inside a routine's first step ends that routine
// too, once the step is done.
TEST_F(Routines, StopAllDuringAFirstStepEndsThatRoutineToo) {
    auto restart = [&] {
        // Runs while the calling routine is still inside its first step, before its own
        // StartRoutine has returned. That routine must be included in the stop, while "fresh",
        // started just after, must not be.
        runner->StopAllRoutines();
        runner->StartRoutine(Steps(journal, "fresh", 2));
    };
    runner->StartRoutine([](Lines& j, std::function<void()> restart) -> Routine {
        restart();
        j.push_back(At("rest of the first step"));
        co_await NextFrame{};
        j.push_back(At("never"));
    }(journal, restart));
    // The same after a deactivation and reactivation during the first step.
    GameObject& other = rt.world().CreateObject("other");
    other.AddComponent<Runner>(journal).StartRoutine([](Lines& j, GameObject& go) -> Routine {
        // Deactivating ends the routine, and the activation that follows within the same step must
        // not bring it back.
        go.SetActive(false);
        go.SetActive(true);
        co_await NextFrame{};
        j.push_back(At("never"));
    }(journal, other));
    host.RunFrames(3);
    EXPECT_THAT(journal,
                ElementsAre("fresh0@1", "rest of the first step@1", "OnDisable@1", "fresh1@2"));
}

// Deactivating the parent object makes the child inactive too, so both components lose their
// routines. For both, the routines are freed before OnDisable runs, so a component's OnDisable
// finds its own already gone.
TEST_F(Routines, DeactivatingTheObjectStopsItsRoutinesForGood) {
    GameObject& child = rt.world().CreateObject("child", &object().transform());
    Runner& inner = child.AddComponent<Runner>(journal);
    runner->StartRoutine(Forever(journal, "outer"));
    inner.StartRoutine(Forever(journal, "inner"));
    journal.clear();

    object().SetActive(false);
    // The routines are gone as soon as SetActive returns, without waiting for a frame.
    EXPECT_EQ(routines().count(), 0u);
    object().SetActive(true);
    host.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("outer freed", "OnDisable@1", "inner freed", "OnDisable@1"));
}

TEST_F(Routines, ARoutineThatDeactivatesItsObjectFinishesOnlyThatStep) {
    runner->StartRoutine([](Lines& j, GameObject& go) -> Routine {
        co_await NextFrame{};
        // OnDisable runs inside this call, hence its entry precedes the rest of the step, which
        // still runs up to the next wait.
        go.SetActive(false);
        j.push_back(At("after deactivating"));
        co_await NextFrame{};
        j.push_back(At("never"));
    }(journal, object()));
    // The same in the first step, which runs inside StartRoutine.
    GameObject& other = rt.world().CreateObject("other");
    Runner& second = other.AddComponent<Runner>(journal);
    RoutineId early = second.StartRoutine([](Lines& j, GameObject& go) -> Routine {
        go.SetActive(false);
        j.push_back(At("first step"));
        co_await NextFrame{};
        j.push_back(At("never"));
    }(journal, other));
    // StartRoutine has already returned here, yet the routine it started ended with its first
    // step.
    EXPECT_FALSE(rt.world().routines().IsRunning(early));

    host.RunFrames(2);
    // Activating the objects again must add no entries: a stopped routine does not resume.
    object().SetActive(true);
    other.SetActive(true);
    host.RunFrames(2);
    EXPECT_THAT(journal,
                ElementsAre("OnDisable@1", "first step@1", "OnDisable@2", "after deactivating@2"));
}

// Destruction is deferred, so the routine still gets its step in frame 2 and is freed at the end
// of that frame, before OnDisable. Frame 3 adds nothing.
TEST_F(Routines, DestroyingTheOwnerStopsItsRoutinesAtTheEndOfTheFrame) {
    runner->StartRoutine(Forever(journal, "r"));
    rt.world().Destroy(object());
    host.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("r@1", "r@2", "r freed", "OnDisable@2"));
}

Routine Thrower(Lines& j) {
    FreeNote note{&j, "thrower"};
    j.push_back(At("thrower"));
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
}

// The exception leaves the child through this await, so the line after it is not reached and the
// parent ends too.
Routine ParentOfThrower(Lines& j) {
    co_await Thrower(j);
    j.push_back(At("never"));
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    engine::LogCapture capture;
    RoutineId bad = runner->StartRoutine(Thrower(journal));
    RoutineId nested = runner->StartRoutine(ParentOfThrower(journal));
    RoutineId good = runner->StartRoutine(Forever(journal, "good"));
    host.RunFrames(2);
    // One error per started routine: the nested failure is logged once, not for child and parent
    // separately.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains("routine broke", engine::LogLevel::Error));
    EXPECT_FALSE(routines().IsRunning(bad));
    EXPECT_FALSE(routines().IsRunning(nested));
    EXPECT_TRUE(routines().IsRunning(good));
    EXPECT_THAT(journal, ElementsAre("thrower@1", "thrower@1", "good@1", "thrower freed",
                                     "thrower freed", "good@2", "good@3"));
    // A failing routine is contained; it does not make the runtime ask to quit.
    EXPECT_FALSE(rt.quitRequested());
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    engine::LogCapture capture;
    object().SetActive(false);
    // Calling Steps only creates the routine; its body starts in StartRoutine. As that refuses
    // here, no "s0" entry appears and the returned id tests false.
    RoutineId id = runner->StartRoutine(Steps(journal, "s", 1));
    EXPECT_FALSE(id);
    EXPECT_THAT(journal, ElementsAre("OnDisable@1"));
    // The error names the object, so the log tells which one refused.
    EXPECT_TRUE(capture.Contains("runner", engine::LogLevel::Error));
}

TEST_F(Routines, ARoutineMayStartAnotherDuringItsStep) {
    runner->StartRoutine([](Lines& j, Runner& owner) -> Routine {
        co_await NextFrame{};
        // Adds a routine while the others are being resumed. Its first step runs inside this call,
        // ahead of the "spawner" entry, and its second must wait for frame 3 even though frame 2
        // is still being processed.
        owner.StartRoutine(Steps(j, "spawned", 2));
        j.push_back(At("spawner"));
    }(journal, *runner));
    host.RunFrames(3);
    EXPECT_THAT(journal, ElementsAre("spawned0@2", "spawner@2", "spawned1@3"));
}

}  // namespace
