#pragma once
// The settings menu: music, sound and vibration toggles, reset and skip-tutorial actions.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/Menu.h"
#include "game/ui/PopupMenu.h"

namespace game {

class SettingMenu : public Menu {
  public:
    // The two faces of each toggle; exactly one of a pair is active.
    engine::Ref<engine::GameObject> musicOn;
    engine::Ref<engine::GameObject> musicOff;
    engine::Ref<engine::GameObject> soundOn;
    engine::Ref<engine::GameObject> soundOff;
    engine::Ref<engine::GameObject> vibrationOn;
    engine::Ref<engine::GameObject> vibrationOff;
    // Asks before a reset ("ConfirmReset", "CancelReset").
    engine::Ref<PopupMenu> resetConfirmPopup;
    // Shown only while there is a tutorial left to skip.
    engine::Ref<engine::GameObject> skipTutorialButton;

    // Draws the toggles from the game state, which is loaded by then.
    void Init() override;
    void OnEnable() override;
    // Back to the plant's upgrade screen when it is open behind, else to the map.
    void OnBack() override;

    // Redraws the music toggle; `changing` also starts or fades out the music.
    void UpdateMusic(bool changing);
    void UpdateSound();
    void UpdateVibration();
    // A toggle flips its setting in the game state and passes the new value on to the manager
    // that applies it (the state only stores it).
    void MusicClicked();
    void SoundClicked();
    void VibrationClicked();
    void SkipTutorial();
    // Reset Game: shows the confirmation; only its ConfirmReset resets.
    void AskReset();
    void ConfirmReset();
    // A new game with the settings kept; the world is then rebuilt from it (islands, castles,
    // battle buttons and the tutorial are laid out from the state when the level starts).
    void Reset();
};

}  // namespace game
