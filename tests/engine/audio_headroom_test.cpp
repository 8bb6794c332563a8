// The mix's headroom: clip outlines, the gains planned from them, and the output that plays a
// device source per voice with those gains (through the in-memory device, RenderedOutput).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/audio/Headroom.h"
#include "engine/audio/PeakEnvelope.h"
#include "engine/audio/RenderedOutput.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/services/SoundLibrary.h"

namespace {

using engine::AudioClip;
using engine::AudioKind;
using engine::AudioVoice;
using engine::audio::AllowedGain;
using engine::audio::ApplyGainCurve;
using engine::audio::kCurveGlideSeconds;
using engine::audio::kMixCeiling;
using engine::audio::PeakEnvelope;
using engine::audio::PlanGainCurve;
using engine::audio::RenderedOutput;
using engine::audio::SoundingVoice;

constexpr int kRate = 22050;

std::vector<float> Sine(float amplitude, double hz, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * i / kRate));
    return s;
}

// Quiet with short loud bursts: the shape of a drum loop, or of an effect's accents.
std::vector<float> Bursts(float quiet, float loud, double seconds, double every, double width,
                          double hz = 330.0) {
    std::vector<float> s = Sine(1.0f, hz, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / kRate, every);
        s[i] *= t < width ? loud : quiet;
    }
    return s;
}

std::vector<float> Noise(std::mt19937& random, float amplitude, double seconds) {
    std::uniform_real_distribution<float> u(-amplitude, amplitude);
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (float& v : s)
        v = u(random);
    return s;
}

std::shared_ptr<AudioClip> ClipOf(std::vector<float> samples, const std::string& name = "c") {
    return std::make_shared<AudioClip>(name, std::move(samples), kRate);
}

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

float TruePeak(const std::vector<float>& s, long long from, long long to, bool loop) {
    const long long n = static_cast<long long>(s.size());
    float peak = 0.0f;
    for (long long i = from; i < to; ++i) {
        long long at = i;
        if (loop)
            at = (i % n + n) % n;
        else if (i < 0 || i >= n)
            continue;
        peak = std::max(peak, std::fabs(s[static_cast<size_t>(at)]));
    }
    return peak;
}

AudioVoice Voice(int id, const std::shared_ptr<AudioClip>& clip, bool loop = false,
                 AudioKind kind = AudioKind::Sound, float volume = 1.0f) {
    return {id, kind, clip, volume, volume, loop};
}

TEST(PeakEnvelope, BoundsEveryStretchWidenedByItsSlackRoundALoopAndSilentPastAnEnd) {
    std::mt19937 random(7);
    std::vector<float> s = Bursts(0.1f, 0.8f, 1.0, 0.25, 0.01);
    s[5000] = std::numeric_limits<float>::quiet_NaN();
    s[5001] = 7.0f;  // played as full scale
    const double slack = 0.03;
    const PeakEnvelope env(s, kRate, slack);
    std::vector<float> played = s;
    played[5000] = 0.0f;
    played[5001] = 1.0f;
    EXPECT_FLOAT_EQ(env.peak(), 1.0f);
    EXPECT_NEAR(env.seconds(), 1.0, 1e-9);
    const long long wide = static_cast<long long>(std::ceil(slack * kRate));
    std::uniform_real_distribution<double> at(-0.3, 1.5), length(0.0, 0.05);
    for (int n = 0; n < 3000; ++n) {
        const double from = at(random), to = from + length(random);
        const long long a = static_cast<long long>(std::floor(from * kRate));
        const long long c = std::max(a + 1, static_cast<long long>(std::ceil(to * kRate)));
        for (bool loop : {false, true}) {
            ASSERT_GE(env.Over(from, to, loop, false), TruePeak(played, a, c, loop))
                << from << " " << to << " loop " << loop;
            ASSERT_GE(env.Over(from, to, loop), TruePeak(played, a - wide, c + wide, loop))
                << from << " " << to << " loop " << loop;
        }
    }
    // A block's own peak and no more, without the slack; silence well past either end.
    EXPECT_LE(env.Over(0.1, 0.11, false, false), 0.1f + 1e-4f);
    EXPECT_GE(env.Over(0.1, 0.11, false), 0.1f);
    EXPECT_LT(env.Over(0.1, 0.11, false), 0.2f);   // the burst at 0.25 is beyond the slack
    EXPECT_GT(env.Over(0.23, 0.24, false), 0.7f);  // ... but not from here
    EXPECT_EQ(env.Over(1.2, 1.3, false), 0.0f);
    EXPECT_EQ(env.Over(-0.3, -0.2, false), 0.0f);
    EXPECT_GT(env.Over(1.0, 1.005, true), 0.7f);  // round the loop to the burst at 0
    EXPECT_FLOAT_EQ(env.Over(0.0, 2.0, true, false), 1.0f);
}

TEST(Headroom, AVoiceIsGivenWhatTheOthersLeaveWhereItSounds) {
    const double slack = 0.02;
    const std::vector<float> music = Bursts(0.2f, 0.6f, 2.0, 1.0, 0.05);
    const PeakEnvelope musicEnv(music, kRate, slack);
    const std::vector<float> effect = Sine(0.5f, 880.0, 0.3);
    const PeakEnvelope effectEnv(effect, kRate, slack);
    struct Case {
        const char* what;
        double musicAt;  // where the music is when the effect starts
        float musicGain;
        float expected;
    };
    const Case cases[] = {
        {"between the bursts: all it asks", 0.3, 1.0f, 1.0f},
        {"onto a burst: what is left over it", 0.99, 1.0f, (0.9f - 0.6f) / 0.5f},
        {"onto a burst of quieter music", 0.99, 0.5f, 1.0f},
        {"a burst comes within the effect", 0.8, 1.0f, (0.9f - 0.6f) / 0.5f},
        {"the burst is past by more than the slack", 0.08, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const SoundingVoice others[] = {{&musicEnv, c.musicAt, true, c.musicGain}};
        EXPECT_NEAR(AllowedGain(effectEnv, 0.0, false, others, 1.0f), c.expected, 2e-3f) << c.what;
    }
    // A loop starting over the effect: the loop may sound only as loud as the effect leaves
    // room for, for as long as the effect lasts.
    const SoundingVoice effectNow[] = {{&effectEnv, 0.0, false, 1.0f}};
    EXPECT_NEAR(AllowedGain(musicEnv, 0.99, true, effectNow, 1.0f), (0.9f - 0.5f) / 0.6f, 2e-3f);
    EXPECT_NEAR(AllowedGain(musicEnv, 0.3, true, effectNow, 1.0f), 1.0f, 2e-3f);
    // Nothing to give: no room, no wish, nothing to play.
    const SoundingVoice full[] = {{&musicEnv, 0.99, true, 2.0f}};
    EXPECT_EQ(AllowedGain(effectEnv, 0.0, false, full, 1.0f), 0.0f);
    EXPECT_EQ(AllowedGain(effectEnv, 0.0, false, {}, 0.0f), 0.0f);
    EXPECT_EQ(AllowedGain(effectEnv, 0.0, false, {}, std::numeric_limits<float>::quiet_NaN()),
              0.0f);
}

TEST(Headroom, ACurveDipsOnlyWhereTheVoiceMeetsALoudMomentAndGlidesThere) {
    const double slack = 0.02;
    const std::vector<float> music = Bursts(0.2f, 0.6f, 2.0, 0.5, 0.04);
    const PeakEnvelope musicEnv(music, kRate, slack);
    const std::vector<float> effect = Sine(0.5f, 880.0, 1.2);
    const PeakEnvelope effectEnv(effect, kRate, slack);
    const SoundingVoice others[] = {{&musicEnv, 0.2, true, 1.0f}};
    const std::vector<float> curve = PlanGainCurve(effectEnv, others, 1.0f);
    ASSERT_EQ(curve.size(), (effect.size() + PeakEnvelope::kBlock - 1) / PeakEnvelope::kBlock);
    const double block = effectEnv.blockSeconds();
    const float glide = static_cast<float>(block / kCurveGlideSeconds) + 1e-5f;
    size_t dipped = 0;
    for (size_t k = 0; k < curve.size(); ++k) {
        const double t = static_cast<double>(k) * block;
        const float allowed = (kMixCeiling - musicEnv.Over(0.2 + t, 0.2 + t + block, true)) /
                              effectEnv.Over(t, t + block, false, false);
        ASSERT_LE(curve[k], std::min(1.0f, allowed) + 1e-5f) << k;
        if (k > 0) {
            ASSERT_LE(std::fabs(curve[k] - curve[k - 1]), glide) << k;
        }
        dipped += curve[k] < 0.999f;
        // Far from every burst (they start each 0.5 s of music time) it is left alone.
        const double musicTime = std::fmod(0.2 + t, 0.5);
        if (musicTime > 0.04 + slack + kCurveGlideSeconds + 2 * block &&
            musicTime < 0.5 - slack - kCurveGlideSeconds - 2 * block) {
            EXPECT_FLOAT_EQ(curve[k], 1.0f) << k;
        }
    }
    EXPECT_GT(dipped, 0u);
    EXPECT_LT(dipped, curve.size() / 2);

    // Applied sample by sample: never above its block's gain, and the mix stays under.
    const std::vector<float> shaped = ApplyGainCurve(effect, curve, 1.0f);
    ASSERT_EQ(shaped.size(), effect.size());
    float mix = 0.0f;
    for (size_t i = 0; i < shaped.size(); ++i) {
        ASSERT_LE(std::fabs(shaped[i]),
                  std::fabs(effect[i]) * curve[i / PeakEnvelope::kBlock] + 1e-6f);
        const size_t m = (static_cast<size_t>(0.2 * kRate) + i) % music.size();
        mix = std::max(mix, std::fabs(shaped[i] + music[m]));
    }
    EXPECT_LE(mix, kMixCeiling);
    // Nothing to meet: no dip.
    const std::vector<float> alone = PlanGainCurve(effectEnv, {}, 1.0f);
    EXPECT_EQ(*std::min_element(alone.begin(), alone.end()), 1.0f);
}

// Random clips piled up 10 ms apart, each planned against the others where the device says
// they are, while the device really starts each up to the slack early or late: the sum of
// what is played never passes the ceiling.
TEST(Headroom, ThePlannedSumStaysUnderTheCeilingWhereverTheVoicesReallyAre) {
    std::mt19937 random(11);
    const double slack = 0.03;
    const long long slackFrames = static_cast<long long>(slack * kRate);
    std::uniform_real_distribution<double> seconds(0.05, 0.8);
    std::uniform_real_distribution<float> level(0.05f, 0.9f);
    std::uniform_int_distribution<long long> off(-slackFrames, slackFrames);
    float loudest = 0.0f;
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<float>> played;
        std::vector<std::unique_ptr<PeakEnvelope>> envelopes;
        std::vector<SoundingVoice> sounding;
        std::vector<long long> startedAt;  // where the device really started each
        const int voices = 2 + round % 12;
        for (int v = 0; v < voices; ++v) {
            const std::vector<float> clip =
                round % 2 ? Noise(random, level(random), seconds(random))
                          : Bursts(level(random) * 0.3f, level(random), seconds(random), 0.1, 0.02,
                                   200.0 + 90.0 * v);
            const long long now = v * static_cast<long long>(0.01 * kRate);
            for (size_t j = 0; j < sounding.size(); ++j)
                sounding[j].position =
                    static_cast<double>(std::max(0LL, now - startedAt[j])) / kRate;
            const PeakEnvelope envelope(clip, kRate, slack);
            played.push_back(ApplyGainCurve(clip, PlanGainCurve(envelope, sounding, 1.0f), 1.0f));
            envelopes.push_back(std::make_unique<PeakEnvelope>(played.back(), kRate, slack));
            sounding.push_back({envelopes.back().get(), 0.0, false, 1.0f});
            startedAt.push_back(now + off(random));
        }
        const long long begin = *std::min_element(startedAt.begin(), startedAt.end());
        std::vector<float> sum;
        for (size_t v = 0; v < played.size(); ++v) {
            const size_t at = static_cast<size_t>(startedAt[v] - begin);
            sum.resize(std::max(sum.size(), at + played[v].size()), 0.0f);
            for (size_t i = 0; i < played[v].size(); ++i)
                sum[at + i] += played[v][i];
        }
        ASSERT_LE(Peak(sum), kMixCeiling) << "round " << round;
        loudest = std::max(loudest, Peak(sum));
    }
    EXPECT_GT(loudest, 0.8f);  // the room was used, not given away
}

// ---- HeadroomOutput through the in-memory device ----

TEST(HeadroomOutput, EffectsGiveWayToTheMusicAndAPileUpNeverPassesTheCeiling) {
    const auto music = ClipOf(Bursts(0.25f, 0.6f, 2.0, 0.5, 0.05), "music");
    const auto effect = ClipOf(Bursts(0.2f, 0.55f, 0.4, 0.1, 0.03, 700.0), "effect");
    for (size_t period : {size_t{0}, size_t{512}}) {
        RenderedOutput out(kRate, period, period == 0 ? 0.0 : 2.0 * period / kRate + 0.005);
        out.Begin(Voice(1, music, true, AudioKind::Music));
        out.Advance(0.33);
        // Everything at once, then more as the first ones ring out.
        for (int id = 2; id < 14; ++id)
            out.Begin(Voice(id, effect));
        out.Advance(0.07);
        for (int id = 14; id < 20; ++id)
            out.Begin(Voice(id, effect));
        out.Advance(1.0);
        EXPECT_LE(Peak(out.heard()), kMixCeiling) << "period " << period;
        EXPECT_GT(Peak(out.heard()), 0.7f) << "period " << period;
        // The music was never touched.
        EXPECT_EQ(out.GainOf(1), 1.0f);
        EXPECT_EQ(out.PlayedFrames(1), out.heard().size());
        EXPECT_EQ(out.Starts(1), 1);
    }
}

TEST(HeadroomOutput, AHeldVoiceRisesAgainOnceTheOthersEnd) {
    const auto effect = ClipOf(std::vector<float>(kRate, 0.6f), "long effect");  // 1 s
    const auto music = ClipOf(std::vector<float>(kRate / 2, 0.5f), "music");
    RenderedOutput out(kRate);
    out.Begin(Voice(2, effect));
    out.Advance(0.1);
    // The music starts (a settings switch) over the effect: held to what the effect leaves.
    out.Begin(Voice(1, music, true, AudioKind::Music));
    EXPECT_NEAR(*out.GainOf(1), (0.9f - 0.6f) / 0.5f, 1e-3f);
    out.Advance(0.2);
    out.End(2);
    EXPECT_EQ(out.GainOf(1), 1.0f);
    out.Advance(0.1);
    // An effect over the music dips instead, to what the music leaves it.
    out.Begin(Voice(3, effect));
    EXPECT_EQ(out.GainOf(1), 1.0f);
    out.Advance(0.2);
    EXPECT_NEAR(out.heard().back(), 0.5f + 0.6f * (0.9f - 0.5f) / 0.6f, 1e-3f);
    // A pause takes the music out of the sum, and a new effect takes the room; coming back,
    // the music is planned like a newcomer: silent until the effects end.
    out.SetPaused(1, true);
    out.Advance(0.1);
    out.Begin(Voice(4, effect));
    out.SetPaused(1, false);
    EXPECT_LT(*out.GainOf(1), 0.01f);
    out.Advance(0.3);
    out.End(3);
    EXPECT_GT(*out.GainOf(1), 0.3f);
    out.End(4);
    EXPECT_EQ(out.GainOf(1), 1.0f);
    out.Advance(0.1);
    EXPECT_LE(Peak(out.heard()), kMixCeiling);
    EXPECT_NEAR(out.heard().back(), 0.5f, 1e-6f);
}

TEST(HeadroomOutput, AFadeInIsPlannedAtItsTargetAndARiseAboveThePlanIsPlannedAgain) {
    const auto loop = ClipOf(std::vector<float>(kRate, 0.5f), "music");
    const auto effect = ClipOf(std::vector<float>(kRate, 0.3f), "effect");
    const auto loud = ClipOf(std::vector<float>(kRate, 0.5f), "loud effect");
    {
        RenderedOutput out(kRate);
        out.Begin({1, AudioKind::Music, loop, 0.0f, 1.0f, true});  // fading in from silence
        out.Begin(Voice(2, effect));
        out.SetVolume(1, 1.0f);  // the effect left room for the whole fade
        EXPECT_EQ(out.GainOf(1), 1.0f);
        out.Advance(0.1);
        EXPECT_NEAR(out.heard().back(), 0.8f, 1e-6f);
        // Fading down leaves the room taken until the voice ends: the device may lag a
        // period behind, and the voice may rise again.
        out.SetVolume(1, 0.2f);
        out.Begin(Voice(3, loud));
        out.SetVolume(1, 1.0f);
        EXPECT_EQ(out.GainOf(1), 1.0f);
        out.Advance(0.1);
        EXPECT_LE(Peak(out.heard()), kMixCeiling);
        EXPECT_NEAR(out.heard().back(), 0.5f + 0.3f + 0.5f * 0.2f, 1e-3f);
    }
    {
        RenderedOutput out(kRate);
        out.Begin(Voice(1, loop, true, AudioKind::Music, 0.4f));
        out.Begin(Voice(2, loud));  // planned against the music at 0.4
        out.SetVolume(1, 1.0f);     // above what it was planned at: only what is left
        EXPECT_NEAR(*out.GainOf(1), (0.9f - 0.5f) / 0.5f, 1e-3f);
        out.Advance(0.1);
        EXPECT_LE(Peak(out.heard()), kMixCeiling);
    }
}

TEST(HeadroomOutput, ANewVoiceBeyondTheLimitReplacesTheOldestEffectNeverTheMusic) {
    RenderedOutput out(kRate);
    const auto quiet = ClipOf(std::vector<float>(kRate, 0.001f));
    out.Begin(Voice(1, quiet, true, AudioKind::Music));
    const int last = static_cast<int>(RenderedOutput::kMaxVoices) + 5;
    for (int id = 2; id <= last; ++id)
        out.Begin(Voice(id, quiet));
    EXPECT_EQ(out.voiceCount(), RenderedOutput::kMaxVoices);
    EXPECT_TRUE(out.GainOf(1).has_value());
    EXPECT_FALSE(out.GainOf(2).has_value());
    EXPECT_TRUE(out.GainOf(last).has_value());
    // A finished voice gives its place first; bad input plays nothing.
    out.Advance(1.1);
    out.Begin(Voice(100, quiet));
    EXPECT_EQ(out.voiceCount(), 2u);
    out.Begin({101, AudioKind::Sound, nullptr, 1.0f, 1.0f, false});
    out.Begin(Voice(102, ClipOf({})));
    EXPECT_FALSE(out.GainOf(101).has_value());
    EXPECT_FALSE(out.GainOf(102).has_value());
    out.SetVolume(101, 1.0f);
    out.SetPaused(101, true);
    out.End(101);
    EXPECT_EQ(out.voiceCount(), 2u);
}

// Plays `perFrame` effects each frame, from the game logic's part of the frame.
class Tapper : public engine::Component {
  public:
    std::shared_ptr<AudioClip> clip;
    int perFrame = 0;
    std::vector<int> played;
    void OnFrame() override {
        auto& library = engine::Runtime::Current().GetService<engine::SoundLibrary>();
        for (int n = 0; n < perFrame; ++n)
            played.push_back(library.PlaySound(clip));
    }
};

// The sound library on the in-memory device at frames of 250 ms and of 1 s: each voice plays
// through on its own between frames, so nothing gaps, no effect is cut short, nothing clips.
TEST(HeadroomOutput, SlowFramesLeaveNoGapAndNoClip) {
    const auto music = ClipOf(Bursts(0.25f, 0.6f, 2.0, 0.5, 0.05), "music");
    const auto effect = ClipOf(Bursts(0.2f, 0.5f, 0.3, 0.1, 0.03, 700.0), "effect");
    for (int fps : {4, 1}) {
        engine::Runtime rt{engine::testing::QuietOptions()};
        engine::HeadlessHost host{rt, fps};
        auto& lib = rt.GetService<engine::SoundLibrary>();
        auto owned = std::make_unique<RenderedOutput>(kRate, 512, 2.0 * 512 / kRate + 0.005);
        RenderedOutput& out = *owned;
        lib.SetOutput(std::move(owned));
        auto& tapper = rt.world().CreateObject("Tapper").AddComponent<Tapper>();
        tapper.clip = effect;
        const int musicId = lib.PlayMusic(music, 1.0f, true, false);
        // Each frame: the game's step (sounds begin), then the frame's time passes.
        tapper.perFrame = 6;
        for (int frame = 0; frame < 3 * fps; ++frame) {
            host.Frame();
            out.Advance(host.frameTime());
        }
        tapper.perFrame = 0;
        host.Frame();
        out.Advance(0.5);
        EXPECT_EQ(out.PlayedFrames(musicId), out.heard().size()) << fps << " fps";
        EXPECT_EQ(out.Starts(musicId), 1) << fps << " fps";
        ASSERT_EQ(tapper.played.size(), static_cast<size_t>(18 * fps));
        for (int id : tapper.played) {
            EXPECT_EQ(out.Starts(id), 1) << fps << " fps, voice " << id;
            EXPECT_EQ(out.PlayedFrames(id), effect->samples.size()) << fps << " fps, voice " << id;
        }
        EXPECT_LE(Peak(out.heard()), kMixCeiling) << fps << " fps";
        EXPECT_GT(Peak(out.heard()), 0.7f) << fps << " fps";
    }
}

}  // namespace
