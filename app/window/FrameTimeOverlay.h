#pragma once
// The F3 overlay: how long frames take on this machine, measured by the app around each whole
// frame (game steps, drawing and the swap), over the last second or so.

#include <array>
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/immediate/ImmediateGui.h"

namespace app {

class FrameTimeOverlay : public engine::Component, public engine::IImmediateGui {
  public:
    static constexpr size_t kWindow = 60;

    bool visible = false;

    void Record(double seconds);
    void OnImmediateGui(engine::ImmediateGui& gui) override;

    // Over the recorded window, in milliseconds; 0 before the first frame.
    double averageMs() const;
    double worstMs() const;

  private:
    std::array<double, kWindow> samples_{};
    size_t count_ = 0;
    size_t next_ = 0;
};

}  // namespace app
