#pragma once
// The sound library's device output on OpenAL Soft (and the browser's OpenAL on Web Audio):
// one AL buffer per clip (kept while the clip lives), one AL source per voice, played by
// OpenAL itself from start to end, so a slow frame never starves it. The gains come from
// HeadroomOutput, planned when each voice starts so that the sum of the voices stays under
// kMixCeiling. One output at a time: it owns the process's current AL context.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/HeadroomOutput.h"

namespace engine {

class AlAudioOutput final : public audio::HeadroomOutput {
  public:
    // The output on the default device, or nullptr when no device or context can be opened.
    // Either way `info` gets one line for the log ("AL: ...").
    static std::unique_ptr<AlAudioOutput> Open(std::string& info);
    // The same on OpenAL Soft's loopback device: mono float samples at `sampleRate`, mixed
    // only when Render asks (for tests: what the mixer really makes of the voices). nullptr
    // where the extension is missing (the browser), `info` saying why.
    static std::unique_ptr<AlAudioOutput> OpenLoopback(int sampleRate, std::string& info);

    ~AlAudioOutput() override;
    AlAudioOutput(const AlAudioOutput&) = delete;
    AlAudioOutput& operator=(const AlAudioOutput&) = delete;

    // Silences the whole device while the app is paused, without touching any voice's state.
    void SetDevicePaused(bool paused);

    // The loopback device's next `frames` samples; false on any other device.
    bool Render(float* out, size_t frames);

    // Voices holding a source, and clips holding a buffer.
    size_t sourceCount() const;
    size_t bufferCount() const;

  protected:
    bool StartVoice(int id, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) override;
    void SetVoiceGain(int id, float gain) override;
    void PauseVoice(int id, bool paused) override;
    void StopVoice(int id) override;
    std::optional<double> VoicePosition(int id) override;

  private:
    struct Device;
    AlAudioOutput(std::unique_ptr<Device> device, double slackSeconds);
    static std::unique_ptr<AlAudioOutput> Finish(std::unique_ptr<Device> device,
                                                 const std::string& deviceName, std::string& info);

    std::unique_ptr<Device> device_;
};

}  // namespace engine
