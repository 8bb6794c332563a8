#pragma once
// The balloon offer: a hot-air balloon that floats over the islands; a tap opens the balloon
// popup. Its spots (one visible and one hidden spot per island) are made with the islands.

#include "content/levels/GameLevelContext.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace content {

// On the balloon: a click on its collider opens the balloon popup.
class BalloonOffer : public engine::Component, public engine::IPointerClickHandler {
  public:
    void OnPointerClick(const engine::PointerEventData& eventData) override;
};

// Makes `balloonOffer` (hidden until the ads manager shows it) and hands the ads manager the
// balloon and its spots. Needs the islands built.
void BuildBalloon(GameLevelContext& ctx);

}  // namespace content
