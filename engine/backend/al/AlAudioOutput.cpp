/*
 * Plays clips through OpenAL, with one source per voice, kept under the caller's id. Begin finds
 * or makes the clip's buffer and starts a source on it; SetVolume, SetPaused and End look the
 * voice up by id and do nothing if it is gone. A finished voice keeps its source until End, a new
 * Begin with its id, MakeRoom or the closing of the device releases it. Voices of the same clip
 * share a buffer, which counts them.
 */
#include "engine/backend/al/AlAudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace engine {

namespace {

// The sound drivers under OpenAL print their own complaints to stderr when there is no device;
// the game says it in one line of its own instead.
class QuietStderr {
  public:
    // Works on the descriptor itself, so it silences libraries that write there directly, and
    // every thread of the process, while it lasts. If either call fails, stderr stays as it was.
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0)
            return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

}  // namespace

struct AlAudioOutput::Device {
    struct Buffer {
        ALuint name = 0;
        std::weak_ptr<AudioClip> clip;  // the buffer goes once the clip is gone and unused
        int voices = 0;
    };
    struct Voice {
        ALuint source = 0;
        int32_t clipId = 0;
        AudioKind kind = AudioKind::Sound;
        uint64_t order = 0;  // when it began: the oldest gives way first
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // By the clip's instance id, which no other clip of the run shares: a new clip at a dead
    // one's address never finds the dead one's samples.
    std::map<int32_t, Buffer> buffers;
    std::map<int, Voice> voices;
    uint64_t began = 0;

    // Sources go first, because OpenAL refuses to delete a buffer still attached to one; then the
    // buffers, while the context is current; then the context, and the device last. After a failed
    // Open both maps are empty, so no source or buffer call is made.
    ~Device() {
        while (!voices.empty())
            Release(voices.begin());
        for (auto& [id, buffer] : buffers)
            alDeleteBuffers(1, &buffer.name);
        alcMakeContextCurrent(nullptr);
        if (context != nullptr)
            alcDestroyContext(context);
        if (device != nullptr)
            alcCloseDevice(device);
    }

    void Release(std::map<int, Voice>::iterator it) {
        ALuint source = it->second.source;
        alSourceStop(source);
        // Detaching lets the buffer be deleted later. It stays for now even at 0 voices, ready for
        // the clip's next Begin.
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        if (auto b = buffers.find(it->second.clipId); b != buffers.end())
            --b->second.voices;
        voices.erase(it);
    }

    // Frees one source for a new voice: a finished one first, else the oldest that is not music.
    bool MakeRoom() {
        auto pick = voices.end();
        for (auto it = voices.begin(); it != voices.end(); ++it) {
            ALint state = AL_PLAYING;
            alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
            // A stopped source is taken whatever its kind, music included. With playing music of
            // order 3 and sounds of order 4 and 7, order 4 goes; if all that is left is unfinished
            // music, nothing is picked.
            if (state == AL_STOPPED) {
                pick = it;
                break;
            }
            if (it->second.kind != AudioKind::Music &&
                (pick == voices.end() || it->second.order < pick->second.order))
                pick = it;
        }
        if (pick == voices.end())
            return false;
        Release(pick);
        return true;
    }

    void CollectBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            // The weak pointer lets a clip die while it is still playing; the voice count then
            // holds the buffer until its last voice is released.
            if (it->second.voices == 0 && it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.name);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Converts the samples only when the clip's id has no buffer yet, so later changes to them are
    // not heard. The pointer leads into the map and stays valid while other entries come and go.
    // Returns nullptr if the clip cannot be played.
    Buffer* BufferFor(const std::shared_ptr<AudioClip>& clip) {
        const int32_t id = clip->GetInstanceID();
        if (auto it = buffers.find(id); it != buffers.end())
            return &it->second;
        const std::vector<float>& samples = clip->samples;
        // The byte count must fit ALsizei, an int, hence at most 1073741823 samples.
        if (samples.empty() || samples.size() > INT_MAX / sizeof(int16_t) || clip->sampleRate <= 0)
            return nullptr;
        std::vector<int16_t> pcm(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            const float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
            pcm[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
        }
        // Clears any older error, so the check below speaks for alGenBuffers alone.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        if (alGetError() != AL_NO_ERROR)
            return nullptr;
        alBufferData(name, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &name);
            return nullptr;
        }
        return &buffers.emplace(id, Buffer{name, clip, 0}).first->second;
    }

    bool NewSource(ALuint& source) {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR)
            return true;
        // The device may offer fewer sources than kMaxVoices.
        if (!MakeRoom())
            return false;
        alGenSources(1, &source);
        return alGetError() == AL_NO_ERROR;
    }
};

std::unique_ptr<AlAudioOutput> AlAudioOutput::Open(std::string& info) {
    auto device = std::make_unique<Device>();
    {
        QuietStderr quiet;
        // Null asks for the default device. Stderr is quiet for this call only and is back before
        // anything else runs.
        device->device = alcOpenDevice(nullptr);
    }
    if (device->device == nullptr) {
        info = "AL: no sound device could be opened; the game goes on without sound";
        return nullptr;
    }
    const ALCchar* name = alcGetString(device->device, ALC_DEVICE_SPECIFIER);
    const std::string deviceName = name != nullptr ? name : "?";
    device->context = alcCreateContext(device->device, nullptr);
    // The AL calls on sources and buffers act on the current context. On failure, Device's
    // destructor takes down whatever was opened.
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        info = "AL: the sound device \"" + deviceName +
               "\" gave no context; the game goes on without sound";
        return nullptr;
    }
    info = "AL: sound on \"" + deviceName + "\"";
    return std::unique_ptr<AlAudioOutput>(new AlAudioOutput(std::move(device)));
}

AlAudioOutput::AlAudioOutput(std::unique_ptr<Device> device) : device_(std::move(device)) {}

AlAudioOutput::~AlAudioOutput() = default;

void AlAudioOutput::Begin(const AudioVoice& voice) {
    Device& d = *device_;
    if (auto it = d.voices.find(voice.id); it != d.voices.end())
        d.Release(it);  // begun again: from the start
    if (!voice.clip)
        return;
    // Buffers of dead clips are collected only here, so they linger until the next Begin that
    // brings a clip.
    d.CollectBuffers();
    Device::Buffer* buffer = d.BufferFor(voice.clip);
    if (buffer == nullptr)
        return;  // nothing to hear; later calls for this id find no voice
    if (d.voices.size() >= kMaxVoices && !d.MakeRoom())
        return;
    ALuint source = 0;
    if (!d.NewSource(source))
        return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->name));
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    // Mono and unplaced: heard from straight ahead, at full level.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // OpenAL rejects a negative gain and would keep the old one, so it becomes silence instead.
    alSourcef(source, AL_GAIN, std::max(0.0f, voice.volume));
    alSourcePlay(source);
    // Counted only once the source exists, so the early returns above leave the count equal to the
    // voices in the map. Release takes it back.
    ++buffer->voices;
    d.voices[voice.id] = {source, voice.clip->GetInstanceID(), voice.kind, ++d.began};
}

void AlAudioOutput::SetVolume(int id, float volume) {
    if (auto it = device_->voices.find(id); it != device_->voices.end())
        alSourcef(it->second.source, AL_GAIN, std::max(0.0f, volume));
}

void AlAudioOutput::SetPaused(int id, bool paused) {
    auto it = device_->voices.find(id);
    if (it == device_->voices.end())
        return;
    const ALuint source = it->second.source;
    if (paused) {
        alSourcePause(source);
        return;
    }
    // Only a paused source resumes: playing a finished one would start it over.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED)
        alSourcePlay(source);
}

void AlAudioOutput::End(int id) {
    if (auto it = device_->voices.find(id); it != device_->voices.end())
        device_->Release(it);
}

void AlAudioOutput::SetDevicePaused(bool paused) {
    ALCdevice* device = device_->device;
    // Pausing the device leaves each source's own state alone, so voices paused one by one stay
    // paused after it resumes. Without the extension the call has no effect.
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") != ALC_TRUE)
        return;
    const char* name = paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    // Declared here: the browser's OpenAL has this extension but no AL/alext.h.
    using PauseDevice = void (*)(ALCdevice*);
    auto call = reinterpret_cast<PauseDevice>(alcGetProcAddress(device, name));
    if (call != nullptr)
        call(device);
}

size_t AlAudioOutput::voiceCount() const {
    // Finished voices count too, until something releases them.
    return device_->voices.size();
}

size_t AlAudioOutput::bufferCount() const {
    return device_->buffers.size();
}

}  // namespace engine
