#pragma once
// The sound library: music with fades, sounds and interface sounds, each playing sound reached
// by an id. Fades run on real time, so they go on while the game is slowed or stopped.
//
// What is heard goes through an AudioOutput. The default one, NullAudioOutput, plays nothing
// and records every request, so tests and the headless driver can see what was asked; the
// window build installs a device backend with SetOutput.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/runtime/Service.h"
#include "engine/services/AudioClip.h"

namespace engine {

enum class AudioKind { Music, Sound, UISound };
const char* AudioKindName(AudioKind kind);

// One voice as the output sees it.
struct AudioVoice {
    int id = 0;
    AudioKind kind = AudioKind::Sound;
    std::shared_ptr<AudioClip> clip;  // never null
    float volume = 0.0f;              // current
    float targetVolume = 0.0f;        // where a fade-in is heading
    bool loop = false;
};

// Device side. Calls come from the main thread, in the order things happen.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // The voice starts from the beginning of its clip (also when it played before).
    virtual void Begin(const AudioVoice& voice) = 0;
    virtual void SetVolume(int id, float volume) = 0;
    virtual void SetPaused(int id, bool paused) = 0;
    // The voice is silent and done (stopped, or a non-looping clip ran out).
    virtual void End(int id) = 0;
};

// Plays nothing; remembers what was asked and what would be playing now.
class NullAudioOutput : public AudioOutput {
  public:
    struct Request {
        AudioKind kind;
        std::string clip;  // clip name
        float volume;      // the volume asked for (a fade-in's target)
        int id;
        int32_t clipId;  // instance id of the clip, to tell same-named clips apart
    };
    struct Playing {
        AudioKind kind;
        std::string clip;
        float volume;
        bool paused;
    };

    void Begin(const AudioVoice& voice) override;
    void SetVolume(int id, float volume) override;
    void SetPaused(int id, bool paused) override;
    void End(int id) override;

    // Every Begin, oldest first (the oldest are dropped past kMaxRequests, for long runs).
    const std::deque<Request>& requests() const { return requests_; }
    size_t RequestCount(AudioKind kind) const;
    void ClearRequests() { requests_.clear(); }
    // Voices begun and not ended, by id.
    const std::map<int, Playing>& playing() const { return playing_; }

    static constexpr size_t kMaxRequests = 100000;

  private:
    std::deque<Request> requests_;
    std::map<int, Playing> playing_;
};

class SoundLibrary;

enum class AudioState { Playing, Paused, Stopping, Stopped };

// A sound in the library. Handles of music stay valid for the life of the library (across
// stops, so a stopped music can be played again); sounds and interface sounds are forgotten
// once they end, and non-persistent ones when a new level is loaded.
class Audio {
  public:
    Audio(SoundLibrary& library, int id, AudioKind kind, std::shared_ptr<AudioClip> clip,
          float volume, bool loop, bool persist);

    int id() const { return id_; }
    AudioKind kind() const { return kind_; }
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    bool loop() const { return loop_; }
    bool persist() const { return persist_; }

    // Seconds of real time from the current volume to the target (Play) or to silence (Stop);
    // 0 changes at once.
    float fadeInSeconds = 0.0f;
    float fadeOutSeconds = 0.0f;

    // The volume it was first asked to play at.
    float initialTargetVolume() const { return initialTargetVolume_; }
    float volume() const { return volume_; }
    float targetVolume() const { return targetVolume_; }
    AudioState state() const { return state_; }
    bool IsPlaying() const {
        return state_ == AudioState::Playing || state_ == AudioState::Stopping;
    }
    bool IsPaused() const { return state_ == AudioState::Paused; }

    // Plays (again, from the start if stopped) fading from the current volume to `volume`.
    void Play(float volume);
    // Fades to silence over fadeOutSeconds from the current volume, then stops.
    void Stop();
    void Pause();
    void Resume();

    // Advances fades and the play position by `seconds`; the library calls it each frame.
    void Advance(float seconds);

  private:
    void StartFade(float to, float seconds);
    void SetVolumeNow(float volume);
    void EndNow();

    SoundLibrary& library_;
    int id_;
    AudioKind kind_;
    std::shared_ptr<AudioClip> clip_;
    bool loop_;
    bool persist_;
    float initialTargetVolume_;
    float volume_ = 0.0f;
    float targetVolume_;
    AudioState state_ = AudioState::Stopped;
    AudioState stateBeforePause_ = AudioState::Playing;
    float position_ = 0.0f;  // seconds into the clip
    float fadeFrom_ = 0.0f;
    float fadeTo_ = 0.0f;
    float fadeLength_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    bool fading_ = false;
};

class SoundLibrary : public Service {
  public:
    SoundLibrary();
    ~SoundLibrary() override;

    // Each returns the new sound's id, or 0 (no sound) for a missing clip.
    int PlayMusic(std::shared_ptr<AudioClip> clip, float volume, bool loop, bool persist);
    int PlaySound(std::shared_ptr<AudioClip> clip, float volume = 1.0f, bool loop = false);
    int PlayUISound(std::shared_ptr<AudioClip> clip, float volume = 1.0f);

    // The sound with that id, or nullptr when there is none (any more).
    Audio* GetAudio(int id);

    void PauseAllMusic();
    void ResumeAllMusic();
    void PauseAll();
    void ResumeAll();

    // Stops and forgets every sound not kept across loads. Noticed by itself when the runtime
    // loads a level by build index; a host loading levels otherwise calls it.
    void OnLevelLoaded();

    void OnFrame() override;

    AudioOutput& output() { return *output_; }
    void SetOutput(std::unique_ptr<AudioOutput> output);
    // The recording output, or nullptr when a device backend is installed.
    NullAudioOutput* recorder() { return dynamic_cast<NullAudioOutput*>(output_.get()); }

    size_t audioCount() const { return audios_.size(); }

  private:
    int Add(AudioKind kind, std::shared_ptr<AudioClip> clip, float volume, bool loop, bool persist);
    void NoticeLevelLoad();

    std::unique_ptr<AudioOutput> output_;
    std::map<int, std::unique_ptr<Audio>> audios_;
    int nextId_ = 1;  // 0 stands for "no sound"
    int seenLevel_ = -1;
    std::string seenLevelName_;
    // Sounds begun by this frame's game logic, before the library's own step: the frame's
    // time passed before they began, so that step leaves them where they are.
    std::set<int> begunThisFrame_;
    long long steppedFrame_ = -1;  // the frame whose step last ran
};

}  // namespace engine
