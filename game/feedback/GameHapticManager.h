#pragma once
// Short vibrations for seven game events, unless vibration is switched off.

#include "engine/core/Component.h"

namespace game {

class GameHapticManager : public engine::Component {
  public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool on) { _enabled = on; }

    void PlantTap();           // selection
    void PlantUpgrade();       // warning
    void PlantLevelUp();       // failure: a new range, so it must feel unlike a plain upgrade
    void PlantPickup();        // rigid impact
    void PlantBuildSuccess();  // success
    void BattleWin();          // success
    void BattleLose();         // failure

  private:
    bool _enabled = true;
};

}  // namespace game
