#pragma once
// A small build-progress bar drawn over its object in screen space, with the whole seconds
// still to go beside it ("8 s"). The bar fills over the build time of an authored plant kind
// and is drawn no more once the build is done, so it never reads "0 s".
// With a world width it is sized to that length at the object (its tile), so bars of
// neighbouring tiles never overlap whatever the zoom, and it sits just above the object with
// the seconds centred over it.

#include <string>

#include "engine/core/Component.h"
#include "engine/immediate/ImmediateGui.h"
#include "game/plants/PlantSO.h"
#include "game/util/ShortDuration.h"

namespace game {

class ShowPlantProgress : public engine::Component, public engine::IImmediateGui {
  public:
    // Authored.
    std::string background;       // texture of the empty bar
    std::string fillTexture;      // texture of the filled part
    std::string labelBackground;  // texture behind the seconds of a world-sized bar; none if empty
    PlantProgressSO plantToPlace;
    float width = 90.0f;   // screen pixels
    float height = 10.0f;  // screen pixels
    // World units; above 0 the bar spans this length at the object and keeps the aspect of
    // width x height.
    float worldWidth = 0.0f;

    // The label's text for `seconds` whole seconds to go.
    static std::string SecondsLabel(int seconds) { return ShortDuration(seconds); }

    // The label's least font size in screen pixels: 42 canvas units, 14 CSS px (what figures
    // need) on a phone 360 wide.
    static int MinLabelPixels();

    void OnFirstEnable() override;
    void OnImmediateGui(engine::ImmediateGui& gui) override;

  private:
    static constexpr float kMinLabelCanvasUnits = 42.0f;
    float _startTime = 0.0f;
    float _buildTime = 0.0f;
};

}  // namespace game
