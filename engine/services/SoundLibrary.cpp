/*
 * Plays clips as numbered voices, fades their volume, and tells an output what should be heard.
 * The play calls all go through Add, which stores an Audio under a new id and starts it; from then
 * on that Audio reports each start, volume change, pause and end to whichever output the library
 * holds. OnFrame drives time: it first drops the old level's sounds, then advances the voices by
 * unscaled time, then forgets finished effects. Since an Audio reaches the output through its
 * library, SetOutput can swap backends while voices play.
 */
#include "engine/services/SoundLibrary.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {
// Frame steps add up in float; a fade or clip this close to its end counts as done.
constexpr float kTimeSlack = 1e-5f;
}  // namespace

const char* AudioKindName(AudioKind kind) {
    switch (kind) {
        case AudioKind::Music:
            return "music";
        case AudioKind::Sound:
            return "sound";
        case AudioKind::UISound:
            return "ui";
    }
    return "?";
}

// --- NullAudioOutput ---

void NullAudioOutput::Begin(const AudioVoice& voice) {
    if (requests_.size() >= kMaxRequests)
        requests_.pop_front();
    // The request keeps the target volume while playing_ keeps the current one: a start that fades
    // in to 0.8 is recorded as 0.8 but listed as playing at 0.
    requests_.push_back({voice.kind, voice.clip->name(), voice.targetVolume, voice.id,
                         voice.clip->GetInstanceID()});
    playing_[voice.id] = {voice.kind, voice.clip->name(), voice.volume, false};
}

void NullAudioOutput::SetVolume(int id, float volume) {
    if (auto it = playing_.find(id); it != playing_.end())
        it->second.volume = volume;
}

void NullAudioOutput::SetPaused(int id, bool paused) {
    if (auto it = playing_.find(id); it != playing_.end())
        it->second.paused = paused;
}

void NullAudioOutput::End(int id) {
    playing_.erase(id);
}

size_t NullAudioOutput::RequestCount(AudioKind kind) const {
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                             [&](const Request& r) { return r.kind == kind; }));
}

// --- Audio ---

Audio::Audio(SoundLibrary& library, int id, AudioKind kind, std::shared_ptr<AudioClip> clip,
             float volume, bool loop, bool persist)
    : library_(library),
      id_(id),
      kind_(kind),
      clip_(std::move(clip)),
      loop_(loop),
      persist_(persist),
      initialTargetVolume_(volume),
      targetVolume_(volume) {}

// From Stopped this restarts the clip; in the other states the position is kept. Called during a
// fade-out, it turns the voice back to Playing and fades from the volume reached so far, so there
// is no jump.
void Audio::Play(float volume) {
    targetVolume_ = volume;
    const bool wasStopped = state_ == AudioState::Stopped;
    const bool wasPaused = state_ == AudioState::Paused;
    state_ = AudioState::Playing;
    if (wasStopped) {
        position_ = 0.0f;
        volume_ = 0.0f;
        // Without a fade-in, Begin must already carry the full volume; StartFade below then finds
        // nothing to change and sends no extra SetVolume.
        if (fadeInSeconds <= 0.0f)
            volume_ = volume;
        library_.output().Begin({id_, kind_, clip_, volume_, targetVolume_, loop_});
    } else if (wasPaused) {
        library_.output().SetPaused(id_, false);
    }
    StartFade(volume, fadeInSeconds);
}

void Audio::Stop() {
    switch (state_) {
        case AudioState::Stopped:
            return;
        // Advance skips paused voices, so a fade-out begun here would never finish.
        case AudioState::Paused:
            EndNow();
            return;  // silent already
        default:
            break;
    }
    if (fadeOutSeconds <= 0.0f || volume_ <= 0.0f) {
        EndNow();
        return;
    }
    state_ = AudioState::Stopping;
    StartFade(0.0f, fadeOutSeconds);
}

void Audio::Pause() {
    if (!IsPlaying())
        return;
    // A voice paused in the middle of its fade-out must come back as Stopping, or it would reach
    // silence and never end.
    stateBeforePause_ = state_;
    state_ = AudioState::Paused;
    library_.output().SetPaused(id_, true);
}

void Audio::Resume() {
    if (state_ != AudioState::Paused)
        return;
    state_ = stateBeforePause_;
    library_.output().SetPaused(id_, false);
}

void Audio::Advance(float seconds) {
    if (!IsPlaying() || seconds <= 0.0f)
        return;
    if (fading_) {
        fadeElapsed_ += seconds;
        // Fading from 0.2 to 1.0 over 2 seconds, 0.5 seconds in: t is 0.25 and the volume 0.4.
        // Within the slack t is exactly 1, which ends the fade.
        const float t =
            fadeElapsed_ + kTimeSlack >= fadeLength_ ? 1.0f : fadeElapsed_ / fadeLength_;
        SetVolumeNow(fadeFrom_ + (fadeTo_ - fadeFrom_) * t);
        if (t >= 1.0f) {
            fading_ = false;
            if (state_ == AudioState::Stopping) {
                // Returning here keeps a clip that runs out in the same step from ending twice.
                EndNow();
                return;
            }
        }
    }
    position_ += seconds;
    // A clip of 22050 samples at 44100 per second lasts 0.5 seconds and ends at the first step
    // that brings the position there. A clip of length 0 ends at its first step.
    if (!loop_ && position_ + kTimeSlack >= clip_->length())
        EndNow();
}

// Replaces any fade under way and starts from the current volume. fadeLength_ is above 0 whenever
// fading_ is set, which the division in Advance relies on.
void Audio::StartFade(float to, float seconds) {
    if (seconds <= 0.0f) {
        fading_ = false;
        SetVolumeNow(to);
        return;
    }
    fading_ = true;
    fadeFrom_ = volume_;
    fadeTo_ = to;
    fadeLength_ = seconds;
    fadeElapsed_ = 0.0f;
}

void Audio::SetVolumeNow(float volume) {
    if (volume == volume_)
        return;
    volume_ = volume;
    library_.output().SetVolume(id_, volume_);
}

void Audio::EndNow() {
    fading_ = false;
    volume_ = 0.0f;
    state_ = AudioState::Stopped;
    library_.output().End(id_);
}

// --- SoundLibrary ---

SoundLibrary::SoundLibrary() : output_(std::make_unique<NullAudioOutput>()) {
    // Taking the current level as already seen keeps the first sound or frame step from treating
    // it as a fresh load.
    if (Runtime* r = Runtime::TryCurrent()) {
        seenLevel_ = r->activeLevel();
        seenLevelName_ = r->activeLevelName();
    }
}

SoundLibrary::~SoundLibrary() {
    // Voices end before the output goes, so a device backend can release them.
    for (auto& [id, audio] : audios_)
        if (audio->state() != AudioState::Stopped)
            output_->End(id);
}

int SoundLibrary::Add(AudioKind kind, std::shared_ptr<AudioClip> clip, float volume, bool loop,
                      bool persist) {
    if (!clip)
        return 0;
    // A new level's first sounds may start before the library's frame step notices the
    // change; the old level's sounds must go first, not the new ones.
    NoticeLevelLoad();
    const int id = nextId_++;
    auto audio = std::make_unique<Audio>(*this, id, kind, std::move(clip), volume, loop, persist);
    Audio& ref = *audio;
    audios_.emplace(id, std::move(audio));
    // Only sounds begun before this frame's step are marked. One begun after it is first advanced
    // in the next frame, and a mark would wrongly hold it back there.
    if (Runtime* r = Runtime::TryCurrent();
        r && r->inFrame() && steppedFrame_ != Time::frameCount())
        begunThisFrame_.insert(id);
    ref.Play(volume);
    return id;
}

int SoundLibrary::PlayMusic(std::shared_ptr<AudioClip> clip, float volume, bool loop,
                            bool persist) {
    return Add(AudioKind::Music, std::move(clip), volume, loop, persist);
}

int SoundLibrary::PlaySound(std::shared_ptr<AudioClip> clip, float volume, bool loop) {
    return Add(AudioKind::Sound, std::move(clip), volume, loop, false);
}

int SoundLibrary::PlayUISound(std::shared_ptr<AudioClip> clip, float volume) {
    return Add(AudioKind::UISound, std::move(clip), volume, false, false);
}

Audio* SoundLibrary::GetAudio(int id) {
    auto it = audios_.find(id);
    return it == audios_.end() ? nullptr : it->second.get();
}

void SoundLibrary::PauseAllMusic() {
    for (auto& [id, audio] : audios_)
        if (audio->kind() == AudioKind::Music)
            audio->Pause();
}

void SoundLibrary::ResumeAllMusic() {
    for (auto& [id, audio] : audios_)
        if (audio->kind() == AudioKind::Music)
            audio->Resume();
}

void SoundLibrary::PauseAll() {
    for (auto& [id, audio] : audios_)
        audio->Pause();
}

void SoundLibrary::ResumeAll() {
    for (auto& [id, audio] : audios_)
        audio->Resume();
}

void SoundLibrary::OnLevelLoaded() {
    std::erase_if(audios_, [](auto& entry) {
        if (entry.second->persist())
            return false;
        // The entry is erased right after, so no later step could run a fade; with no fade-out,
        // Stop sends End to the output at once.
        entry.second->fadeOutSeconds = 0.0f;
        entry.second->Stop();
        return true;
    });
}

void SoundLibrary::NoticeLevelLoad() {
    if (Runtime* r = Runtime::TryCurrent();
        r && (r->activeLevel() != seenLevel_ || r->activeLevelName() != seenLevelName_)) {
        // Stored before the sounds are dropped, so one load is handled once, whether Add or
        // OnFrame notices it first.
        seenLevel_ = r->activeLevel();
        seenLevelName_ = r->activeLevelName();
        OnLevelLoaded();
    }
}

void SoundLibrary::OnFrame() {
    NoticeLevelLoad();
    const float dt = Time::unscaledDeltaTime();
    steppedFrame_ = Time::frameCount();
    // Without this a slow frame would count its whole length against a sound begun at its
    // end: at 1 frame a second every effect would end the moment it began.
    for (auto& [id, audio] : audios_)
        if (begunThisFrame_.count(id) == 0)
            audio->Advance(dt);
    // The marks hold for one step; from the next frame on these sounds advance normally.
    begunThisFrame_.clear();
    // Finished sounds go; music stays so its handle can play again.
    std::erase_if(audios_, [](auto& entry) {
        return entry.second->kind() != AudioKind::Music &&
               entry.second->state() == AudioState::Stopped;
    });
}

void SoundLibrary::SetOutput(std::unique_ptr<AudioOutput> output) {
    for (auto& [id, audio] : audios_)
        if (audio->state() != AudioState::Stopped)
            output_->End(id);
    // The old output has had End for its live voices by now, as it is destroyed here. A null
    // argument installs the recording output, so output_ is never null.
    output_ = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    // Whatever was playing carries on in the new output.
    for (auto& [id, audio] : audios_) {
        if (audio->state() == AudioState::Stopped)
            continue;
        output_->Begin({id, audio->kind(), audio->clip(), audio->volume(), audio->targetVolume(),
                        audio->loop()});
        // Begin starts a voice unpaused, so a paused one has to be paused again in the new output.
        if (audio->IsPaused())
            output_->SetPaused(id, true);
    }
}

}  // namespace engine
