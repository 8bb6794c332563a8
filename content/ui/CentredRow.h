#pragma once
// Lays the active children of its element out in a row centred on it, `spacing` canvas units
// apart from centre to centre, so a row that shows fewer of its entries stays centred. Runs
// before drawing, after the frame's logic has switched entries on or off.

#include "engine/core/Component.h"

namespace content {

class CentredRow : public engine::Component {
  public:
    float spacing = 100.0f;

    void OnCreate() override { Apply(); }
    void OnLateFrame() override { Apply(); }

  private:
    void Apply();
};

}  // namespace content
