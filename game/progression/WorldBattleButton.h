#pragma once
// The battle button standing on the map: a click on its collider opens the battle confirmation.
// The event system sends it clicks only when no interface element is under the pointer.

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class WorldBattleButton : public engine::Component, public engine::IPointerClickHandler {
  public:
    // Ignored during a battle: the losing side's button still stands on the map then.
    void OnPointerClick(const engine::PointerEventData& eventData) override;
};

}  // namespace game
