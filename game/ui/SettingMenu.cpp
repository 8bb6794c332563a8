#include "game/ui/SettingMenu.h"

#include "engine/runtime/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/SaveManager.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"
#include "game/util/Timer.h"
#include "game/util/TimerComponent.h"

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

void SettingMenu::OnEnable() {
    GameManager* hub = GameManager::Instance();
    if (engine::GameObject* skip = skipTutorialButton.get(); skip && hub && hub->HasGameState())
        skip->SetActive(!State().TutorialViewed);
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

// Each toggle stores the new setting, then hands it to the manager that applies it.
void SettingMenu::MusicClicked() {
    const bool on = !State().MusicSetting();
    State().SetMusicSetting(on);
    GameManager::Instance()->GameSoundManager()->SetMusicEnabled(on);
    UpdateMusic(true);
}

void SettingMenu::SoundClicked() {
    const bool on = !State().SoundSetting();
    State().SetSoundSetting(on);
    GameManager::Instance()->GameSoundManager()->SetSfxEnabled(on);
    UpdateSound();
}

void SettingMenu::VibrationClicked() {
    const bool on = !State().VibrationSetting();
    State().SetVibrationSetting(on);
    GameManager::Instance()->GameHapticManager()->SetEnabled(on);
    UpdateVibration();
}

void SettingMenu::SkipTutorial() {
    GameManager::Instance()->SkipTutorial();
    if (engine::GameObject* skip = skipTutorialButton.get())
        skip->SetActive(false);
}

void SettingMenu::AskReset() {
    if (PopupMenu* popup = resetConfirmPopup.get())
        popup->gameObject().SetActive(true);
    else
        Reset();
}

void SettingMenu::ConfirmReset() {
    if (PopupMenu* popup = resetConfirmPopup.get())
        popup->Close();
    Reset();
}

void SettingMenu::Reset() {
    GameManager* hub = GameManager::Instance();
    hub->Reset();
    // The level reads the state back from the save when it starts again, so the reset game is
    // written first; should that fail, the reset stays in place without the rebuild.
    if (!hub->SaveManager()->SaveGame())
        return;
    // Calls pending for the old level's objects must not reach the new one.
    if (TimerComponent* timer = Timer::timerComponent())
        timer->DropPending();
    engine::Runtime::Current().ReloadActiveLevel();
}

void SettingMenu::OnBack() {
    GameManager* hub = GameManager::Instance();
    if (hub->PlantManager()->IsPlantUpgradingSelected())
        hub->MenuManager()->BackToPlantUpgrading();
    else
        hub->MenuManager()->DisplayMainMenu();
}

}  // namespace game
