// The generic state machine: handler order, no-op changes and changes asked for from handlers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fsm/StateMachine.h"

namespace {

using engine::StateMachine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class S { Empty, A, B, C };
// Indexed by the integer value of S, so the names must stay in the order of the enumerators.
const char* kNames[] = {"Empty", "A", "B", "C"};

// Journals "<state>.<step>@<state the machine reports>" for every handler; `hook` runs once
// inside the handler named by `hookAt`.
struct FsmTest : ::testing::Test {
    StateMachine<S> fsm;
    std::vector<std::string> journal;
    std::function<void()> hook;
    std::string hookAt;

    // Every state gets all three handlers. They capture `this` and write to the fixture's own
    // journal, so a skipped or extra step shows up as a missing or extra line.
    FsmTest() {
        for (S s : {S::Empty, S::A, S::B, S::C})
            fsm.On(s, Step(s, "enter"), Step(s, "update"), Step(s, "exit"));
        fsm.Initialize(S::Empty);
    }
    std::function<void()> Step(S s, std::string step) {
        return [this, s, step] {
            std::string line = std::string(kNames[static_cast<int>(s)]) + "." + step;
            // The reported state is read while the handler runs, which tells when the switch
            // happens: exit still sees the old state ("A.exit@A") and enter already sees the new
            // one ("B.enter@B").
            journal.push_back(line + "@" + kNames[static_cast<int>(fsm.State())]);
            if (hook && hookAt == line) {
                // The hook is moved out and cleared before the call, so handlers that run because
                // of it cannot start it again. The explicit nullptr is needed because a moved-from
                // std::function has no specified content.
                auto h = std::move(hook);
                hook = nullptr;
                h();
            }
        };
    }
    // Like the tutorial's SwitchState: the change, then an event naming the new state.
    void Switch(S s) {
        fsm.ChangeState(s);
        journal.push_back(std::string("event ") + kNames[static_cast<int>(s)]);
    }
};

TEST_F(FsmTest, ChangeRunsOldExitThenNewEnterBeforeReturning) {
    EXPECT_THAT(journal, IsEmpty());  // Initialize runs nothing
    Switch(S::A);
    fsm.Update();
    Switch(S::B);
    EXPECT_THAT(journal, ElementsAre("Empty.exit@Empty", "A.enter@A", "event A", "A.update@A",
                                     "A.exit@A", "B.enter@B", "event B"));
}

TEST_F(FsmTest, ChangeToTheCurrentStateRunsNothing) {
    fsm.ChangeState(S::A);
    journal.clear();
    EXPECT_TRUE(fsm.ChangeState(S::A));
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(fsm.State(), S::A);
}

TEST_F(FsmTest, ChangesAskedForFromHandlersRunAfterTheChangeUnderWay) {
    struct Case {
        std::string in;  // handler that asks for C
        std::vector<std::string> expected;
    };
    // In the first row C is asked for inside B.enter. B.enter finishes, then B.exit and C.enter
    // run, all before the outer ChangeState returns, so "event B" comes last although the machine
    // is already in C. Asking from A.exit gives the same lines: B is still entered and left on the
    // way.
    for (const Case& c : {
             Case{"B.enter", {"A.exit@A", "B.enter@B", "B.exit@B", "C.enter@C", "event B"}},
             Case{"A.exit", {"A.exit@A", "B.enter@B", "B.exit@B", "C.enter@C", "event B"}},
             Case{"B.update", {"B.update@B", "B.exit@B", "C.enter@C"}},
         }) {
        SCOPED_TRACE(c.in);
        const bool fromUpdate = c.in == "B.update";
        // The cases share one machine. Initialize puts it in the start state without running
        // handlers, whatever state the last case ended in.
        fsm.Initialize(fromUpdate ? S::B : S::A);
        journal.clear();
        hookAt = c.in;
        hook = [&] { fsm.ChangeState(S::C); };
        if (fromUpdate)
            fsm.Update();
        else
            Switch(S::B);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(fsm.State(), S::C);
        EXPECT_FALSE(fsm.changing());
    }
}

TEST_F(FsmTest, QueuedChangeBackToTheNewStateIsANoOp) {
    fsm.Initialize(S::A);
    hookAt = "A.exit";
    hook = [&] { fsm.ChangeState(S::B); };  // B is current by the time it applies
    // The change to B is under way when A.exit asks for B again. When that request is taken up B
    // is already current, so there is no B.exit and no second B.enter.
    fsm.ChangeState(S::B);
    EXPECT_THAT(journal, ElementsAre("A.exit@A", "B.enter@B"));
}

TEST(FsmLimits, StatesOutsideTheCountAreRefusedAndMissingHandlersAreSkipped) {
    StateMachine<S> fsm;
    std::vector<std::string> journal;
    // A count of 3 admits the values 0 to 2, so C, whose value is 3, is refused and the state
    // stays A.
    fsm.SetStateCount(3);
    // Only the enter handler is given, so the later Update and the exit from B add nothing to the
    // journal.
    fsm.On(S::B, [&] { journal.push_back("B.enter"); });
    fsm.Initialize(S::A);
    EXPECT_FALSE(fsm.ChangeState(S::C));
    EXPECT_EQ(fsm.State(), S::A);
    EXPECT_TRUE(fsm.ChangeState(S::B));
    fsm.Update();
    EXPECT_TRUE(fsm.ChangeState(S::A));
    EXPECT_THAT(journal, ElementsAre("B.enter"));
    EXPECT_EQ(fsm.State(), S::A);
}

TEST(FsmLimits, ThrowingExitLeavesTheOldStateAndTheMachineUsable) {
    StateMachine<S> fsm;
    fsm.On(S::A, {}, {}, [] { throw std::runtime_error("exit failed"); });
    fsm.Initialize(S::A);
    // The exception reaches the caller before the switch, so the state is still A, and changing()
    // must have been reset on the way out.
    EXPECT_THROW(fsm.ChangeState(S::B), std::runtime_error);
    EXPECT_EQ(fsm.State(), S::A);
    EXPECT_FALSE(fsm.changing());
    // Registering A again replaces the throwing exit handler; otherwise the next change would
    // throw as well.
    fsm.On(S::A, {});
    EXPECT_TRUE(fsm.ChangeState(S::B));
    EXPECT_EQ(fsm.State(), S::B);
}

}  // namespace
