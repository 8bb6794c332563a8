#pragma once
// The screen the game draws to, in pixels; the host sets its size. Screen points have their
// origin at the bottom left.

namespace engine {

class Screen {
  public:
    static int width();
    static int height();
    static float dpi();
    // Hosts only.
    static void SetSize(int width, int height);
};

}  // namespace engine
