#pragma once
// Background music and sound effects through the sound library, obeying the music and
// effects settings. Setting a flag starts or stops nothing by itself. Effects are found by
// the name of their clip.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/AudioClip.h"

namespace engine {
class Audio;
}

namespace game {

class GameSoundManager : public engine::Component {
  public:
    struct SoundAudioControls {
        std::shared_ptr<engine::AudioClip> audioclip;
        int audio = 0;  // id in the sound library once started; 0: none
    };

    bool MusicEnabled() const { return _musicEnabled; }
    void SetMusicEnabled(bool on) { _musicEnabled = on; }
    bool SfxEnabled() const { return _sfxEnabled; }
    void SetSfxEnabled(bool on) { _sfxEnabled = on; }

    // Authored.
    SoundAudioControls musicControl;
    std::vector<SoundAudioControls> sfxControl;
    // Effects by clip name: sfxControl at first enable, then every new interface sound.
    std::map<std::string, SoundAudioControls, std::less<>> _sfx;

    // Registers sfxControl in order; a later entry of the same name replaces an earlier one.
    void OnFirstEnable() override;

    // Starts a new looping music at volume 1 (when a clip is set and music is on).
    void PlayBackgroundMusic();
    // Plays the kept music again at its first volume, fading in (when music is on).
    void PlayBackgroundMusic(float fadeInSeconds);
    // Fades the kept music out and stops it, whatever the music setting.
    void StopAllBackgroundMusic(float fadeOutSeconds);
    void PauseMusic();
    void ResumeMusic();
    void PauseAll();

    // An interface sound. A clip name seen for the first time is registered (also with
    // effects off); a known name plays the clip registered under it.
    void PlayUISoundByAudioClip(const std::shared_ptr<engine::AudioClip>& clip);
    void PlaySfxByName(std::string_view name);
    void PlaySfxPlantBuild();
    void PlaySfxPlantPick();

    // The music's handle in the sound library, or nullptr.
    engine::Audio* MusicAudio() const;

  private:
    bool _musicEnabled = true;
    bool _sfxEnabled = true;
};

}  // namespace game
