/*
 * Starts, fades and pauses music and plays effects through the engine's sound library, which is
 * looked up afresh on each call. Music is remembered as an id in musicControl.audio: the plain
 * PlayBackgroundMusic stores it, and the fading overload and StopAllBackgroundMusic turn it back
 * into a handle, so both do nothing while the id is 0. Effects go through the _sfx map, which
 * OnFirstEnable fills and PlayUISoundByAudioClip extends.
 */
#include "game/feedback/GameSoundManager.h"

#include "engine/runtime/Runtime.h"
#include "engine/services/SoundLibrary.h"
#include "game/analytics/StringConstants.h"

namespace game {

namespace {
engine::SoundLibrary& Library() {
    return engine::Runtime::Current().GetService<engine::SoundLibrary>();
}
}  // namespace

void GameSoundManager::OnFirstEnable() {
    for (const auto& entry : sfxControl) {
        // The clip's name is the key, so an entry without a clip cannot be filed.
        if (!entry.audioclip)
            continue;
        _sfx.insert_or_assign(entry.audioclip->name(), entry);
    }
}

engine::Audio* GameSoundManager::MusicAudio() const {
    return musicControl.audio != 0 ? Library().GetAudio(musicControl.audio) : nullptr;
}

void GameSoundManager::PlayBackgroundMusic() {
    if (!musicControl.audioclip || !_musicEnabled)
        return;
    // The new id replaces the kept one, so later fades and stops act on this music and no longer
    // on an earlier one.
    musicControl.audio = Library().PlayMusic(musicControl.audioclip, 1.0f, true, false);
}

void GameSoundManager::PlayBackgroundMusic(float fadeInSeconds) {
    engine::Audio* audio = MusicAudio();
    if (audio == nullptr || !_musicEnabled)
        return;
    audio->fadeInSeconds = fadeInSeconds;
    audio->Play(audio->initialTargetVolume());
}

void GameSoundManager::StopAllBackgroundMusic(float fadeOutSeconds) {
    engine::Audio* audio = MusicAudio();
    if (audio == nullptr)
        return;
    audio->fadeOutSeconds = fadeOutSeconds;
    audio->Stop();
}

void GameSoundManager::PauseMusic() {
    Library().PauseAllMusic();
}
void GameSoundManager::ResumeMusic() {
    Library().ResumeAllMusic();
}
void GameSoundManager::PauseAll() {
    Library().PauseAll();
}

void GameSoundManager::PlayUISoundByAudioClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip)
        return;
    auto it = _sfx.find(clip->name());
    if (it == _sfx.end())
        it = _sfx.emplace(clip->name(), SoundAudioControls{clip, 0}).first;
    // The registered clip is heard, which may be another clip of the same name.
    if (_sfxEnabled && it->second.audioclip)
        Library().PlayUISound(it->second.audioclip);
}

void GameSoundManager::PlaySfxByName(std::string_view name) {
    // The map's transparent std::less<> allows a lookup by string_view without building a
    // std::string.
    auto it = _sfx.find(name);
    if (it == _sfx.end() || !it->second.audioclip || !_sfxEnabled)
        return;
    Library().PlaySound(it->second.audioclip);
}

void GameSoundManager::PlaySfxPlantBuild() {
    PlaySfxByName(StringConstants::AudioSfxPlantBuild);
}
void GameSoundManager::PlaySfxPlantPick() {
    PlaySfxByName(StringConstants::AudioSfxPlantPick);
}

}  // namespace game
