/*
 * Turns the latest device state into one frame's input by comparing it with what the previous
 * frame saw. Fingers matched by id give touch phases and movement, and the held flag gives the
 * button's down and up edges. BeginFrame does all of this and must run once per frame: a second
 * call would turn a fresh press into a plain hold. The static Input functions only read the result
 * from the current runtime's InputSystem.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Zero or negative sizes become 1, so a ratio taken from the size never divides by zero.
void InputSystem::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void InputSystem::BeginFrame() {
    touches_.clear();
    // Fingers lifted since the last frame end this frame.
    for (const auto& last : lastFingers_) {
        bool still = std::any_of(device_.fingers.begin(), device_.fingers.end(),
                                 [&](const auto& f) { return f.fingerId == last.fingerId; });
        // The device no longer lists this finger, so its last known position is reported.
        if (!still)
            touches_.push_back({last.fingerId, last.position, {0, 0}, TouchPhase::Ended});
    }
    for (const auto& f : device_.fingers) {
        auto prev = std::find_if(lastFingers_.begin(), lastFingers_.end(),
                                 [&](const auto& l) { return l.fingerId == f.fingerId; });
        Touch t{f.fingerId, f.position, {0, 0}, TouchPhase::Began};
        if (prev != lastFingers_.end()) {
            t.deltaPosition = f.position - prev->position;
            t.phase =
                t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        touches_.push_back(t);
    }
    // Keep the device's order for fingers still down; ended ones sort after them.
    std::stable_sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) {
        // True sorts first. With fingers 1 and 2 before and 2 and 3 now, the list goes from 1
        // (ended), 2, 3 to 2, 3, 1.
        return (a.phase != TouchPhase::Ended) > (b.phase != TouchPhase::Ended);
    });
    // Must follow both loops, which still compare against the previous frame's fingers.
    lastFingers_ = device_.fingers;

    // On a touch screen the first finger also acts as the primary button.
    bool held = device_.mouseHeld;
    glm::vec2 pos = device_.mousePosition;
    if (touchSupported_ && !touches_.empty()) {
        // An ended touch is first only when no finger is down. Lifting one of two fingers thus
        // keeps the button held, and the position jumps to the remaining finger if the first was
        // lifted.
        held = touches_[0].phase != TouchPhase::Ended && touches_[0].phase != TouchPhase::Canceled;
        pos = touches_[0].position;
    } else if (touchSupported_) {
        held = false;
    }
    // Both edges need the previous frame's mouseHeld_, so it is overwritten only afterwards.
    mouseDown_ = held && !mouseHeld_;
    mouseUp_ = !held && mouseHeld_;
    mouseHeld_ = held;
    mousePos_ = pos;
    scroll_ = device_.scroll;
    // Wheel movement is used up once; otherwise a state the backend does not renew would scroll
    // again every frame.
    device_.scroll = 0.0f;
}

const Touch& InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw EngineError("Input.GetTouch: index out of bounds");
    return touches_[static_cast<size_t>(index)];
}

namespace {
InputSystem& In() {
    return Runtime::Current().GetService<InputSystem>();
}
}  // namespace

bool Input::touchSupported() {
    return In().touchSupported();
}
int Input::touchCount() {
    return In().touchCount();
}
// Returns a copy, which stays valid when the next BeginFrame rebuilds the list.
Touch Input::GetTouch(int index) {
    return In().GetTouch(index);
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && In().GetMouseButtonDown();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && In().GetMouseButton();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && In().GetMouseButtonUp();
}
glm::vec3 Input::mousePosition() {
    return In().mousePosition();
}
float Input::GetAxis(std::string_view name) {
    return name == "Mouse ScrollWheel" ? In().scroll() : 0.0f;
}
glm::vec2 Input::pointerPosition() {
    InputSystem& in = In();
    // Ended touches count too, so in the frame of the last lift this is still the lift point.
    if (in.touchSupported() && in.touchCount() > 0)
        return in.GetTouch(0).position;
    return glm::vec2(in.mousePosition());
}

}  // namespace engine
