#pragma once
// Switches the full-screen menus (at most one visible) and shows popups on top.
// The menus themselves arrive with the interface; until then the manager keeps the name of
// the menu that would be visible.

#include <string>

#include "engine/core/Component.h"

namespace game {

class MenuManager : public engine::Component {
public:
    void DisplayMainMenu();
    void DisplayShopMenu(bool canPurchase);
    void CloseCurrentMenu();
    // Empty name: no menu shows.
    void SetVisibleMenu(const std::string& menu);
    const std::string& VisibleMenu() const { return visibleMenu_; }
    // Switches the island camera's pan and zoom.
    void CameraHandle(bool enabled) { cameraHandle_ = enabled; }
    bool CameraHandleEnabled() const { return cameraHandle_; }
    void DisplayRewardPopup(int amount);
    void DisplayLevelUpPopup();
    void DisplayMapUnlockPopup();

    int lastRewardShown = 0;

private:
    std::string visibleMenu_;
    bool cameraHandle_ = true;
};

}  // namespace game
