#pragma once
// The sound library's device output on OpenAL Soft: one AL buffer per clip (kept while the
// clip lives), one AL source per voice. At most kMaxVoices sound at once; a voice beyond that
// takes the place of one that has finished, else of the oldest one that is not music (a burst
// of coins cuts its own first coins short, never the music). One output at a time: it owns
// the process's current AL context.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/services/SoundLibrary.h"

namespace engine {

class AlAudioOutput final : public AudioOutput {
  public:
    static constexpr size_t kMaxVoices = 32;

    // The output on the default device, or nullptr when no device or context can be opened.
    // Either way `info` gets one line for the log ("AL: ...").
    static std::unique_ptr<AlAudioOutput> Open(std::string& info);

    ~AlAudioOutput() override;
    AlAudioOutput(const AlAudioOutput&) = delete;
    AlAudioOutput& operator=(const AlAudioOutput&) = delete;

    void Begin(const AudioVoice& voice) override;
    void SetVolume(int id, float volume) override;
    void SetPaused(int id, bool paused) override;
    void End(int id) override;

    // Silences the whole device while the app is paused, without touching any voice's state.
    void SetDevicePaused(bool paused);

    // Voices holding a source, and clips holding a buffer.
    size_t voiceCount() const;
    size_t bufferCount() const;

  private:
    struct Device;
    explicit AlAudioOutput(std::unique_ptr<Device> device);

    std::unique_ptr<Device> device_;
};

}  // namespace engine
