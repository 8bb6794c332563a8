// Clip playback, animator states and particle simulation, stepped by real frames.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/host/HeadlessHost.h"

namespace {

using namespace engine;
using ::testing::ElementsAre;

// Four frames per second: 0.25 s steps add up exactly.
struct AnimTest : ::testing::Test {
    // The host and the test object both need the runtime, so it is declared first.
    Runtime rt{engine::testing::QuietOptions()};
    HeadlessHost host{rt, 4};
    GameObject& go = rt.world().CreateObject("animated");

    void Frames(int n) { host.RunFrames(n); }
};

// At 0.25 s a frame, a 1 s Once clip ends on frame 4 and its time returns to 0. A Loop clip wraps
// there instead, so frame 5 reads 0.25.
TEST_F(AnimTest, OnceClipEndsAtItsLengthAndLoopClipWraps) {
    struct Case {
        WrapMode wrap;
        int frames;
        bool playing;
        float time;
    };
    for (const Case& c :
         {Case{WrapMode::Once, 3, true, 0.75f}, Case{WrapMode::Once, 4, false, 0.0f},
          Case{WrapMode::Once, 6, false, 0.0f}, Case{WrapMode::Loop, 4, true, 0.0f},
          Case{WrapMode::Loop, 5, true, 0.25f}}) {
        auto& anim = go.AddComponent<Animation>();
        std::vector<float> poses;
        // The pose callback holds a reference to the local list, so the component has to be gone
        // before the list leaves scope.
        anim.AddClip({"Pulse", 1.0f, c.wrap, [&](GameObject&, float t) { poses.push_back(t); }});
        ASSERT_TRUE(anim.Play("Pulse"));
        Frames(c.frames);
        SCOPED_TRACE(::testing::Message() << "frames " << c.frames);
        EXPECT_EQ(anim.IsPlaying("Pulse"), c.playing);
        EXPECT_FLOAT_EQ(anim.GetState("Pulse")->time, c.time);
        // One pose a frame while playing; a Once clip's last pose is its full length.
        const size_t expected = c.wrap == WrapMode::Once ? std::min(c.frames, 4) : c.frames;
        // For the Once clip run over 6 frames this is min(6, 4) = 4 poses: nothing is posed after
        // the end. The Loop clip gives one for each of its frames.
        EXPECT_EQ(poses.size(), expected);
        if (c.wrap == WrapMode::Once && !c.playing) {
            EXPECT_FLOAT_EQ(poses.back(), 1.0f);
        }
        // A frame runs after the destroy so that the next case starts on an object without the old
        // component.
        rt.world().Destroy(anim);
        Frames(1);
    }
}

TEST_F(AnimTest, PlayKeepsAPlayingClipRewindRestartsItAndAnotherClipStopsIt) {
    auto& anim = go.AddComponent<Animation>();
    anim.AddClip({"Pulse", 1.0f});
    anim.AddClip({"Shake", 1.0f});
    EXPECT_TRUE(anim.Play());  // the first clip is the default
    Frames(2);
    // Playing the clip that already runs succeeds but leaves its time at 0.5.
    anim.Play("Pulse");
    EXPECT_FLOAT_EQ(anim.GetState("Pulse")->time, 0.5f);
    // The rewind sets the time to 0 while the clip goes on playing, so one more frame gives 0.25
    // and not 0.75.
    anim.Rewind("Pulse");
    anim.Play("Pulse");
    Frames(1);
    EXPECT_FLOAT_EQ(anim.GetState("Pulse")->time, 0.25f);
    // Three Play calls reached this clip: the default start and the two by name. Those that found
    // it already running count too.
    EXPECT_EQ(anim.GetState("Pulse")->playCount, 3);

    // Starting another clip stops the current one and puts its time back to 0.
    anim.Play("Shake");
    EXPECT_FALSE(anim.IsPlaying("Pulse"));
    EXPECT_FLOAT_EQ(anim.GetState("Pulse")->time, 0.0f);
    EXPECT_EQ(anim.playingClip(), "Shake");
    // An unknown name returns false and leaves the running clip alone.
    EXPECT_FALSE(anim.Play("Missing"));
    EXPECT_TRUE(anim.IsPlaying("Shake"));
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimTest, PlayAutomaticallyStartsTheDefaultClipOnEnable) {
    auto& anim = go.AddComponent<Animation>();
    anim.AddClip({"Idle", 1.0f, WrapMode::Loop});
    anim.AddClip({"Bob", 1.0f, WrapMode::Loop});
    anim.defaultClip = "Bob";
    anim.playAutomatically = true;
    // The component was enabled when it was added, before the flag was set. Switching the object
    // off and on gives it a fresh enable that reads the flag.
    go.SetActive(false);
    go.SetActive(true);
    // The named default wins over the first clip added, which would be Idle.
    EXPECT_EQ(anim.playingClip(), "Bob");
}

TEST_F(AnimTest, DisabledAnimatorHoldsAndEnablingStartsTheDefaultState) {
    auto& animator = go.AddComponent<Animator>();
    std::vector<float> poses;
    animator.AddState({"Fall", 1.0f, false, "", [&](GameObject&, float t) { poses.push_back(t); }});
    // Disabled before a frame has run, so no pose can slip in ahead of the check.
    animator.SetEnabled(false);
    Frames(3);
    EXPECT_TRUE(poses.empty());
    EXPECT_FLOAT_EQ(animator.time(), 0.0f);

    animator.SetEnabled(true);
    Frames(6);
    // Four frames reach the end of the state. It does not loop and names no next state, so it
    // keeps applying its final pose on the remaining two.
    EXPECT_THAT(poses, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(animator.currentState(), "Fall");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
    EXPECT_TRUE(animator.finished());
}

TEST_F(AnimTest, AnimatorPlaysByLayeredNameMovesOnToNextAndRebindResets) {
    auto& animator = go.AddComponent<Animator>();
    animator.AddState({"Idle", 1.0f, true});
    animator.AddState({"Upgrade", 0.5f, false, "Idle"});
    // The first state added becomes current without a Play call.
    EXPECT_EQ(animator.currentState(), "Idle");
    Frames(1);

    // The layer prefix is accepted in front of the state's name; the plain name works as well, as
    // used further down.
    ASSERT_TRUE(animator.Play("Base Layer.Upgrade"));
    EXPECT_EQ(animator.currentState(), "Upgrade");
    EXPECT_FLOAT_EQ(animator.time(), 0.0f);
    Frames(1);
    // One frame is 0.25 s of a 0.5 s state, hence half.
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
    Frames(2);  // Upgrade ends in the first frame, Idle runs in the second
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator.time(), 0.25f);
    EXPECT_FALSE(animator.Play("Missing"));
    EXPECT_EQ(animator.currentState(), "Idle");

    animator.Play("Upgrade");
    Frames(1);
    // Upgrade is halfway through here, so the reset shows in both the state and its time.
    animator.Rebind();
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator.time(), 0.0f);
}

// One frame gives the burst of 5 plus 4 x 0.25 = 1, so 6; four frames give 5 + 4 = 9. A looping
// system fires its burst again in frame 5: 9 + 5 + 1 = 15. Without looping the count stays at 9.
TEST_F(AnimTest, BurstsAndRateEmitOverTheCycle) {
    struct Case {
        bool looping;
        int frames;
        size_t count;
        bool emitting;
    };
    // Burst of 5 at time 0 and 4 per second over a 1 s cycle; particles outlive the test.
    for (const Case& c :
         {Case{false, 1, 6, true}, Case{false, 4, 9, false}, Case{false, 8, 9, false},
          Case{true, 4, 9, true}, Case{true, 5, 15, true}}) {
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.looping = c.looping;
        ps.startLifetime = 100.0f;
        ps.rateOverTime = 4.0f;
        ps.bursts = {{0.0f, 5}};
        EXPECT_TRUE(ps.isPlaying());  // playOnAwake
        Frames(c.frames);
        SCOPED_TRACE(::testing::Message() << "looping " << c.looping << " frames " << c.frames);
        EXPECT_EQ(ps.particleCount(), c.count);
        EXPECT_EQ(ps.isEmitting(), c.emitting);
        // Playing outlasts emitting: the particles live for 100 s, so even a system past its cycle
        // still counts as playing.
        EXPECT_TRUE(ps.isPlaying());
        rt.world().Destroy(ps);
        Frames(1);
    }
}

TEST_F(AnimTest, EmittedParticlesMoveOutwardsAndDieAtTheirLifetime) {
    // Set up inside a build, as content does, so that playOnAwake is read at the enable step.
    rt.world().BeginBuild();
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.startLifetime = 0.5f;
    ps.startSpeed = 2.0f;
    ps.maxParticles = 12;
    rt.world().EndBuild();
    ps.Emit(10);
    // The second call has room for 2 of its 10 particles, because the limit is 12. Neither call
    // starts the system playing.
    ps.Emit(10);
    EXPECT_EQ(ps.particleCount(), 12u);
    EXPECT_FALSE(ps.isPlaying());
    Frames(1);
    ASSERT_EQ(ps.particleCount(), 12u);
    for (const Particle& p : ps.particles()) {
        // Speed 2 over 0.25 s is a distance of 0.5 from the origin, whatever the direction.
        EXPECT_NEAR(glm::length(p.position), 0.5f, 1e-5);
        EXPECT_FLOAT_EQ(p.age, 0.25f);
    }
    // The age now reaches the lifetime of 0.5, which is enough to remove a particle.
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 0u);
}

TEST_F(AnimTest, OneShotSystemStopsPlayingWhenItsLastParticleDies) {
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.duration = 0.25f;
    ps.startLifetime = 0.5f;
    ps.bursts = {{0.0f, 5}};
    // Emission ends after one 0.25 s frame. The burst is born during the first frame, so after the
    // second its particles are not yet 0.5 s old; the third frame removes them.
    Frames(2);
    EXPECT_EQ(ps.particleCount(), 5u);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    Frames(1);
    EXPECT_FALSE(ps.IsAlive());

    // Taken from a pool again: playOnAwake replays it; putting it back clears it.
    go.SetActive(false);
    go.SetActive(true);
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 5u);
    go.SetActive(false);
    // The particles go at once on deactivation, with no frame in between.
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
}

}  // namespace
