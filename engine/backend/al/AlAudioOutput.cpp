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

// ALC_SOFT_loopback, declared here: the browser's OpenAL has no AL/alext.h.
constexpr ALCint kFormatChannels = 0x1990;
constexpr ALCint kFormatType = 0x1991;
constexpr ALCint kMono = 0x1500;
constexpr ALCint kFloat = 0x1406;
using LoopbackOpen = ALCdevice* (*)(const ALCchar*);
using LoopbackRender = void (*)(ALCdevice*, ALCvoid*, ALCsizei);

// How far a source's reported position may be from where it really plays against a source
// started now: OpenAL Soft starts it at its next mixing period and reports positions as of
// the last one, so two periods, and a little more. The browser's OpenAL starts sources and
// reports positions on the page's audio clock, to within a render quantum or two.
double SlackOf(ALCdevice* device) {
#ifdef __EMSCRIPTEN__
    (void)device;
    return 0.02;
#else
    ALCint refresh = 0;
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    if (refresh <= 0)
        return 0.05;
    return std::clamp(2.0 / refresh + 0.005, 0.01, 0.25);
#endif
}

}  // namespace

struct AlAudioOutput::Device {
    struct Buffer {
        ALuint name = 0;
        std::weak_ptr<AudioClip> clip;  // the buffer goes once the clip is gone and unused
        int voices = 0;
    };
    struct Source {
        ALuint name = 0;
        int32_t clipId = 0;
        int sampleRate = 1;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LoopbackRender render = nullptr;  // set on a loopback device only
    // By the clip's instance id, which no other clip of the run shares: a new clip at a dead
    // one's address never finds the dead one's samples.
    std::map<int32_t, Buffer> buffers;
    std::map<int, Source> sources;  // by voice id

    ~Device() {
        while (!sources.empty())
            Release(sources.begin());
        for (auto& [id, buffer] : buffers)
            alDeleteBuffers(1, &buffer.name);
        alcMakeContextCurrent(nullptr);
        if (context != nullptr)
            alcDestroyContext(context);
        if (device != nullptr)
            alcCloseDevice(device);
    }

    void Release(std::map<int, Source>::iterator it) {
        ALuint source = it->second.name;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        if (auto b = buffers.find(it->second.clipId); b != buffers.end())
            --b->second.voices;
        sources.erase(it);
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
};

std::unique_ptr<AlAudioOutput> AlAudioOutput::Finish(std::unique_ptr<Device> device,
                                                     const std::string& deviceName,
                                                     std::string& info) {
    if (device->context == nullptr || alcMakeContextCurrent(device->context) == ALC_FALSE) {
        info = "AL: the sound device \"" + deviceName +
               "\" gave no context; the game goes on without sound";
        return nullptr;
    }
    info = "AL: sound on \"" + deviceName + "\"";
    const double slack = SlackOf(device->device);
    return std::unique_ptr<AlAudioOutput>(new AlAudioOutput(std::move(device), slack));
}

std::unique_ptr<AlAudioOutput> AlAudioOutput::Open(std::string& info) {
    auto device = std::make_unique<Device>();
    {
        QuietStderr quiet;
        device->device = alcOpenDevice(nullptr);
    }
    if (device->device == nullptr) {
        info = "AL: no sound device could be opened; the game goes on without sound";
        return nullptr;
    }
    const ALCchar* name = alcGetString(device->device, ALC_DEVICE_SPECIFIER);
    const std::string deviceName = name != nullptr ? name : "?";
    device->context = alcCreateContext(device->device, nullptr);
    return Finish(std::move(device), deviceName, info);
}

std::unique_ptr<AlAudioOutput> AlAudioOutput::OpenLoopback(int sampleRate, std::string& info) {
    auto open =
        reinterpret_cast<LoopbackOpen>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LoopbackRender>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE || open == nullptr ||
        render == nullptr) {
        info = "AL: no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto device = std::make_unique<Device>();
    device->device = open(nullptr);
    if (device->device == nullptr) {
        info = "AL: the loopback device could not be opened";
        return nullptr;
    }
    device->render = render;
    const ALCint attributes[] = {kFormatChannels, kMono, kFormatType, kFloat, ALC_FREQUENCY,
                                 sampleRate,      0};
    device->context = alcCreateContext(device->device, attributes);
    return Finish(std::move(device), "loopback", info);
}

AlAudioOutput::AlAudioOutput(std::unique_ptr<Device> device, double slackSeconds)
    : HeadroomOutput(slackSeconds), device_(std::move(device)) {}

AlAudioOutput::~AlAudioOutput() = default;

bool AlAudioOutput::StartVoice(int id, const std::shared_ptr<AudioClip>& clip, float gain,
                               bool loop) {
    Device& d = *device_;
    if (auto it = d.sources.find(id); it != d.sources.end())
        d.Release(it);
    d.CollectBuffers();
    Device::Buffer* buffer = d.BufferFor(clip);
    if (buffer == nullptr)
        return true;  // nothing to hear: the voice has no source and counts as ended
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return false;  // the device may offer fewer sources than kMaxVoices
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->name));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Mono and unplaced: heard from straight ahead, at full level.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_GAIN, gain);
    alSourcePlay(source);
    ++buffer->voices;
    d.sources[id] = {source, clip->GetInstanceID(), clip->sampleRate};
    return true;
}

void AlAudioOutput::SetVoiceGain(int id, float gain) {
    if (auto it = device_->sources.find(id); it != device_->sources.end())
        alSourcef(it->second.name, AL_GAIN, gain);
}

void AlAudioOutput::PauseVoice(int id, bool paused) {
    auto it = device_->sources.find(id);
    if (it == device_->sources.end())
        return;
    const ALuint source = it->second.name;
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

void AlAudioOutput::StopVoice(int id) {
    if (auto it = device_->sources.find(id); it != device_->sources.end())
        device_->Release(it);
}

std::optional<double> AlAudioOutput::VoicePosition(int id) {
    auto it = device_->sources.find(id);
    if (it == device_->sources.end())
        return std::nullopt;
    // The offset first: the browser's OpenAL brings a source's state up to date as it tells it.
    ALint offset = 0;
    alGetSourcei(it->second.name, AL_SAMPLE_OFFSET, &offset);
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.name, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL)
        return std::nullopt;
    return static_cast<double>(std::max<ALint>(0, offset)) / it->second.sampleRate;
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

bool AlAudioOutput::Render(float* out, size_t frames) {
    if (device_->render == nullptr || frames > static_cast<size_t>(INT_MAX))
        return false;
    device_->render(device_->device, out, static_cast<ALCsizei>(frames));
    return true;
}

size_t AlAudioOutput::sourceCount() const {
    return device_->sources.size();
}

size_t AlAudioOutput::bufferCount() const {
    return device_->buffers.size();
}

}  // namespace engine
