#pragma once
// The settings menu: music, sound and vibration toggles, reset and skip-tutorial actions.

#include "game/ui/Menu.h"

namespace game {

class SettingMenu : public Menu {
public:
    void OnBack() override;
};

}  // namespace game
