// The window and browser builds' sound output on OpenAL Soft's loopback device: what the
// mixer itself makes of the game's voices, rendered here in the audio thread's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/audio/SoundContent.h"
#include "engine/audio/Headroom.h"
#include "engine/audio/RenderedOutput.h"
#include "engine/backend/al/AlAudioOutput.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/SoundLibrary.h"

namespace {

using engine::AlAudioOutput;
using engine::AudioClip;
using engine::audio::kMixCeiling;
using engine::audio::RenderedOutput;
using Clip = std::shared_ptr<AudioClip>;
namespace clips = content::clips;

constexpr int kRate = 22050;     // the clips' own: the mixer copies them unchanged
constexpr size_t kPeriod = 256;  // what the audio thread asks for at a time

engine::RuntimeOptions Quiet() {
    engine::RuntimeOptions o;
    o.logToStderr = false;
    o.logToFile = false;
    return o;
}

Clip Find(const std::string& name) {
    static const std::vector<Clip> all =
        content::LoadSoundClips(std::string(GROVE_CONTENT_DIR) + "/sounds");
    for (const Clip& c : all)
        if (c->name() == name)
            return c;
    ADD_FAILURE() << "no clip " << name;
    return std::make_shared<AudioClip>(name, std::vector<float>{0.0f}, kRate);
}

// Every call to both outputs: the device and its model in memory.
class Both : public engine::AudioOutput {
  public:
    Both(std::unique_ptr<AlAudioOutput> al, std::unique_ptr<RenderedOutput> model)
        : al_(std::move(al)), model_(std::move(model)) {}
    void Begin(const engine::AudioVoice& v) override {
        al_->Begin(v);
        model_->Begin(v);
    }
    void SetVolume(int id, float volume) override {
        al_->SetVolume(id, volume);
        model_->SetVolume(id, volume);
    }
    void SetPaused(int id, bool paused) override {
        al_->SetPaused(id, paused);
        model_->SetPaused(id, paused);
    }
    void End(int id) override {
        al_->End(id);
        model_->End(id);
    }
    AlAudioOutput& al() { return *al_; }
    RenderedOutput& model() { return *model_; }

  private:
    std::unique_ptr<AlAudioOutput> al_;
    std::unique_ptr<RenderedOutput> model_;
};

// The game's worst moment, begun from the game logic's part of one frame: a level-up with
// a range level-up, upgrades, and a burst of taps with their coins and clicks.
class PileUp : public engine::Component {
  public:
    bool now = false;
    void OnFrame() override {
        if (!now)
            return;
        now = false;
        auto& lib = engine::Runtime::Current().GetService<engine::SoundLibrary>();
        for (const char* name : {clips::kLevelUp, clips::kRangeLevelUp, clips::kUpgrade,
                                 clips::kUpgrade, clips::kPlantBuild})
            lib.PlayUISound(Find(name));
        for (int tap = 0; tap < 10; ++tap) {
            lib.PlayUISound(Find(clips::kCoin));
            lib.PlayUISound(Find(clips::kButton));
        }
    }
};

float Peak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Root mean square of each `window` samples.
std::vector<double> Loudness(const std::vector<float>& s, size_t window) {
    std::vector<double> out;
    for (size_t at = 0; at + window <= s.size(); at += window) {
        double sum = 0.0;
        for (size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        out.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    return out;
}

// The music, then the pile-up twice, one frame apart, at frames of 250 ms and of 1 s; the
// device mixes at the clips' own rate (copied unchanged) and at a sound card's 48 kHz
// (resampled, by OpenAL Soft's default linear resampler, which never passes the samples).
TEST(AlAudioOutput, AtFramesOf250MsAnd1sTheMixerPlaysEveryVoiceThroughUnderTheCeiling) {
    for (int rate : {kRate, 48000})
        for (int fps : {4, 1}) {
            const std::string what = std::to_string(rate) + " Hz, " + std::to_string(fps) + " fps";
            std::string info;
            std::unique_ptr<AlAudioOutput> al = AlAudioOutput::OpenLoopback(rate, info);
            if (!al)
                GTEST_SKIP() << info;
            engine::Runtime rt(Quiet());
            engine::HeadlessHost host(rt, fps);
            // The model plans with the device's slack and, like the loopback device, plays a
            // change from the next render on and reports positions as of the last: it plans
            // the same gains.
            const double slack = al->slackSeconds();
            auto both = std::make_unique<Both>(std::move(al),
                                               std::make_unique<RenderedOutput>(kRate, 0, slack));
            Both& out = *both;
            auto& lib = rt.GetService<engine::SoundLibrary>();
            lib.SetOutput(std::move(both));
            auto& pileUp = rt.world().CreateObject("PileUp").AddComponent<PileUp>();
            lib.PlayMusic(Find(clips::kMusic), 1.0f, true, false);

            // The audio thread's part: the frame's time, a period at a time.
            std::vector<float> heard;
            auto play = [&](double seconds) {
                const size_t frames = static_cast<size_t>(std::llround(seconds * rate));
                for (size_t done = 0; done < frames; done += kPeriod) {
                    const size_t n = std::min(kPeriod, frames - done);
                    heard.resize(heard.size() + n);
                    ASSERT_TRUE(out.al().Render(heard.data() + heard.size() - n, n));
                }
                out.model().Advance(seconds);
            };
            for (int frame = 0; frame < 4 * fps; ++frame) {
                pileUp.now = frame == fps || frame == fps + 1;
                host.Frame();
                play(host.frameTime());
            }
            const std::vector<float>& model = out.model().heard();
            EXPECT_LE(Peak(heard), kMixCeiling) << what;
            EXPECT_GT(Peak(heard), 0.7f) << what;
            EXPECT_GT(out.al().bufferCount(), 0u) << what;
            // What the model plays, which never waits for a frame: no gap, nothing cut
            // short. At the clips' rate sample for sample (the device plays 16-bit samples),
            // else 20 ms by 20 ms.
            if (rate == kRate) {
                ASSERT_EQ(heard.size(), model.size()) << what;
                float worst = 0.0f;
                for (size_t i = 0; i < heard.size(); ++i)
                    worst = std::max(worst, std::fabs(heard[i] - model[i]));
                EXPECT_LT(worst, 1e-3f) << what;
                continue;
            }
            // Resampled, each voice at its own fraction of a sample: tones meet in other
            // phases, so 20 ms by 20 ms the loudness only follows the model's; a gap would
            // be a stretch far quieter than it.
            const std::vector<double> device = Loudness(heard, static_cast<size_t>(rate / 50));
            const std::vector<double> expected = Loudness(model, kRate / 50);
            ASSERT_EQ(device.size(), expected.size()) << what;
            for (size_t w = 0; w < device.size(); ++w) {
                if (expected[w] > 0.02) {
                    ASSERT_GT(device[w], 0.7 * expected[w]) << what << ", at " << w * 0.02 << " s";
                }
            }
        }
}

}  // namespace
