/*
 * Mixes voices sample by sample into a growing buffer whose length doubles as the device clock.
 * The voice overrides turn each request into a command for Issue, which applies it at once when
 * there is no period and otherwise queues it. AdvanceFrames drains the queue at period boundaries,
 * then sums the running voices. Snapshot copies their positions into the view VoicePosition
 * answers from, so between boundaries callers see the last boundary's state.
 */
#include "engine/audio/RenderedOutput.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

RenderedOutput::RenderedOutput(int sampleRate, size_t periodFrames, double slackSeconds,
                               float ceiling)
    : HeadroomOutput(slackSeconds, ceiling),
      rate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      period_(periodFrames) {}

void RenderedOutput::Issue(Command command) {
    if (period_ == 0) {
        Apply(command);
        Snapshot();
        return;
    }
    // Seen at once by the game's own questions, played from the next period.
    if (command.change == Change::Start)
        seen_[command.id] = {0.0, false};
    else if (command.change == Change::Stop)
        seen_.erase(command.id);
    // Queue order is kept, so a stop followed by a start of the same id plays out in that order.
    pending_.push_back(std::move(command));
}

void RenderedOutput::Apply(const Command& c) {
    switch (c.change) {
        case Change::Start: {
            Voice v;
            v.clip = c.clip;
            // A 44100 Hz clip on a 22050 Hz output steps 2.0 clip samples per output sample.
            v.step = static_cast<double>(c.clip->sampleRate) / rate_;
            v.gain = c.gain;
            v.loop = c.loop;
            voices_[c.id] = v;
            ++starts_[c.id];
            clips_[c.id] = c.clip;
            // The buffer's size is the index of the next sample mixed, hence the first one this
            // voice can sound in.
            startedAt_[c.id] = heard_.size();
            break;
        }
        case Change::Gain:
            if (auto it = voices_.find(c.id); it != voices_.end())
                it->second.gain = c.gain;
            break;
        case Change::Pause:
        case Change::Resume:
            if (auto it = voices_.find(c.id); it != voices_.end())
                it->second.paused = c.change == Change::Pause;
            break;
        case Change::Stop:
            if (auto it = voices_.find(c.id); it != voices_.end()) {
                // Banked before the erase, so PlayedFrames still counts a voice that has stopped.
                played_[c.id] += it->second.played;
                voices_.erase(it);
            }
            break;
    }
}

void RenderedOutput::Snapshot() {
    for (const auto& [id, v] : voices_)
        seen_[id] = {v.position / v.clip->sampleRate, v.ended};
    // A stop already played leaves nothing to see.
    std::erase_if(seen_, [this](const auto& s) {
        if (voices_.count(s.first) != 0)
            return false;
        for (const Command& c : pending_)
            if (c.id == s.first && c.change == Change::Start)
                return false;
        return true;
    });
}

void RenderedOutput::Advance(double seconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0.0))
        return;
    // Rounded as a whole, so that many short steps add up to their sum.
    seconds_ += seconds;
    // At 22050 Hz, ten steps of 0.0001 s come to 22.05 samples and mix 22; rounding each 2.205
    // alone would give 20.
    const auto until = static_cast<size_t>(std::llround(seconds_ * rate_));
    if (until > heard_.size())
        AdvanceFrames(until - heard_.size());
}

void RenderedOutput::AdvanceFrames(size_t frames) {
    // Keeps the clock level with frames asked for directly, or a later Advance would mix too few.
    // The max preserves the fraction Advance rounded off.
    seconds_ = std::max(seconds_, static_cast<double>(heard_.size() + frames) / rate_);
    for (size_t n = 0; n < frames; ++n) {
        // With a period of 512, a change made after 600 samples waits for sample 1024; sample 0 is
        // a boundary too.
        if (period_ != 0 && heard_.size() % period_ == 0) {
            for (const Command& c : pending_)
                Apply(c);
            pending_.clear();
            Snapshot();
        }
        float sum = 0.0f;
        for (auto& [id, v] : voices_) {
            if (v.paused || v.ended)
                continue;
            const std::vector<float>& s = v.clip->samples;
            const double length = static_cast<double>(s.size());
            if (v.position >= length) {
                if (!v.loop) {
                    v.ended = true;
                    continue;
                }
                // Keeps the overshoot: position 100.5 in a 100-sample loop becomes 0.5.
                v.position = std::fmod(v.position, length);
            }
            const size_t at = static_cast<size_t>(v.position);
            float x = s[at];
            if (const double frac = v.position - static_cast<double>(at); frac > 0.0) {
                // The last sample blends towards the first in a loop, towards silence otherwise.
                const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
                x += static_cast<float>(frac) * (next - x);
            }
            sum += x * v.gain;
            v.position += v.step;
            ++v.played;
            // Marked now rather than on the next sample, so a snapshot taken in between already
            // reports the end.
            if (!v.loop && v.position >= length)
                v.ended = true;
        }
        // Pushed even when nothing plays, since silence must move the clock as well.
        heard_.push_back(sum);
    }
    if (period_ == 0)
        Snapshot();
}

bool RenderedOutput::StartVoice(int id, const std::shared_ptr<AudioClip>& clip, float gain,
                                bool loop) {
    Issue({Change::Start, id, clip, gain, loop});
    return true;
}

void RenderedOutput::SetVoiceGain(int id, float gain) {
    Issue({Change::Gain, id, nullptr, gain});
}

void RenderedOutput::PauseVoice(int id, bool paused) {
    Issue({paused ? Change::Pause : Change::Resume, id, nullptr});
}

void RenderedOutput::StopVoice(int id) {
    Issue({Change::Stop, id, nullptr});
}

std::optional<double> RenderedOutput::VoicePosition(int id) {
    auto it = seen_.find(id);
    if (it == seen_.end() || it->second.ended)
        return std::nullopt;
    return it->second.seconds;
}

size_t RenderedOutput::PlayedFrames(int id) const {
    size_t n = 0;
    if (auto it = played_.find(id); it != played_.end())
        n += it->second;
    if (auto it = voices_.find(id); it != voices_.end())
        n += it->second.played;
    return n;
}

size_t RenderedOutput::StartedAt(int id) const {
    auto it = startedAt_.find(id);
    return it == startedAt_.end() ? 0 : it->second;
}

int RenderedOutput::Starts(int id) const {
    auto it = starts_.find(id);
    return it == starts_.end() ? 0 : it->second;
}

}  // namespace engine::audio
