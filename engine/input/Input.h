#pragma once
// Touches, the primary mouse button, the pointer and the scroll wheel, as of the current
// frame. A backend (headless script, window, browser) describes what the device does with
// SetDeviceState, or queues each change as it happens with QueueDeviceState; once per frame,
// before the physics steps, the system turns that into this frame's touches and button edges.
//
// A press's length is measured on the input clock between the device's own times of the press
// and its release, never from frame times: a slow frame between them changes nothing.

#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/runtime/Service.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// What the device does right now.
struct DeviceState {
    struct Finger {
        int fingerId = 0;
        glm::vec2 position{0.0f};
    };
    std::vector<Finger> fingers;  // fingers on a touch screen
    bool mouseHeld = false;       // primary button
    glm::vec2 mousePosition{0.0f};
    float scroll = 0.0f;  // wheel movement since the last frame
    // When the device came to this state, in seconds on the input clock. Below 0: not known,
    // taken as the start of the frame that reads it.
    double time = -1.0;
};

class InputSystem : public Service {
  public:
    // Backends: the device state to use from the next frame on (anything queued is dropped).
    void SetDeviceState(const DeviceState& state);
    // Backends that see events: one change of the device, in the order they happen. Each frame
    // takes the oldest change; a change that only moves the pointers merges into the one
    // before it, so a press and its release between two frames still make a press frame and a
    // release frame, with their own times.
    void QueueDeviceState(DeviceState state);
    // Wheel movement for the next frame, added to any other.
    void AddScroll(float amount) { device_.scroll += amount; }
    // The newest state given: the last one queued, else the current one.
    const DeviceState& deviceState() const;
    // The clock the device's times are read on; by default the runtime's real time.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Called by the runtime once per frame, with its real time.
    void BeginFrame(double realtime = 0.0);

    bool touchSupported() const { return touchSupported_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const;
    bool GetMouseButtonDown() const { return mouseDown_; }
    bool GetMouseButton() const { return mouseHeld_; }
    bool GetMouseButtonUp() const { return mouseUp_; }
    glm::vec3 mousePosition() const { return {mousePos_, 0.0f}; }
    float scroll() const { return scroll_; }

    // The input clock at the start of this frame.
    double now() const { return now_; }
    // When the device came to this frame's state: a press's or a release's own time, else now.
    double stateTime() const { return stateTime_; }
    // When the primary pointer's latest press began.
    double pressTime() const { return pressTime_; }
    // How long the primary pointer's latest press lasted: from its press to its release, or
    // to now while it is still held. 0 before the first press.
    double PressDuration() const;

  private:
    void TakeQueued();

    DeviceState device_;
    std::deque<DeviceState> queued_;
    std::function<double()> clock_;
    std::vector<Touch> touches_;
    std::vector<DeviceState::Finger> lastFingers_;
    bool touchSupported_ = false;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    glm::vec2 mousePos_{0.0f};
    float scroll_ = 0.0f;
    int width_ = 1080;
    int height_ = 1920;
    double now_ = 0.0;
    double stateTime_ = 0.0;
    double pressTime_ = 0.0;
    double releaseTime_ = 0.0;
    bool pressed_ = false;  // a press has been seen
};

// Facade over the current runtime's input.
class Input {
  public:
    static bool touchSupported();
    static int touchCount();
    static Touch GetTouch(int index);
    // Button 0 only: the primary button (on a touch screen, the first finger).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();
    // "Mouse ScrollWheel"; every other axis reads 0.
    static float GetAxis(std::string_view name);
    // The first touch on a touch screen, else the mouse.
    static glm::vec2 pointerPosition();
    // The primary pointer's press, on the input clock (see InputSystem).
    static double PressDuration();
    // When the device came to this frame's state, on the input clock.
    static double stateTime();
    // The input clock at the start of this frame.
    static double now();
};

}  // namespace engine
