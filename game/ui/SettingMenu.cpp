#include "game/ui/SettingMenu.h"

#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"

namespace game {

namespace {
void ShowFace(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off,
              bool value) {
    if (engine::GameObject* o = on.get())
        o->SetActive(value);
    if (engine::GameObject* o = off.get())
        o->SetActive(!value);
}

GameState& State() {
    return GameManager::Instance()->GameState();
}
}  // namespace

void SettingMenu::Init() {
    // A start-up that failed before the state was loaded has already said why; nothing to draw.
    if (!GameManager::Instance()->HasGameState())
        return;
    UpdateMusic(false);
    UpdateSound();
    UpdateVibration();
}

void SettingMenu::UpdateMusic(bool changing) {
    const bool m = State().MusicSetting();
    ShowFace(musicOn, musicOff, m);
    if (!changing)
        return;
    GameSoundManager* sound = GameManager::Instance()->GameSoundManager();
    if (m)
        sound->PlayBackgroundMusic();
    else
        sound->StopAllBackgroundMusic(0.5f);
}

void SettingMenu::UpdateSound() {
    ShowFace(soundOn, soundOff, State().SoundSetting());
}

void SettingMenu::UpdateVibration() {
    ShowFace(vibrationOn, vibrationOff, State().VibrationSetting());
}

void SettingMenu::MusicClicked() {
    State().SetMusicSetting(!State().MusicSetting());
    UpdateMusic(true);
}

void SettingMenu::SoundClicked() {
    State().SetSoundSetting(!State().SoundSetting());
    UpdateSound();
}

void SettingMenu::VibrationClicked() {
    State().SetVibrationSetting(!State().VibrationSetting());
    UpdateVibration();
}

void SettingMenu::SkipTutorial() {
    GameManager::Instance()->SkipTutorial();
}

void SettingMenu::Reset() {
    GameManager::Instance()->Reset();
}

void SettingMenu::OnBack() {
    GameManager* hub = GameManager::Instance();
    if (hub->PlantManager()->IsPlantUpgradingSelected())
        hub->MenuManager()->BackToPlantUpgrading();
    else
        hub->MenuManager()->DisplayMainMenu();
}

}  // namespace game
