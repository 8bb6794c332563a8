/*
 * Keeps a map of voices that are begun and not yet forgotten, and turns each volume request into a
 * device gain through one cycle: Sounding collects the other voices with their positions, the
 * functions of Headroom work out a plan from them, and the device gets the lower of the volume
 * asked for and that plan. Begin, SetVolume and SetPaused enter this cycle for one voice, while
 * End and a pause run it again for the voices held down. A voice that ended by itself is noticed
 * only when VoicePosition returns nullopt, so planning one voice can erase others from the map.
 */
#include "engine/audio/HeadroomOutput.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

// NaN and infinity become 0 as well as negative volumes, so the comparisons made later on asked,
// target and plan are all between finite numbers.
float Safe(float v) {
    return std::isfinite(v) ? std::max(0.0f, v) : 0.0f;
}

}  // namespace

HeadroomOutput::HeadroomOutput(double slackSeconds, float ceiling)
    : slack_(slackSeconds), ceiling_(ceiling) {}

std::shared_ptr<const PeakEnvelope> HeadroomOutput::EnvelopeOf(
    const std::shared_ptr<AudioClip>& clip) {
    const int32_t id = clip->GetInstanceID();
    if (auto it = envelopes_.find(id); it != envelopes_.end())
        return it->second.envelope;
    // Entries of clips that are gone are swept only on a miss, before a new one goes in. The cache
    // holds clips weakly, so it keeps none alive, and a voice that still uses a swept envelope
    // shares ownership of it.
    std::erase_if(envelopes_, [](const auto& e) { return e.second.clip.expired(); });
    auto envelope = std::make_shared<const PeakEnvelope>(clip->samples, clip->sampleRate, slack_);
    envelopes_.emplace(id, Cached{clip, envelope});
    return envelope;
}

// Erasing invalidates the iterator, so loops over voices_ step past the entry before they pass it
// here.
void HeadroomOutput::Forget(Voices::iterator it) {
    StopVoice(it->first);
    voices_.erase(it);
}

void HeadroomOutput::Prune() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!it->second.paused && !VoicePosition(it->first)) {
            auto done = it++;
            Forget(done);
        } else {
            ++it;
        }
    }
}

// Drops the non-music voice with the lowest order, paused ones included. False means that only
// music is left, or nothing, and no voice was stopped.
bool HeadroomOutput::MakeRoom() {
    auto pick = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (it->second.kind != AudioKind::Music &&
            (pick == voices_.end() || it->second.order < pick->second.order))
            pick = it;
    if (pick == voices_.end())
        return false;
    Forget(pick);
    return true;
}

std::vector<SoundingVoice> HeadroomOutput::Sounding(int except) {
    std::vector<SoundingVoice> out;
    out.reserve(voices_.size());
    for (auto it = voices_.begin(); it != voices_.end();) {
        const Voice& v = it->second;
        if (it->first == except || v.paused) {
            ++it;
            continue;
        }
        const std::optional<double> at = VoicePosition(it->first);
        if (!at) {
            auto done = it++;
            Forget(done);
            continue;
        }
        // The plan is passed rather than the present gain, because a voice may rise to its plan
        // later without anyone else being planned again. One fading in at 0.2 with a plan of 0.5
        // counts as 0.5.
        out.push_back({v.envelope.get(), *at, v.loop, v.plan});
        ++it;
    }
    return out;
}

// The reference to the voice stays valid although Sounding may erase map entries: it skips this
// id, and erasing from a std::map leaves the other elements in place.
void HeadroomOutput::Plan(int id, Voice& voice, double position) {
    const std::vector<SoundingVoice> others = Sounding(id);
    voice.plan =
        AllowedGain(*voice.envelope, position, voice.loop, others, voice.wanted(), ceiling_);
    const float gain = std::min(voice.asked, voice.plan);
    if (gain != voice.gain) {
        voice.gain = gain;
        SetVoiceGain(id, gain);
    }
}

// Collects ids first and looks each one up again, since every Plan may erase voices. Sorting by
// order lets the oldest take the free room first; those after it are planned against its raised
// plan.
void HeadroomOutput::RaiseHeld() {
    std::vector<std::pair<uint64_t, int>> held;
    for (const auto& [id, v] : voices_)
        if (!v.paused && v.plan < v.wanted())
            held.push_back({v.order, id});
    std::sort(held.begin(), held.end());
    for (const auto& [order, id] : held) {
        auto it = voices_.find(id);
        if (it == voices_.end())
            continue;  // ended while another was planned
        const std::optional<double> at = VoicePosition(id);
        if (!at) {
            Forget(it);
            continue;
        }
        Plan(id, it->second, *at);
    }
}

void HeadroomOutput::Begin(const AudioVoice& voice) {
    if (auto it = voices_.find(voice.id); it != voices_.end())
        Forget(it);  // begun again: from the start
    const std::shared_ptr<AudioClip>& clip = voice.clip;
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0)
        return;  // nothing to hear; later calls for this id find no voice
    Prune();
    if (voices_.size() >= kMaxVoices && !MakeRoom())
        return;
    Voice v;
    v.envelope = EnvelopeOf(clip);
    v.kind = voice.kind;
    v.loop = voice.loop;
    v.asked = Safe(voice.volume);
    v.target = Safe(voice.targetVolume);
    const std::vector<SoundingVoice> others = Sounding(voice.id);
    std::shared_ptr<AudioClip> heard = clip;
    if (v.loop) {
        // A loop meets the others at a new place each pass: one gain for all of it.
        v.plan = AllowedGain(*v.envelope, 0.0, true, others, v.wanted(), ceiling_);
    } else {
        // An effect gives way only where it meets the others' loud moments: this voice plays
        // its own copy of the clip with the dips in it.
        v.plan = v.wanted();
        const std::vector<float> curve = PlanGainCurve(*v.envelope, others, v.plan, ceiling_);
        // The curve is empty when the wanted volume is 0, and then the clip plays as it is. It is
        // also left uncopied when the curve never dips below the plan.
        if (!curve.empty() && *std::min_element(curve.begin(), curve.end()) < v.plan) {
            heard = std::make_shared<AudioClip>(
                clip->name(), ApplyGainCurve(clip->samples, curve, v.plan), clip->sampleRate);
            v.shaped = heard;
            // Later plans for other voices must see the dips, so the envelope is taken from the
            // copy. The copy is scaled by curve / plan: with a plan of 0.8 and a curve at 0.4 its
            // samples are halved, and at a gain of 0.8 they sound at 0.4.
            v.envelope =
                std::make_shared<const PeakEnvelope>(heard->samples, heard->sampleRate, slack_);
        }
    }
    v.gain = std::min(v.asked, v.plan);
    // Giving way frees room for sound, never takes it: the plan holds without the one gone.
    if (!StartVoice(voice.id, heard, v.gain, v.loop) &&
        (!MakeRoom() || !StartVoice(voice.id, heard, v.gain, v.loop)))
        return;
    // Reached only once the device has started the voice, so a failed start leaves no entry and
    // later calls for its id do nothing.
    v.order = ++began_;
    voices_[voice.id] = std::move(v);
}

void HeadroomOutput::SetVolume(int id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end())
        return;
    Voice& v = it->second;
    const float asked = Safe(volume);
    if (asked < v.asked)
        v.target = asked;  // fading down: no longer heading for the old target
    v.asked = asked;
    if (v.paused) {
        const float gain = std::min(v.asked, v.plan);  // planned again when it resumes
        if (gain != v.gain) {
            v.gain = gain;
            SetVoiceGain(id, gain);
        }
        return;
    }
    // Only a voice that wants more than its plan needs a new one. Below that the others have
    // already counted it at its plan, so the gain can move freely.
    if (v.wanted() > v.plan) {
        const std::optional<double> at = VoicePosition(id);
        if (!at) {
            Forget(it);
            return;
        }
        Plan(id, v, *at);
        return;
    }
    const float gain = std::min(v.asked, v.plan);
    if (gain != v.gain) {
        v.gain = gain;
        SetVoiceGain(id, gain);
    }
}

void HeadroomOutput::SetPaused(int id, bool paused) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.paused == paused)
        return;
    Voice& v = it->second;
    if (paused) {
        PauseVoice(id, true);
        v.paused = true;
        RaiseHeld();
        return;
    }
    // Back in the sum from where it stopped: planned like a voice that starts there.
    const double at = VoicePosition(id).value_or(0.0);
    // The gain is set while the device still holds the voice paused, so it cannot sound at its old
    // gain against voices that have risen or begun in the meantime.
    v.paused = false;
    Plan(id, v, at);
    PauseVoice(id, false);
}

void HeadroomOutput::End(int id) {
    auto it = voices_.find(id);
    if (it == voices_.end())
        return;
    Forget(it);
    RaiseHeld();
}

std::optional<float> HeadroomOutput::GainOf(int id) const {
    auto it = voices_.find(id);
    if (it == voices_.end())
        return std::nullopt;
    return it->second.gain;
}

}  // namespace engine::audio
