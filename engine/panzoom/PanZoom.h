#pragma once
// Pan and zoom for a camera rig: the component moves its own object.
//
// Panning: a one-finger drag (or a mouse drag, without a touch screen) moves the rig over the
// ground plane (world y = groundHeight) so that the ground point under the pointer stays under
// the pointer, with the rig's x and z kept within the boundary. Nothing moves until the pointer
// has gone farther than `precision` pixels from where it was pressed; from then on the pan is
// under way (IsPanning()) and the rig catches up with the whole drag since the press. The
// pan-started event fires when that happens, the pan-ended event when the pointer is released
// (or the drag gives way to a pinch). The rig moves only while a drag is panning, so other code
// may move it freely in between.
//
// Zooming: a two-finger pinch scales the view by the ratio of the fingers' distances (spreading
// them zooms in), the "Mouse ScrollWheel" axis by exp(−axis × scrollZoomSensitivity) (a
// positive axis zooms in). A perspective reference camera zooms its field of view within
// [minFieldOfView, maxFieldOfView], an orthographic one its orthographic size within
// [minOrthographicSize, maxOrthographicSize]. When the rig object carries a VirtualCamera, its
// lens is zoomed (the camera brain hands it on to the camera); otherwise the reference camera's.
//
// Input counts only for gestures that start while the component is enabled: a press or touch
// that began while it was off is ignored until released. Disabling the component ends a pan in
// progress quietly (no event); no event fires while it is disabled.

#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

class PanZoom : public Component {
  public:
    using Handler = std::function<void(PanZoom& sender)>;

    float precision = 20.0f;  // pixels from the press before a drag pans
    float groundHeight = 0.0f;
    // Allowed rig position on the ground: x within [min.x, max.x], z within [min.y, max.y].
    glm::vec2 boundaryMin{-std::numeric_limits<float>::infinity()};
    glm::vec2 boundaryMax{std::numeric_limits<float>::infinity()};
    float minFieldOfView = 20.0f;
    float maxFieldOfView = 60.0f;
    float minOrthographicSize = 2.0f;
    float maxOrthographicSize = 20.0f;
    float scrollZoomSensitivity = 1.0f;
    // The least distance the rig should keep from the focus target along the camera's forward.
    float minimumDistanceToFocusTarget = 0.0f;

    // The camera that turns pointer positions into rays: the one given, else the first camera
    // on this object or its children, else the main camera. nullptr when there is none.
    Camera* ReferenceCamera() const;
    void SetReferenceCamera(Camera* camera) { referenceCamera_ = camera; }

    // nullptr clears; a destroyed target reads as none.
    void SetFocusTarget(Transform* target);
    Transform* FocusTarget() const;
    // (cameraPosition − target) · forward, with forward the reference camera's (else this
    // object's) +z: negative while the target lies ahead of a camera at `cameraPosition`,
    // 0 level with it, positive once it is behind; its magnitude is how far ahead or behind.
    // NaN without a focus target.
    float SignedForwardDistanceToFocusTarget(const glm::vec3& cameraPosition) const;

    float ClampFieldOfView(float fieldOfView) const;
    float ClampOrthographicSize(float size) const;
    // `position` with x and z kept within the boundary.
    glm::vec3 ClampToBoundary(const glm::vec3& position) const;

    // A drag has gone past `precision` and has not been released.
    bool IsPanning() const { return panning_; }
    // Distance between the first two touches ÷ the screen's diagonal; 0 with fewer than two
    // touches or while the component is disabled.
    float PinchMagnitude() const;

    // Handlers run in the order subscribed; each returns an id for unsubscribing. Handlers
    // may subscribe and unsubscribe while an event is being sent (changes apply to the next).
    int SubscribePanStarted(Handler handler);
    void UnsubscribePanStarted(int id);
    int SubscribePanEnded(Handler handler);
    void UnsubscribePanEnded(int id);

    // Before the game's per-frame steps, so they see this frame's pan state.
    int ExecutionOrder() const override { return -100; }
    void OnFrame() override;
    void OnDisable() override;

  private:
    using Handlers = std::vector<std::pair<int, Handler>>;

    void HandleMouse();
    void HandleTouches();
    void BeginPress(const glm::vec2& position, int fingerId);
    void DragTo(const glm::vec2& position);
    void EndPan();
    void Release();
    void Zoom(float factor);
    void Fire(Handlers& handlers);
    void Reset();

    Ref<Camera> referenceCamera_;
    Ref<GameObject> focusTarget_;
    Handlers started_, ended_;
    int nextHandlerId_ = 1;

    bool pressed_ = false;   // a gesture that began while enabled is under way
    bool dragging_ = false;  // one pointer is down and tracked
    bool panning_ = false;
    bool pinching_ = false;
    int fingerId_ = -1;
    glm::vec2 pressPosition_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    float lastPinchDistance_ = 0.0f;
};

}  // namespace engine
