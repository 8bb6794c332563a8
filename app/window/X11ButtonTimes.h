#pragma once
// The X server's own times of the left button's presses and releases, read from Xlib's queue
// just before GLFW takes the events (GLFW gives an event no time), and put on glfwGetTime's
// clock. A click's length is then its own, not the time between the frames that polled it.
// Without an X display (another platform) every time is the moment GLFW reports the event.

#include <cstdint>
#include <deque>

struct GLFWwindow;

namespace app {

class X11ButtonTimes {
  public:
    explicit X11ButtonTimes(GLFWwindow* window);

    // Right before glfwPollEvents: notes the times of the left-button events waiting.
    void Peek();
    // Right after it: what the poll did not take is no longer in step with the callbacks.
    void Forget();
    // In GLFW's left-button callback: that event's time, in order; now when not known.
    double Next();

  private:
    // A server time (milliseconds, wrapping at 2^32) as seconds since the first one seen.
    double Unwrap(uint32_t serverMs);

    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
    std::deque<double> times_;
    // The server's milliseconds, unwrapped from the first seen.
    uint32_t lastServerMs_ = 0;
    int64_t unwrappedMs_ = 0;
    bool seen_ = false;
    // glfwGetTime() − server seconds: the least seen, since an event is never seen before it
    // happens.
    double offset_ = 0.0;
    bool synced_ = false;
};

}  // namespace app
