#pragma once
// A HeadroomOutput whose device is a mixer in memory: it plays its voices into heard(), sample
// by sample, as far as Advance is told. For tests and measurements: what the planned gains
// sound like, summed exactly. Like a real device it may mix in periods: a change made between
// two period boundaries takes effect at the next one, and the positions it reports are those
// of the last one.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/HeadroomOutput.h"
#include "engine/audio/SoundRecipe.h"

namespace engine::audio {

class RenderedOutput final : public HeadroomOutput {
  public:
    // `periodFrames`: 0 mixes every change at once; `slackSeconds` as for HeadroomOutput (it
    // should cover two periods).
    explicit RenderedOutput(int sampleRate = kDefaultSampleRate, size_t periodFrames = 0,
                            double slackSeconds = 0.0, float ceiling = kMixCeiling);

    int sampleRate() const { return rate_; }
    // Mixes the next `seconds` onto heard(), to the sample nearest the time mixed so far.
    void Advance(double seconds);
    void AdvanceFrames(size_t frames);
    const std::vector<float>& heard() const { return heard_; }

    // Samples voice `id` has played so far (0 for none): a voice played without a gap has
    // played every sample since it started, less its pauses.
    size_t PlayedFrames(int id) const;
    // Times the device started voice `id`, and the sample of heard() it last started at.
    int Starts(int id) const;
    size_t StartedAt(int id) const;
    // Every voice the device started, in the order of their ids, with the clip it last
    // played (a dipping voice's own copy: as long as the clip and named alike).
    const std::map<int, std::shared_ptr<const AudioClip>>& started() const { return clips_; }

  protected:
    bool StartVoice(int id, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) override;
    void SetVoiceGain(int id, float gain) override;
    void PauseVoice(int id, bool paused) override;
    void StopVoice(int id) override;
    std::optional<double> VoicePosition(int id) override;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in the clip's samples
        double step = 1.0;      // clip samples per output sample
        float gain = 0.0f;
        bool loop = false;
        bool paused = false;
        bool ended = false;
        size_t played = 0;
    };
    enum class Change { Start, Gain, Pause, Resume, Stop };
    struct Command {
        Change change;
        int id;
        std::shared_ptr<const AudioClip> clip;
        float gain = 0.0f;
        bool loop = false;
    };

    void Apply(const Command& command);
    void Issue(Command command);
    // Where the device says voice `id` is: at the last period boundary.
    struct Seen {
        double seconds = 0.0;
        bool ended = false;
    };
    void Snapshot();

    int rate_;
    size_t period_;
    std::map<int, Voice> voices_;
    std::vector<Command> pending_;
    std::map<int, Seen> seen_;
    std::map<int, int> starts_;
    std::map<int, std::shared_ptr<const AudioClip>> clips_;
    std::map<int, size_t> startedAt_;
    std::map<int, size_t> played_;
    std::vector<float> heard_;
    double seconds_ = 0.0;  // the time asked for so far
};

}  // namespace engine::audio
