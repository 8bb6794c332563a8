/*
 * Turns touches or the mouse into camera movement, polled once per frame. Drags go to PanCamera,
 * which starts a short routine along local z; pinches and the wheel go to ZoomCamera, which
 * changes the field of view at once. Only one pan routine runs at a time, guarded by
 * _ignoreMoving. Movement made meanwhile is not lost, because the last pan anchor stays put until
 * the next step. On release the end point waits in _panPosition, where zero means that nothing is
 * pending.
 */
#include "game/world/CameraHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Time.h"

namespace game {

void CameraHandler::OnCreate() {
    _cam = gameObject().GetComponent<engine::Camera>();
}

void CameraHandler::OnFrame() {
    if (engine::Input::touchSupported())
        HandleTouch();
    else
        HandleMouse();
}

void CameraHandler::OnDisable() {
    _zoomActive = false;
    _panActive = false;
    // Disabling stops a running smoothing step, which would otherwise block every later drag.
    _ignoreMoving = false;
}

void CameraHandler::HandleTouch() {
    const int count = engine::Input::touchCount();
    if (count == 2) {
        _panActive = false;
        const glm::vec2 a = engine::Input::GetTouch(0).position;
        const glm::vec2 b = engine::Input::GetTouch(1).position;
        // The first frame with two fingers only records their positions. Zooming at once would
        // measure against the previous pinch and make the view jump.
        if (_zoomActive)
            ZoomCamera(
                glm::distance(a, b) - glm::distance(_lastZoomPositions[0], _lastZoomPositions[1]),
                ZoomSpeedTouch);
        else
            _zoomActive = true;
        _lastZoomPositions = {a, b};
    } else if (count == 1) {
        _zoomActive = false;
        const engine::Touch touch = engine::Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began) {
            _lastPanPosition = glm::vec3(touch.position, 0.0f);
            _panFingerId = touch.fingerId;
            _panActive = true;
        } else if (touch.phase == engine::TouchPhase::Ended) {
            _panActive = false;
            // The release point is stored so that movement not yet taken up can still be played
            // out once no finger is down.
            _panPosition = engine::Input::mousePosition();
        } else if (touch.phase == engine::TouchPhase::Moved && touch.fingerId == _panFingerId) {
            PanCamera(glm::vec3(touch.position, 0.0f));
        }
    } else {
        // With no finger down this takes the released drag's last step; PanCamera returns early
        // when none is pending.
        PanCamera(_panPosition);
        _zoomActive = false;
        _panActive = false;
    }
}

void CameraHandler::HandleMouse() {
    const glm::vec3 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        _panActive = true;
        _lastPanPosition = pointer;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        _panActive = false;
        _panPosition = pointer;
    } else {
        // With the button up the stored release point is passed instead of the pointer, so moving
        // the mouse without dragging does not pan.
        PanCamera(engine::Input::GetMouseButton(0) ? pointer : _panPosition);
    }
    // A wheel has no start or end, so the flag ZoomCamera requires is raised for this one call.
    _zoomActive = true;
    ZoomCamera(engine::Input::GetAxis("Mouse ScrollWheel"), ZoomSpeedMouse);
    _zoomActive = false;
}

void CameraHandler::PanCamera(glm::vec3 newPanPosition) {
    glm::vec3 offset = _lastPanPosition - newPanPosition;
    // Nothing to do unless dragging or a released drag still has its last step to take.
    if (!_panActive && _panPosition == glm::vec3(0.0f))
        return;
    // A step is running; _lastPanPosition stays, so a later step takes up this movement.
    if (_ignoreMoving)
        return;
    if (offset == glm::vec3(0.0f))
        return;
    if (InputReverse)
        offset = -offset;
    engine::Camera* c = _cam.get();
    if (c == nullptr)
        return;
    // Subtracting the projected origin leaves a pure screen fraction. If the pointer's y grows by
    // a tenth of a full-height view, the offset is -0.1, reversed to 0.1, and times 30 moves the
    // target 3 units up in z.
    const glm::vec3 viewport = c->ScreenToViewportPoint(offset) - c->ScreenToViewportPoint({});
    // Raised before the routine starts, because the routine lowers it when it ends.
    _ignoreMoving = true;
    StartRoutine(LerpPosition({0.0f, 0.0f, viewport.y * PanSpeed}, 0.1f));
    // During a drag the anchor moves up to the point just used. After a release the pending point
    // is cleared instead, so the last step is taken once.
    if (_panActive)
        _lastPanPosition = newPanPosition;
    else
        _panPosition = glm::vec3(0.0f);
}

engine::Routine CameraHandler::LerpPosition(glm::vec3 offset, float duration) {
    const glm::vec3 start = transform().localPosition();
    glm::vec3 target = start + offset;
    // Clamping the target rather than each step keeps the motion even: from z 26 an offset of 3
    // becomes a smooth move of 1, to 27.
    target.z = std::clamp(target.z, BoundsZ[0], BoundsZ[1]);
    for (float t = 0.0f; t < duration; t += engine::Time::deltaTime()) {
        transform().SetLocalPosition(start + (target - start) * (t / duration));
        co_await engine::NextFrame{};
    }
    transform().SetLocalPosition(target);
    _ignoreMoving = false;
}

void CameraHandler::ZoomCamera(float offset, float speed) {
    if (offset == 0.0f || !_zoomActive)
        return;
    // Spreading the fingers gives a positive offset and narrows the view: 100 pixels at 0.05 take
    // 5 degrees off, so 50 becomes 45.
    if (engine::Camera* c = _cam.get())
        c->fieldOfView = std::clamp(c->fieldOfView - offset * speed, ZoomBounds[0], ZoomBounds[1]);
}

}  // namespace game
