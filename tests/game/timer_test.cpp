/*
 * Checks the delayed calls of Timer, whose static methods hand them to a TimerComponent, the
 * driver, in the current runtime's world. The driver is found or made on demand, runs the calls
 * that are due once per frame, and disables itself when none are left. Tests schedule calls,
 * advance a headless host frame by frame, and compare the frames or the order in which the calls
 * ran. Whether a call runs also depends on its owner's state when it falls due, and on a quitting
 * flag that must be cleared between tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "game/util/Timer.h"
#include "game/util/TimerComponent.h"
#include "tests/engine/TestRuntime.h"

using game::Timer;
using game::TimerComponent;

namespace {

struct Owner : engine::Component {};

// Runs a callback from its per-frame step, to schedule from inside a frame.
struct Scheduler : engine::Component {
    // May stay empty: the step tests it first, because calling an empty std::function throws.
    std::function<void()> onFrame;
    void OnFrame() override {
        if (onFrame)
            onFrame();
    }
};

// 4 frames per second: every frame's real time is exact in binary, so due frames are exact.
constexpr int kFps = 4;

// Records the frame in which each call ran.
std::function<void()> Mark(std::vector<long long>& frames) {
    // Holds `frames` by reference, so the vector must live until the call has run or been dropped.
    return [&frames] { frames.push_back(engine::Time::frameCount()); };
}

class TimerTest : public ::testing::Test {
  protected:
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, kFps};

    engine::World& world() { return rt.world(); }
    Owner& MakeOwner(const char* name = "owner", engine::Transform* parent = nullptr) {
        return world().CreateObject(name, parent).AddComponent<Owner>();
    }
    // The flag is set through a static method and not on this fixture's runtime, so a test that
    // leaves it on would stop later tests from getting a driver.
    void TearDown() override { Timer::SetQuitting(false); }
};

// Each case gets its own runtime, so its frames count from the start. A frame lasts 0.25 s: a
// delay of 0.5 falls due in frame 2 and 2.0 in frame 8, while zero and negative delays run in
// frame 1.
TEST(TimerDelay, RunsOnceAfterItsDelayInRealTime) {
    struct Case {
        float delay;
        float timeScale;
        long long frame;  // the frame in which it runs
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1}, {-1.0f, 1.0f, 1}, {0.5f, 1.0f, 2},
        {2.0f, 1.0f, 8}, {2.0f, 0.0f, 8},  {2.0f, 4.0f, 8},  // time scale does not matter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " scale " + std::to_string(c.timeScale));
        engine::Runtime rt(engine::testing::QuietOptions());
        engine::HeadlessHost host(rt, kFps);
        engine::Time::SetTimeScale(c.timeScale);
        Owner& owner = rt.world().CreateObject("owner").AddComponent<Owner>();
        std::vector<long long> ran;
        Timer::DelayedCall(c.delay, Mark(ran), &owner);
        // Goes four frames past the latest due frame, so a call that ran twice would show up as a
        // second entry.
        host.RunFrames(12);
        EXPECT_EQ(ran, std::vector<long long>{c.frame});
    }
}

// The owner's state counts when the call falls due, not when it is scheduled. A call with no
// owner, or with one that is destroyed or inactive, itself or through its parent, is dropped
// unless forced. Disabling just the owner component does not stop it.
TEST_F(TimerTest, OwnerDecidesAtDueTimeUnlessForced) {
    enum class Owning { Active, None, Destroyed, Inactive, ParentInactive, ComponentDisabled };
    struct Case {
        const char* name;
        Owning owning;
        bool force;
        bool runs;
    };
    const Case cases[] = {
        {"active", Owning::Active, false, true},
        {"no owner", Owning::None, false, false},
        {"no owner, forced", Owning::None, true, true},
        {"destroyed", Owning::Destroyed, false, false},
        {"destroyed, forced", Owning::Destroyed, true, true},
        {"inactive", Owning::Inactive, false, false},
        {"inactive, forced", Owning::Inactive, true, true},
        {"parent inactive", Owning::ParentInactive, false, false},
        {"component disabled", Owning::ComponentDisabled, false, true},  // the object counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform& parent = world().CreateObject("parent").transform();
        Owner& owner = MakeOwner("owner", &parent);
        int ran = 0;
        Timer::DelayedCall(
            0.5f, [&ran] { ++ran; }, c.owning == Owning::None ? nullptr : &owner, c.force);
        // Changed after scheduling, so a check made only at scheduling time would let these calls
        // through.
        switch (c.owning) {
            case Owning::Destroyed:
                world().Destroy(owner.gameObject());
                break;
            case Owning::Inactive:
                owner.gameObject().SetActive(false);
                break;
            case Owning::ParentInactive:
                parent.gameObject().SetActive(false);
                break;
            case Owning::ComponentDisabled:
                owner.SetEnabled(false);
                break;
            default:
                break;
        }
        // Two frames of 0.25 s, which brings the call exactly to its due time.
        host.RunFor(0.5);
        // Dropped, not postponed: reactivating afterwards does not bring it back.
        parent.gameObject().SetActive(true);
        // Only this case touches the owner again; in the destroyed cases the reference must no
        // longer be used.
        if (c.owning == Owning::Inactive)
            owner.gameObject().SetActive(true);
        host.RunFor(1.0);
        EXPECT_EQ(ran, c.runs ? 1 : 0);
        // A dropped call must leave the list as well, or the driver would never go back to sleep.
        EXPECT_TRUE(Timer::timerComponent()->DelayedActions().empty());
        world().Destroy(parent.gameObject());
    }
}

// With frames 0.25 s apart, delays of 0.4 and 0.5 both fall due at the second frame. They then run
// in the order they were scheduled, not in the order of their due times.
TEST_F(TimerTest, CallsDueTogetherRunInSchedulingOrder) {
    Owner& owner = MakeOwner();
    std::vector<std::string> order;
    Timer::DelayedCall(
        0.5f, [&] { order.push_back("0.5"); }, &owner);
    Timer::DelayedCall(
        0.4f, [&] { order.push_back("0.4"); }, &owner);
    host.Frame();  // real time 0.25: neither is due
    EXPECT_TRUE(order.empty());
    host.Frame();  // real time 0.5: both are
    EXPECT_EQ(order, (std::vector<std::string>{"0.5", "0.4"}));
}

// A zero-delay call added during a pass is due at once but is left for the next pass. Without that
// rule, a callback that reschedules itself would keep the pass going forever.
TEST_F(TimerTest, CallScheduledByACallbackWaitsForALaterPass) {
    Owner& owner = MakeOwner();
    std::vector<long long> outer, inner;
    Timer::AtEndOfFrame(
        [&] {
            outer.push_back(engine::Time::frameCount());
            Timer::AtEndOfFrame(Mark(inner), &owner);
        },
        &owner);
    host.RunFrames(3);
    EXPECT_EQ(outer, std::vector<long long>{1});
    EXPECT_EQ(inner, std::vector<long long>{2});
}

TEST_F(TimerTest, ZeroDelayRunsInThisFrameOnlyIfTheDriverHasNotPassedYet) {
    // Components run in the order they were made: one before the driver, one after it.
    Scheduler& before = world().CreateObject("before").AddComponent<Scheduler>();
    // Asking for the driver here creates it, which fixes its place between the two schedulers.
    TimerComponent* driver = Timer::timerComponent();
    ASSERT_NE(driver, nullptr);
    Scheduler& after = world().CreateObject("after").AddComponent<Scheduler>();
    // A forced call that does nothing: the driver runs it in the next frame, finds nothing left
    // and goes to sleep.
    Timer::AtEndOfFrame([] {}, nullptr, true);
    host.Frame();
    ASSERT_FALSE(driver->enabled());  // asleep: woken up mid-pass by the scheduling below

    std::vector<long long> early, late;
    // Runs before the driver's turn, so the call it makes is handled in the same frame, 2.
    // Checking `early` stops it from scheduling again once the call has run.
    before.onFrame = [&] {
        if (early.empty())
            Timer::AtEndOfFrame(Mark(early), &before);
    };
    // Runs when the driver's turn in frame 2 is over, so the call waits for frame 3.
    after.onFrame = [&] {
        if (late.empty())
            Timer::AtEndOfFrame(Mark(late), &after);
    };
    host.Frame();  // frame 2
    EXPECT_EQ(early, std::vector<long long>{2});
    host.Frame();
    EXPECT_EQ(late, std::vector<long long>{3});
}

TEST_F(TimerTest, DriverSleepsWhileNothingIsPending) {
    Owner& owner = MakeOwner();
    // Due in frames 1 and 2, so the driver must stay awake after the first and sleep only after
    // the second.
    Timer::DelayedCall(
        0.25f, [] {}, &owner);
    Timer::DelayedCall(
        0.5f, [] {}, &owner);
    TimerComponent* driver = Timer::timerComponent();
    EXPECT_TRUE(driver->enabled());
    host.Frame();
    EXPECT_TRUE(driver->enabled());  // one still pending
    host.Frame();
    EXPECT_FALSE(driver->enabled());
    host.Frame();
    EXPECT_FALSE(driver->enabled());

    int ran = 0;
    Timer::AtEndOfFrame([&] { ++ran; }, &owner);
    // Scheduling wakes the driver at once, before any frame has run.
    EXPECT_TRUE(driver->enabled());
    host.Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(driver->enabled());
}

// The exception is logged and does not reach the host. The throwing call is already off the list
// by then, so it is not tried again, and the two behind it keep their order and run in the next
// frame.
TEST_F(TimerTest, ThrowingCallbackEndsThePassAndLeavesTheRestPending) {
    Owner& owner = MakeOwner();
    engine::LogCapture log;
    std::vector<std::string> order;
    Timer::AtEndOfFrame(
        [&] {
            order.push_back("throws");
            throw std::runtime_error("boom");
        },
        &owner);
    Timer::AtEndOfFrame([&] { order.push_back("b"); }, &owner);
    Timer::AtEndOfFrame([&] { order.push_back("c"); }, &owner);
    TimerComponent* driver = Timer::timerComponent();

    host.Frame();
    EXPECT_EQ(order, std::vector<std::string>{"throws"});
    EXPECT_TRUE(log.Contains("boom", engine::LogLevel::Error));
    EXPECT_EQ(driver->DelayedActions().size(), 2u);
    EXPECT_TRUE(driver->enabled());

    host.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"throws", "b", "c"}));
    EXPECT_FALSE(driver->enabled());
}

// The driver that Timer makes itself outlives a level load, so later scheduling goes on using the
// same one.
TEST_F(TimerTest, DriverIsMadeOnceAndSurvivesLevelLoads) {
    TimerComponent* driver = Timer::timerComponent();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->gameObject().name(), "Timer");
    EXPECT_EQ(Timer::timerComponent(), driver);

    Owner* owner = nullptr;
    rt.LoadLevel([&](engine::World& w) { owner = &w.CreateObject("owner").AddComponent<Owner>(); });
    EXPECT_EQ(Timer::timerComponent(), driver);
    EXPECT_EQ(world().FindObjectsOfType<TimerComponent>().size(), 1u);

    // Pending calls die with a destroyed driver; the next scheduling makes a new one.
    int ran = 0;
    Timer::DelayedCall(
        0.5f, [&] { ++ran; }, owner);
    world().Destroy(driver->gameObject());
    host.Frame();
    TimerComponent* next = Timer::timerComponent();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->DelayedActions().empty());
    // Four frames are 1 s, well past the 0.5 s delay, so a count of 0 shows that the call was lost
    // with the old driver and not merely late.
    host.RunFrames(4);
    EXPECT_EQ(ran, 0);
}

TEST_F(TimerTest, ADriverAlreadyInTheWorldIsUsedButNotKeptAcrossLoads) {
    TimerComponent& existing = world().CreateObject("level timer").AddComponent<TimerComponent>();
    EXPECT_EQ(Timer::timerComponent(), &existing);
    rt.LoadLevel([](engine::World&) {});
    TimerComponent* made = Timer::timerComponent();
    ASSERT_NE(made, nullptr);
    // Compares the name and not the address, since the new driver could be given the memory of the
    // old one.
    EXPECT_EQ(made->gameObject().name(), "Timer");
}

// Quitting only prevents making a new driver. Without one, even a forced call is ignored; if one
// already exists, it is still returned and still runs calls.
TEST_F(TimerTest, WhileQuittingNoDriverIsMadeAndSchedulingIsIgnored) {
    Owner& owner = MakeOwner();
    Timer::SetQuitting(true);
    EXPECT_EQ(Timer::timerComponent(), nullptr);
    Timer::DelayedCall(
        0.0f, [] { FAIL(); }, &owner, true);
    host.RunFrames(2);
    // Searches the world directly, because Timer returns null while quitting whether or not a
    // driver was left behind.
    EXPECT_EQ(world().FindObjectOfType<TimerComponent>(), nullptr);

    // A driver that survives still serves.
    Timer::SetQuitting(false);
    TimerComponent* driver = Timer::timerComponent();
    Timer::SetQuitting(true);
    int ran = 0;
    Timer::AtEndOfFrame([&] { ++ran; }, &owner);
    host.Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Timer::timerComponent(), driver);
}

TEST_F(TimerTest, EachRuntimeGetsItsOwnDriver) {
    TimerComponent* first = Timer::timerComponent();
    ASSERT_NE(first, nullptr);
    {
        // A nested runtime does not borrow the outer one's driver.
        engine::Runtime inner(engine::testing::QuietOptions());
        // The lookup follows the runtime that is current. While the inner one lives it gets a
        // driver in its own world, and after the block the outer driver is found again.
        TimerComponent* innerDriver = Timer::timerComponent();
        ASSERT_NE(innerDriver, nullptr);
        EXPECT_NE(innerDriver, first);
        EXPECT_EQ(&innerDriver->gameObject().world(), &inner.world());
    }
    // The inner driver died with its world.
    EXPECT_EQ(Timer::timerComponent(), first);
}

// Uses no fixture, because TimerTest would create a runtime. The calls are forced and need no
// owner, so the lack of a runtime is the only thing that can stop them.
TEST(TimerNotPlaying, IgnoresSchedulingWithoutARuntime) {
    ASSERT_EQ(engine::Runtime::TryCurrent(), nullptr);
    EXPECT_EQ(Timer::timerComponent(), nullptr);
    Timer::DelayedCall(
        0.0f, [] { FAIL(); }, nullptr, true);
    Timer::AtEndOfFrame([] { FAIL(); }, nullptr, true);
    Timer::EditorUpdate();
    // The next runtime starts clean.
    engine::Runtime rt(engine::testing::QuietOptions());
    // A new runtime has no driver until someone asks for one, and the ignored calls above must not
    // have left any behind.
    EXPECT_EQ(rt.world().FindObjectOfType<TimerComponent>(), nullptr);
}

// The first frame counts from before any frame has run until the second one begins, so the answer
// is true twice and then false.
TEST_F(TimerTest, FirstFrameAndWaitInstructions) {
    EXPECT_TRUE(Timer::IsFirstFrame());
    host.Frame();
    EXPECT_TRUE(Timer::IsFirstFrame());
    host.Frame();
    EXPECT_FALSE(Timer::IsFirstFrame());

    EXPECT_EQ(Timer::GetWaitForSecondsInstruction(1.5f).seconds, 1.5f);
    EXPECT_EQ(Timer::GetWaitForSecondsRealtimeInstruction(0.5f).seconds, 0.5f);

    // Game-time wait holds at time scale 0; the real-time one does not.
    engine::Time::SetTimeScale(0.0f);
    Owner& owner = MakeOwner();
    bool game = false, real = false;
    // Captures nothing and takes all it needs as parameters, which a coroutine copies into its own
    // frame. The flag behind `done` must outlive the routine.
    auto wait = [](bool* done, bool realtime) -> engine::Routine {
        if (realtime)
            co_await Timer::GetWaitForSecondsRealtimeInstruction(0.5f);
        else
            co_await Timer::GetWaitForSecondsInstruction(0.5f);
        *done = true;
    };
    owner.StartRoutine(wait(&game, false));
    owner.StartRoutine(wait(&real, true));
    // Twice the 0.5 s wait, so the real-time routine has finished, while the game-time one has
    // seen no time pass.
    host.RunFor(1.0);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
}

}  // namespace
