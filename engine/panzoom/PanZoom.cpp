/*
 * Turns mouse or touch input into movement of the rig over the ground and into zoom of its lens or
 * camera. OnFrame sends the input to HandleMouse or HandleTouches, which drive a small gesture
 * state through BeginPress, DragTo and Release; pinches and the wheel both end in Zoom. Pan events
 * run outside code in the middle of a gesture, and that code may disable the component, which
 * resets the state. For that reason several steps check isActiveAndEnabled again after an event
 * may have fired.
 */
#include "engine/panzoom/PanZoom.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Guard.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

namespace {

// Where the ray through a screen point meets the plane y = height, if it does in front.
std::optional<glm::vec3> GroundPoint(const Camera& camera, const glm::vec2& screen, float height) {
    Ray ray = camera.ScreenPointToRay(glm::vec3(screen, 0.0f));
    // A ray almost parallel to the ground would divide by nearly zero and land absurdly far away.
    if (std::abs(ray.direction.y) < 1e-6f)
        return std::nullopt;
    // A camera at height 10 looking along direction.y = -0.5 meets ground height 0 at distance 20.
    // The negated test below rejects NaN as well as points behind the camera.
    float distance = (height - ray.origin.y) / ray.direction.y;
    if (!(distance >= 0.0f))
        return std::nullopt;
    return ray.GetPoint(distance);
}

bool Down(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}

void Remove(std::vector<std::pair<int, PanZoom::Handler>>& handlers, int id) {
    std::erase_if(handlers, [id](const auto& h) { return h.first == id; });
}

}  // namespace

Camera* PanZoom::ReferenceCamera() const {
    if (Camera* given = referenceCamera_.get())
        return given;
    if (Camera* own = gameObject().GetComponentInChildren<Camera>(true))
        return own;
    return Camera::main();
}

void PanZoom::SetFocusTarget(Transform* target) {
    focusTarget_ = target != nullptr ? Ref<GameObject>(target->gameObject()) : Ref<GameObject>();
}

Transform* PanZoom::FocusTarget() const {
    GameObject* o = focusTarget_.get();
    return o != nullptr ? &o->transform() : nullptr;
}

// With the camera at z = 0, the target at z = 5 and forward +z, the result is -5.
float PanZoom::SignedForwardDistanceToFocusTarget(const glm::vec3& cameraPosition) const {
    Transform* target = FocusTarget();
    if (target == nullptr)
        return std::numeric_limits<float>::quiet_NaN();
    const Camera* cam = ReferenceCamera();
    glm::vec3 forward = cam != nullptr ? cam->transform().forward() : transform().forward();
    float length = glm::length(forward);
    if (length > 0.0f)
        forward /= length;
    return glm::dot(cameraPosition - target->position(), forward);
}

// std::clamp requires its lower bound not to exceed the upper, so the maximum is raised to the
// minimum if they are set the wrong way round: limits 20 and 10 always give 20.
float PanZoom::ClampFieldOfView(float fieldOfView) const {
    return std::clamp(fieldOfView, minFieldOfView, std::max(minFieldOfView, maxFieldOfView));
}

float PanZoom::ClampOrthographicSize(float size) const {
    return std::clamp(size, minOrthographicSize,
                      std::max(minOrthographicSize, maxOrthographicSize));
}

// The boundary is two-dimensional, so its y components limit world z. Height passes through
// unchanged.
glm::vec3 PanZoom::ClampToBoundary(const glm::vec3& position) const {
    glm::vec3 p = position;
    p.x = std::clamp(p.x, boundaryMin.x, std::max(boundaryMin.x, boundaryMax.x));
    p.z = std::clamp(p.z, boundaryMin.y, std::max(boundaryMin.y, boundaryMax.y));
    return p;
}

float PanZoom::PinchMagnitude() const {
    if (!isActiveAndEnabled() || Input::touchCount() < 2)
        return 0.0f;
    float diagonal =
        std::hypot(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (!(diagonal > 0.0f))
        return 0.0f;
    // Dividing by the diagonal makes the value independent of resolution: fingers 250 pixels apart
    // on a 600 by 800 screen give 0.25.
    return glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position) / diagonal;
}

// Both events draw ids from one counter, so an id is unique across the two lists and passing it to
// the other event's unsubscribe removes nothing.
int PanZoom::SubscribePanStarted(Handler handler) {
    started_.emplace_back(nextHandlerId_, std::move(handler));
    return nextHandlerId_++;
}

void PanZoom::UnsubscribePanStarted(int id) {
    Remove(started_, id);
}

int PanZoom::SubscribePanEnded(Handler handler) {
    ended_.emplace_back(nextHandlerId_, std::move(handler));
    return nextHandlerId_++;
}

void PanZoom::UnsubscribePanEnded(int id) {
    Remove(ended_, id);
}

void PanZoom::Fire(Handlers& handlers) {
    // Handlers may change the list while it is being sent, which would invalidate iteration over
    // the original. The copy fixes who can be called, so a handler added now waits for the next
    // event.
    Handlers copy = handlers;
    // Not a structured binding: the browser's compiler cannot capture one in a lambda.
    for (auto& entry : copy) {
        if (!isActiveAndEnabled())
            return;
        const int id = entry.first;
        auto& handler = entry.second;
        // Checked against the live list, so a handler that an earlier one has just unsubscribed is
        // skipped at once.
        bool subscribed = std::any_of(handlers.begin(), handlers.end(),
                                      [id](const auto& h) { return h.first == id; });
        if (subscribed && handler)
            Guarded("pan event", [&h = handler, this] { h(*this); });
    }
}

void PanZoom::OnFrame() {
    if (Input::touchSupported())
        HandleTouches();
    else
        HandleMouse();
    if (!isActiveAndEnabled())
        return;
    float wheel = Input::GetAxis("Mouse ScrollWheel");
    // The exponential makes opposite turns cancel, apart from clamping: at sensitivity 1, an axis
    // of 0.1 scales by about 0.905 and -0.1 by its inverse.
    if (wheel != 0.0f)
        Zoom(std::exp(-wheel * scrollZoomSensitivity));
}

void PanZoom::OnDisable() {
    Reset();
}

// Clears panning_ directly instead of going through EndPan, so no event fires. The stored
// positions and pinch distance may stay, as they are written again before their next use.
void PanZoom::Reset() {
    pressed_ = dragging_ = panning_ = pinching_ = false;
    fingerId_ = -1;
}

void PanZoom::HandleMouse() {
    glm::vec2 position(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) {
        // Ends a pan still open from an earlier press, because BeginPress clears panning_ without
        // firing the ended event.
        Release();
        BeginPress(position, -1);
        return;
    }
    if (!pressed_)
        return;
    // Runs before the button check so that movement in the frame of the release still counts.
    DragTo(position);
    if (!Input::GetMouseButton(0))
        Release();
}

void PanZoom::HandleTouches() {
    std::vector<Touch> down;
    bool began = false;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (!Down(t))
            continue;
        began = began || t.phase == TouchPhase::Began;
        down.push_back(t);
    }

    if (down.size() >= 2) {
        if (!pressed_ && !began)
            return;  // fingers put down while the component was off
        pressed_ = true;
        // With dragging_ off but pressed_ on, the finger left after the pinch takes the fresh-drag
        // branch below instead of jumping from an old position.
        dragging_ = false;
        EndPan();
        if (!isActiveAndEnabled())
            return;
        float distance = glm::distance(down[0].position, down[1].position);
        // The first frame of a pinch only records the distance. After that, going from 200 to 250
        // pixels gives a factor of 0.8, a zoom in. The half-pixel limits keep nearly coincident
        // fingers from producing extreme ratios.
        if (pinching_ && distance > 0.5f && lastPinchDistance_ > 0.5f)
            Zoom(lastPinchDistance_ / distance);
        pinching_ = true;
        lastPinchDistance_ = distance;
        return;
    }
    pinching_ = false;

    if (down.empty()) {
        Release();
        return;
    }
    const Touch& t = down[0];
    // A finger that was already down when the component came on never reports Began here, so it
    // stays ignored until it is lifted.
    if (!pressed_) {
        if (t.phase == TouchPhase::Began)
            BeginPress(t.position, t.fingerId);
        return;
    }
    if (!dragging_ || t.fingerId != fingerId_) {
        // Back to one finger after a pinch, or a different finger: a fresh drag from here.
        EndPan();
        if (isActiveAndEnabled())
            BeginPress(t.position, t.fingerId);
        return;
    }
    DragTo(t.position);
}

void PanZoom::BeginPress(const glm::vec2& position, int fingerId) {
    pressed_ = dragging_ = true;
    panning_ = false;
    fingerId_ = fingerId;
    pressPosition_ = lastPosition_ = position;
}

void PanZoom::DragTo(const glm::vec2& position) {
    if (!dragging_)
        return;
    if (!panning_) {
        // lastPosition_ is left at the press point while waiting. With a precision of 20, a
        // pointer 15 pixels away moves nothing, and at 25 the first step covers all 25.
        if (glm::distance(position, pressPosition_) <= precision)
            return;
        // Set before the event so that handlers already see IsPanning() as true.
        panning_ = true;
        Fire(started_);
        if (!isActiveAndEnabled() || !panning_)
            return;
    }
    const Camera* cam = ReferenceCamera();
    if (cam == nullptr)
        return;
    // Both points through the camera as it stands now: moving the rig sideways moves them
    // alike, so their difference is what keeps the ground under the pointer.
    std::optional<glm::vec3> from = GroundPoint(*cam, lastPosition_, groundHeight);
    std::optional<glm::vec3> to = GroundPoint(*cam, position, groundHeight);
    // Updated even when a ray misses the ground, so a pointer returning from above the horizon
    // continues from there without a jump.
    lastPosition_ = position;
    if (!from || !to)
        return;
    // The rig moves opposite to the pointer: if the ground point goes from x = 1 to x = 3, the rig
    // moves by -2. Zeroing y keeps rounding errors from drifting its height.
    glm::vec3 delta = *from - *to;
    delta.y = 0.0f;
    transform().SetPosition(ClampToBoundary(transform().position() + delta));
}

// Harmless to call when no pan is under way. The flag drops before the event, so handlers see the
// pan as over and a nested call cannot fire it twice.
void PanZoom::EndPan() {
    if (!panning_)
        return;
    panning_ = false;
    Fire(ended_);
}

void PanZoom::Release() {
    // Remembered first because the flags are cleared before EndPan, letting handlers find the
    // gesture already finished.
    bool wasPressed = pressed_;
    pressed_ = dragging_ = pinching_ = false;
    fingerId_ = -1;
    if (wasPressed)
        EndPan();
}

// A factor below 1 zooms in. Zero, negative, infinite and NaN factors are dropped, since they
// would push the value to a limit or corrupt it.
void PanZoom::Zoom(float factor) {
    Camera* cam = ReferenceCamera();
    if (cam == nullptr || !std::isfinite(factor) || !(factor > 0.0f))
        return;
    VirtualCamera* rig = gameObject().GetComponent<VirtualCamera>();
    if (cam->orthographic) {
        float& size = rig != nullptr ? rig->lens.orthographicSize : cam->orthographicSize;
        size = ClampOrthographicSize(size * factor);
    } else {
        // The reference picks the one value to change, so the clamped result is written back to
        // where it was read: 50 degrees times 1.5 is 75, stored as 60 under the default limits.
        float& fov = rig != nullptr ? rig->lens.fieldOfView : cam->fieldOfView;
        fov = ClampFieldOfView(fov * factor);
    }
}

}  // namespace engine
