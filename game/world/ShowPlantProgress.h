#pragma once
// A small build-progress bar drawn over its object in screen space, with the whole seconds
// still to go beside it. The bar fills over the build time of an authored plant kind.

#include <string>

#include "engine/core/Component.h"
#include "engine/immediate/ImmediateGui.h"
#include "game/plants/PlantSO.h"

namespace game {

class ShowPlantProgress : public engine::Component, public engine::IImmediateGui {
  public:
    // Authored.
    std::string background;   // texture of the empty bar
    std::string fillTexture;  // texture of the filled part
    PlantProgressSO plantToPlace;
    float width = 90.0f;   // screen pixels
    float height = 10.0f;  // screen pixels

    void OnFirstEnable() override;
    void OnImmediateGui(engine::ImmediateGui& gui) override;

  private:
    float startTime = 0.0f;
    float buildTime = 0.0f;
};

}  // namespace game
