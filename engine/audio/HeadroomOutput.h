#pragma once
// The sound library's output for a device that plays a source per voice (OpenAL): each voice
// plays on its own from the moment it starts, so nothing heard waits for the next frame, and
// a slow frame leaves no gap. What keeps the sum from clipping is the gain: each voice gets,
// when it starts, comes back from a pause or is asked to rise, the highest gain at which the
// known sum of every voice stays under kMixCeiling from then on (engine/audio/Headroom.h). The
// newest voice yields to those already sounding, so the music is never cut into; a voice held
// below what it asked for rises again as others end or pause.
//
// At most kMaxVoices sound at once; a voice beyond that takes the place of one that has
// finished, else of the oldest one that is not music (a burst of coins cuts its own first
// coins short, never the music).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/Headroom.h"
#include "engine/audio/PeakEnvelope.h"
#include "engine/services/SoundLibrary.h"

namespace engine::audio {

class HeadroomOutput : public AudioOutput {
  public:
    static constexpr size_t kMaxVoices = 32;

    // `slackSeconds`: how far off the device's report of where a voice is may be, against
    // where the device really plays it (a mixing period or two).
    explicit HeadroomOutput(double slackSeconds, float ceiling = kMixCeiling);

    void Begin(const AudioVoice& voice) final;
    void SetVolume(int id, float volume) final;
    void SetPaused(int id, bool paused) final;
    void End(int id) final;

    double slackSeconds() const { return slack_; }
    // Voices begun and not ended (paused ones too).
    size_t voiceCount() const { return voices_.size(); }
    // The gain voice `id` plays at, or nullopt when there is no such voice.
    std::optional<float> GainOf(int id) const;

  protected:
    // The device. StartVoice plays `clip` from its start at `gain`, false when the device has
    // no source left for it; VoicePosition is seconds into the clip (within a loop) that the
    // device has played, nullopt once the voice ended by itself.
    virtual bool StartVoice(int id, const std::shared_ptr<AudioClip>& clip, float gain,
                            bool loop) = 0;
    virtual void SetVoiceGain(int id, float gain) = 0;
    virtual void PauseVoice(int id, bool paused) = 0;
    virtual void StopVoice(int id) = 0;
    virtual std::optional<double> VoicePosition(int id) = 0;

  private:
    struct Voice {
        std::shared_ptr<const PeakEnvelope> envelope;
        std::shared_ptr<AudioClip> shaped;  // the voice's own copy of its clip, when it dips
        AudioKind kind = AudioKind::Sound;
        bool loop = false;
        bool paused = false;
        float asked = 0.0f;   // the volume the library set last
        float target = 0.0f;  // where a fade-in is heading; follows a fade down
        float plan = 0.0f;    // the highest gain it may reach before it is planned again
        float gain = 0.0f;    // what the device plays: min(asked, plan)
        uint64_t order = 0;   // when it began: the oldest gives way first
        float wanted() const { return asked > target ? asked : target; }
    };
    using Voices = std::map<int, Voice>;

    std::shared_ptr<const PeakEnvelope> EnvelopeOf(const std::shared_ptr<AudioClip>& clip);
    // Forgets voices the device finished by itself.
    void Prune();
    bool MakeRoom();
    // Every other voice that sounds, where it is now.
    std::vector<SoundingVoice> Sounding(int except);
    // Plans `voice`'s gain at `position` against the others and tells the device.
    void Plan(int id, Voice& voice, double position);
    // Plans again every voice held below what it wants, oldest first.
    void RaiseHeld();
    void Forget(Voices::iterator it);

    double slack_;
    float ceiling_;
    Voices voices_;
    uint64_t began_ = 0;
    struct Cached {
        std::weak_ptr<AudioClip> clip;
        std::shared_ptr<const PeakEnvelope> envelope;
    };
    std::map<int32_t, Cached> envelopes_;  // by the clip's instance id
};

}  // namespace engine::audio
