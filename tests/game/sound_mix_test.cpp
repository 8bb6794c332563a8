// The sound mix as heard: the authored clips played through the output the window and
// browser builds use (HeadroomOutput), here on its in-memory device. Every effect must stand
// out over the music wherever in the loop it falls, and no pile-up may pass the ceiling, in
// the game at any frame rate.
//
// GROVE_SOUND_TABLE=1 prints each clip's figures and each pile-up's peak.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "content/audio/SoundContent.h"
#include "engine/audio/Headroom.h"
#include "engine/audio/RenderedOutput.h"
#include "engine/core/Template.h"
#include "engine/services/SoundLibrary.h"
#include "game/feedback/GameSoundManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"

namespace {

using engine::AudioKind;
using engine::audio::kMixCeiling;
using engine::audio::RenderedOutput;
using Clip = std::shared_ptr<engine::AudioClip>;
namespace clips = content::clips;

constexpr int kRate = engine::audio::kDefaultSampleRate;
// The native device's slack (two mixing periods of OpenAL Soft's default 1024 frames at
// 44.1 kHz, and some): the widest the planning has to allow for.
constexpr double kSlack = 0.05;
// How much louder than the music an effect's main part is, as heard over it.
constexpr double kOverMusic = 1.6;

const std::vector<Clip>& Clips() {
    static const std::vector<Clip> all =
        content::LoadSoundClips(std::string(GROVE_CONTENT_DIR) + "/sounds");
    return all;
}

Clip Find(const std::string& name) {
    for (const Clip& c : Clips())
        if (c->name() == name)
            return c;
    ADD_FAILURE() << "no clip " << name;
    return std::make_shared<engine::AudioClip>(name, std::vector<float>{0.0f}, kRate);
}

float Peak(const std::vector<float>& s, size_t from = 0) {
    float peak = 0.0f;
    for (size_t i = from; i < s.size(); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

// Loudness over the clip's main part: the span holding the middle 90% of its energy, so a
// long quiet tail does not water a short effect down.
double MainRms(const std::vector<float>& s) {
    double total = 0.0;
    for (float v : s)
        total += static_cast<double>(v) * v;
    if (total <= 0.0)
        return 0.0;
    double sum = 0.0;
    size_t from = 0, to = s.size();
    bool started = false;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (!started && sum >= 0.05 * total) {
            from = i;
            started = true;
        }
        if (sum >= 0.95 * total) {
            to = i + 1;
            break;
        }
    }
    double part = 0.0;
    for (size_t i = from; i < to; ++i)
        part += static_cast<double>(s[i]) * s[i];
    return std::sqrt(part / static_cast<double>(to - from));
}

// Every effect the game plays, with what the players call it.
struct Effect {
    const char* clip;
    const char* heardAs;
};
const Effect kEffects[] = {
    {clips::kCoin, "coin (taps)"},
    {clips::kButton, "button (purchase, balloon)"},
    {clips::kUpgrade, "upgrade"},
    {clips::kRangeLevelUp, "range level-up"},
    {clips::kLevelUp, "level-up"},
    {clips::kPlantBuild, "plant placed"},
    {clips::kPlantPick, "plant picked up"},
    {clips::kBattle, "battle"},
    {clips::kWin, "win"},
    {clips::kLose, "lose"},
};

bool PrintTable() {
    const char* v = std::getenv("GROVE_SOUND_TABLE");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

engine::AudioVoice Voice(int id, const Clip& clip, AudioKind kind = AudioKind::UISound) {
    return {id, kind, clip, 1.0f, 1.0f, kind == AudioKind::Music};
}

// An effect started `at` seconds into the music: its own part of what is heard, and the
// peak of the whole mix while it sounds.
struct OverMusic {
    std::vector<float> effect;
    float mixPeak = 0.0f;
};
OverMusic PlayOverMusic(const Clip& effect, double at) {
    const Clip music = Find(clips::kMusic);
    RenderedOutput out(kRate, 0, kSlack);
    out.Begin(Voice(1, music, AudioKind::Music));
    out.Advance(at);
    const size_t from = out.heard().size();
    out.Begin(Voice(2, effect));
    out.AdvanceFrames(effect->samples.size());
    OverMusic result;
    result.effect.resize(effect->samples.size());
    const std::vector<float>& m = music->samples;
    for (size_t i = 0; i < result.effect.size(); ++i)
        result.effect[i] = out.heard()[from + i] - m[(from + i) % m.size()];
    result.mixPeak = Peak(out.heard(), from);
    return result;
}

TEST(SoundMix, EveryEffectIsHeardOverTheMusicWhereverItFalls) {
    const std::vector<float>& music = Find(clips::kMusic)->samples;
    const double musicRms = MainRms(music);
    const double loop = static_cast<double>(music.size()) / kRate;
    if (PrintTable())
        std::printf("%-28s %6s %6s %6s | over the music, worst of the loop: %6s %6s %6s\n", "clip",
                    "peak", "rms", "xmusic", "xmusic", "energy", "peak");
    if (PrintTable())
        std::printf("%-28s %6.3f %6.3f\n", "music", Peak(music), musicRms);
    for (const Effect& e : kEffects) {
        const std::vector<float>& own = Find(e.clip)->samples;
        double worst = 1e9, kept = 1.0;
        float mixPeak = 0.0f;
        for (double at = 0.0; at < loop; at += 0.1) {
            const OverMusic heard = PlayOverMusic(Find(e.clip), at);
            const double rms = MainRms(heard.effect);
            EXPECT_GE(rms, kOverMusic * musicRms) << e.heardAs << " at " << at << " s";
            EXPECT_LE(heard.mixPeak, kMixCeiling) << e.heardAs << " at " << at << " s";
            worst = std::min(worst, rms / musicRms);
            double energy = 0.0, ownEnergy = 0.0;
            for (size_t i = 0; i < own.size(); ++i) {
                energy += static_cast<double>(heard.effect[i]) * heard.effect[i];
                ownEnergy += static_cast<double>(own[i]) * own[i];
            }
            kept = std::min(kept, energy / ownEnergy);
            mixPeak = std::max(mixPeak, heard.mixPeak);
        }
        // Alone, nothing is held back: it plays as authored.
        EXPECT_LE(Peak(own), kMixCeiling) << e.heardAs;
        if (PrintTable())
            std::printf("%-28s %6.3f %6.3f %6.2f | %6.2f %5.0f%% %6.3f\n", e.heardAs, Peak(own),
                        MainRms(own), MainRms(own) / musicRms, worst, 100.0 * kept, mixPeak);
    }
}

struct Cue {
    std::string clip;
    double at;  // seconds after the pile-up begins
};

// Level-up, range level-up, upgrades as the held button repeats them, and taps with their
// coins and clicks, `spacing` apart.
std::vector<Cue> Pile(double spacing, int taps) {
    std::vector<Cue> cues = {{clips::kLevelUp, 0.0},      {clips::kUpgrade, 0.0},
                             {clips::kRangeLevelUp, 0.0}, {clips::kPlantBuild, 0.0},
                             {clips::kUpgrade, 0.2},      {clips::kUpgrade, 0.4}};
    for (int i = 0; i < taps; ++i) {
        cues.push_back({clips::kCoin, i * spacing});
        cues.push_back({clips::kButton, i * spacing});
    }
    return cues;
}

// The mix of `cues` begun over the music `musicAt` seconds into it, on a device that mixes
// in periods of 1024 frames (46 ms: coarser than any the game meets) with the slack to match.
std::vector<float> PlayPile(std::vector<Cue> cues, double musicAt, double seconds) {
    std::stable_sort(cues.begin(), cues.end(),
                     [](const Cue& a, const Cue& b) { return a.at < b.at; });
    RenderedOutput out(kRate, 1024, 2.0 * 1024 / kRate + 0.005);
    out.Begin(Voice(1, Find(clips::kMusic), AudioKind::Music));
    out.Advance(musicAt);
    const size_t from = out.heard().size();
    double now = 0.0;
    int id = 2;
    for (const Cue& c : cues) {
        out.Advance(c.at - now);
        now = std::max(now, c.at);
        out.Begin(Voice(id++, Find(c.clip)));
    }
    out.Advance(seconds - now);
    return {out.heard().begin() + static_cast<long>(from), out.heard().end()};
}

// What OpenAL alone would make of the same cues: every voice summed as it is.
float PlainSumPeak(const std::vector<Cue>& cues, double musicAt, double seconds) {
    const std::vector<float>& m = Find(clips::kMusic)->samples;
    std::vector<float> sum(static_cast<size_t>(seconds * kRate));
    const size_t from = static_cast<size_t>(musicAt * kRate);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = m[(from + i) % m.size()];
    for (const Cue& c : cues) {
        const std::vector<float>& s = Find(c.clip)->samples;
        const size_t at = static_cast<size_t>(c.at * kRate);
        for (size_t i = 0; i < s.size() && at + i < sum.size(); ++i)
            sum[at + i] += s[i];
    }
    return Peak(sum);
}

TEST(SoundMix, NoPileUpPassesTheCeiling) {
    struct Case {
        const char* what;
        std::vector<Cue> cues;
        double seconds;
    };
    std::vector<Case> cases = {
        {"taps, upgrades, level-ups and a purchase", Pile(0.07, 12), 2.5},
        {"all of them on one sample", Pile(0.0, 12), 2.0},
        {"a voice for every source at once", Pile(0.0, 16), 2.0},
    };
    // Every effect started so that its own peak lands on the same instant.
    std::vector<Cue> aligned;
    for (const Effect& e : kEffects) {
        const std::vector<float>& s = Find(e.clip)->samples;
        const auto loudest = std::max_element(
            s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        aligned.push_back({e.clip, 1.5 - static_cast<double>(loudest - s.begin()) / kRate});
    }
    cases.push_back({"every effect's peak on one instant", aligned, 4.0});
    const std::vector<float>& music = Find(clips::kMusic)->samples;
    const auto loudest = std::max_element(
        music.begin(), music.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    const double musicPeakAt = static_cast<double>(loudest - music.begin()) / kRate;
    for (const Case& c : cases)
        // From the start of the loop, and with the pile-up's first moment on the music's
        // loudest (the aligned peaks 1.5 s in).
        for (double musicAt : {0.0, musicPeakAt, musicPeakAt - 1.5}) {
            const std::vector<float> mix = PlayPile(c.cues, musicAt, c.seconds);
            EXPECT_LE(Peak(mix), kMixCeiling) << c.what << ", music at " << musicAt << " s";
            EXPECT_GT(Peak(mix), 0.6f) << c.what << ", music at " << musicAt << " s";
            if (PrintTable())
                std::printf("%-44s music at %5.2f s: peak %6.3f (summed as they are %6.3f)\n",
                            c.what, musicAt, Peak(mix), PlainSumPeak(c.cues, musicAt, c.seconds));
        }
}

// The game itself on the in-memory device at frames of 250 ms and of 1 s: the music, then
// everything the upgrade screen can sound at once, again and again (the upgrade and range
// level-up particles, the level-up popup, tap coins and experience orbs, clicks). Each voice
// plays through on its own between frames: the music never gaps, no effect is cut short,
// and the sum stays under the ceiling.
class SoundMixInTheGame : public game::testing::GameTest {};

TEST_F(SoundMixInTheGame, AtFramesOf250MsAnd1sNothingGapsOrClips) {
    for (int fps : {4, 1}) {
        MakeRuntime(fps);
        auto owned = std::make_unique<RenderedOutput>(kRate, 1024, 2.0 * 1024 / kRate + 0.005);
        RenderedOutput& out = *owned;
        runtime->GetService<engine::SoundLibrary>().SetOutput(std::move(owned));
        StartReturningPlayer();
        // A frame's time passes, then the frame runs; what the test does between frames
        // happens at the end of the one before, as the game's own doings would.
        auto frame = [&] {
            out.Advance(host->frameTime());
            Frames(1);
        };
        frame();
        game::MenuManager& menus = *hub().MenuManager();
        game::PlantUpgrading& screen = *menus.plantUpgrading;
        engine::Transform& canvas = screen.mainUICanvas->transform();
        for (int burst = 0; burst < 3 * fps; ++burst) {
            if (burst % fps == 0) {
                menus.DisplayLevelUpPopup();
                screen.levelUpParticle->Instantiate(nullptr).SetActive(true);
            }
            screen.upgradeParticle->Instantiate(nullptr).SetActive(true);
            for (int tap = 0; tap < 2; ++tap) {
                screen.createMoney->Instantiate(&canvas);
                game::testing::ClickBelow(*runtime->world().Find("HeadMenu", true),
                                          "SettingClicked");
            }
            screen.createExp->Instantiate(&canvas);
            frame();
        }
        for (int n = 0; n < 2 * fps; ++n)
            frame();

        const int music = game::GameManager::Instance()->GameSoundManager()->musicControl.audio;
        ASSERT_NE(music, 0) << fps << " fps";
        EXPECT_EQ(out.Starts(music), 1) << fps << " fps";
        size_t effects = 0;
        for (const auto& [id, clip] : out.started()) {
            EXPECT_EQ(out.Starts(id), 1) << fps << " fps, " << clip->name();
            if (id == music) {
                EXPECT_EQ(out.PlayedFrames(id), out.heard().size() - out.StartedAt(id))
                    << fps << " fps";
                continue;
            }
            ++effects;
            EXPECT_EQ(out.PlayedFrames(id), clip->samples.size())
                << fps << " fps, " << clip->name();
        }
        EXPECT_GT(effects, static_cast<size_t>(18 * fps)) << fps << " fps";
        if (PrintTable())
            std::printf("in the game at %d frames a second: %zu effects, peak %6.3f\n", fps,
                        effects, Peak(out.heard()));
        EXPECT_LE(Peak(out.heard()), kMixCeiling) << fps << " fps";
        EXPECT_GT(Peak(out.heard()), 0.6f) << fps << " fps";
    }
}

}  // namespace
