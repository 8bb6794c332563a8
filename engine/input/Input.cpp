/*
 * Turns what the device reports into one frame's touches, primary button edges, pointer position
 * and wheel movement. Backends replace or queue device states between frames; BeginFrame takes at
 * most one queued state, compares it with the fingers and button remembered from the frame before,
 * and stores the results that the getters return until the next call. The static Input functions
 * at the end forward to the InputSystem of the current runtime.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Both sizes are kept at 1 or more, so dividing by them is defined.
void InputSystem::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

namespace {
constexpr size_t kMaxQueued = 8;  // beyond this the oldest changes are dropped

// Compares ids pairwise in order and ignores positions; the same fingers listed in another order
// count as a change.
bool SameFingers(const std::vector<DeviceState::Finger>& a,
                 const std::vector<DeviceState::Finger>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.fingerId == y.fingerId; });
}
}  // namespace

void InputSystem::SetDeviceState(const DeviceState& state) {
    queued_.clear();
    device_ = state;
}

const DeviceState& InputSystem::deviceState() const {
    return queued_.empty() ? device_ : queued_.back();
}

void InputSystem::QueueDeviceState(DeviceState state) {
    state.scroll = 0.0f;  // the wheel comes by AddScroll, so a copied state cannot add it twice
    DeviceState& last = queued_.empty() ? device_ : queued_.back();
    // Compared with the newest state, queued or current, since that is the one this change
    // follows.
    const bool onlyMoved =
        SameFingers(last.fingers, state.fingers) && last.mouseHeld == state.mouseHeld;
    if (!onlyMoved) {
        queued_.push_back(std::move(state));
        while (queued_.size() > kMaxQueued)
            queued_.pop_front();
        return;
    }
    // A move keeps the time of the press or release it follows.
    const double time = last.time;
    const float scroll = last.scroll;
    last = std::move(state);
    // A press queued with time 2.0 and then a move with time 2.3 leave one state at the new
    // position, still with time 2.0.
    last.time = time;
    last.scroll = scroll;
}

void InputSystem::TakeQueued() {
    if (queued_.empty())
        return;
    // AddScroll collects in device_, which the queued state is about to overwrite, so the sum is
    // carried across.
    const float scroll = device_.scroll;
    device_ = std::move(queued_.front());
    queued_.pop_front();
    device_.scroll += scroll;
}

double InputSystem::PressDuration() const {
    if (!pressed_)
        return 0.0;
    // Pressed at 2.0 and released at 2.3, this gives 0.3 however late it is asked; the clamp keeps
    // the result from going negative.
    return std::max(0.0, (mouseHeld_ ? now_ : releaseTime_) - pressTime_);
}

void InputSystem::BeginFrame(double realtime) {
    now_ = clock_ ? clock_() : realtime;
    TakeQueued();
    // A device time ahead of the clock is cut to now, so no press starts in the future.
    stateTime_ = device_.time < 0.0 ? now_ : std::min(device_.time, now_);
    touches_.clear();
    // Fingers lifted since the last frame end this frame.
    for (const auto& last : lastFingers_) {
        bool still = std::any_of(device_.fingers.begin(), device_.fingers.end(),
                                 [&](const auto& f) { return f.fingerId == last.fingerId; });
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
        // True sorts first, so a finger still down takes index 0 from one just lifted and drives
        // the primary button below.
        return (a.phase != TouchPhase::Ended) > (b.phase != TouchPhase::Ended);
    });
    lastFingers_ = device_.fingers;

    // On a touch screen the first finger also acts as the primary button.
    bool held = device_.mouseHeld;
    glm::vec2 pos = device_.mousePosition;
    if (touchSupported_ && !touches_.empty()) {
        // When the only finger lifts, its Ended touch is still listed for this frame, which gives
        // the release its position.
        held = touches_[0].phase != TouchPhase::Ended && touches_[0].phase != TouchPhase::Canceled;
        pos = touches_[0].position;
    } else if (touchSupported_) {
        held = false;
    }
    // Both edges compare with the previous frame's mouseHeld_, so they must be worked out before
    // it is overwritten below.
    mouseDown_ = held && !mouseHeld_;
    mouseUp_ = !held && mouseHeld_;
    if (mouseDown_) {
        pressed_ = true;
        pressTime_ = stateTime_;
    } else if (mouseUp_) {
        releaseTime_ = std::max(stateTime_, pressTime_);
    }
    mouseHeld_ = held;
    mousePos_ = pos;
    scroll_ = device_.scroll;
    // device_ stays in use while nothing new arrives; without this reset the same wheel movement
    // would be read again every frame.
    device_.scroll = 0.0f;
}

const Touch& InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw EngineError("Input.GetTouch: index out of bounds");
    return touches_[static_cast<size_t>(index)];
}

namespace {
// Looked up on each call, so the facade follows whichever runtime is current.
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
double Input::PressDuration() {
    return In().PressDuration();
}
double Input::stateTime() {
    return In().stateTime();
}
double Input::now() {
    return In().now();
}
glm::vec2 Input::pointerPosition() {
    InputSystem& in = In();
    // A touch that ended this frame still counts, so the release point can be read here.
    if (in.touchSupported() && in.touchCount() > 0)
        return in.GetTouch(0).position;
    return glm::vec2(in.mousePosition());
}

}  // namespace engine
