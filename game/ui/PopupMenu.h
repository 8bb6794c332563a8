#pragma once
// Base of every popup: shown on top of the visible menu; it switches camera handling off while
// open and restores it on close.

#include "game/ui/Menu.h"

namespace game {

class PopupMenu : public Menu {
public:
    void OnEnable() override;
    // Closes the popup, except in the tutorial's balloon step, which only the balloon ends.
    virtual void Close();
    virtual void UpdateValue(int) {}

private:
    bool _camerahandleEnabled = true;
};

}  // namespace game
