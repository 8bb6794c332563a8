#pragma once
// Touches, the primary mouse button, the pointer and the scroll wheel, as of the current
// frame. A backend (headless script, window, browser) describes what the device does now with
// SetDeviceState; once per frame, before the physics steps, the system turns that into this
// frame's touches and button edges.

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
};

class InputSystem : public Service {
  public:
    // Backends: the device state to use from the next frame on.
    void SetDeviceState(const DeviceState& state) { device_ = state; }
    const DeviceState& deviceState() const { return device_; }
    void SetTouchSupported(bool supported) { touchSupported_ = supported; }
    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Called by the runtime once per frame.
    void BeginFrame();

    bool touchSupported() const { return touchSupported_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const;
    bool GetMouseButtonDown() const { return mouseDown_; }
    bool GetMouseButton() const { return mouseHeld_; }
    bool GetMouseButtonUp() const { return mouseUp_; }
    glm::vec3 mousePosition() const { return {mousePos_, 0.0f}; }
    float scroll() const { return scroll_; }

  private:
    DeviceState device_;
    std::vector<Touch> touches_;
    std::vector<DeviceState::Finger> lastFingers_;
    bool touchSupported_ = false;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    glm::vec2 mousePos_{0.0f};
    float scroll_ = 0.0f;
    int width_ = 1080;
    int height_ = 1920;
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
};

}  // namespace engine
