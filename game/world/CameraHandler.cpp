#include "game/world/CameraHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Time.h"

namespace game {

void CameraHandler::OnCreate() {
    cam = gameObject().GetComponent<engine::Camera>();
}

void CameraHandler::OnFrame() {
    if (engine::Input::touchSupported())
        HandleTouch();
    else
        HandleMouse();
}

void CameraHandler::OnDisable() {
    zoomActive = false;
    panActive = false;
    // Disabling stops a running smoothing step, which would otherwise block every later drag.
    ignoreMoving = false;
}

void CameraHandler::HandleTouch() {
    const int count = engine::Input::touchCount();
    if (count == 2) {
        panActive = false;
        const glm::vec2 a = engine::Input::GetTouch(0).position;
        const glm::vec2 b = engine::Input::GetTouch(1).position;
        if (zoomActive)
            ZoomCamera(
                glm::distance(a, b) - glm::distance(lastZoomPositions[0], lastZoomPositions[1]),
                ZoomSpeedTouch);
        else
            zoomActive = true;
        lastZoomPositions = {a, b};
    } else if (count == 1) {
        zoomActive = false;
        const engine::Touch touch = engine::Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began) {
            lastPanPosition = glm::vec3(touch.position, 0.0f);
            panFingerId = touch.fingerId;
            panActive = true;
        } else if (touch.phase == engine::TouchPhase::Ended) {
            panActive = false;
            panPosition = engine::Input::mousePosition();
        } else if (touch.phase == engine::TouchPhase::Moved && touch.fingerId == panFingerId) {
            PanCamera(glm::vec3(touch.position, 0.0f));
        }
    } else {
        PanCamera(panPosition);
        zoomActive = false;
        panActive = false;
    }
}

void CameraHandler::HandleMouse() {
    const glm::vec3 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        panActive = true;
        lastPanPosition = pointer;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        panActive = false;
        panPosition = pointer;
    } else {
        PanCamera(engine::Input::GetMouseButton(0) ? pointer : panPosition);
    }
    zoomActive = true;
    ZoomCamera(engine::Input::GetAxis("Mouse ScrollWheel"), ZoomSpeedMouse);
    zoomActive = false;
}

void CameraHandler::PanCamera(glm::vec3 newPanPosition) {
    glm::vec3 offset = lastPanPosition - newPanPosition;
    // Nothing to do unless dragging or a released drag still has its last step to take.
    if (!panActive && panPosition == glm::vec3(0.0f))
        return;
    // A step is running; lastPanPosition stays, so a later step takes up this movement.
    if (ignoreMoving)
        return;
    if (offset == glm::vec3(0.0f))
        return;
    if (InputReverse)
        offset = -offset;
    engine::Camera* c = cam.get();
    if (c == nullptr)
        return;
    const glm::vec3 viewport = c->ScreenToViewportPoint(offset) - c->ScreenToViewportPoint({});
    ignoreMoving = true;
    StartRoutine(LerpPosition({0.0f, 0.0f, viewport.y * PanSpeed}, 0.1f));
    if (panActive)
        lastPanPosition = newPanPosition;
    else
        panPosition = glm::vec3(0.0f);
}

engine::Routine CameraHandler::LerpPosition(glm::vec3 offset, float duration) {
    const glm::vec3 start = transform().localPosition();
    glm::vec3 target = start + offset;
    target.z = std::clamp(target.z, BoundsZ[0], BoundsZ[1]);
    for (float t = 0.0f; t < duration; t += engine::Time::deltaTime()) {
        transform().SetLocalPosition(start + (target - start) * (t / duration));
        co_await engine::NextFrame{};
    }
    transform().SetLocalPosition(target);
    ignoreMoving = false;
}

void CameraHandler::ZoomCamera(float offset, float speed) {
    if (offset == 0.0f || !zoomActive)
        return;
    if (engine::Camera* c = cam.get())
        c->fieldOfView = std::clamp(c->fieldOfView - offset * speed, ZoomBounds[0], ZoomBounds[1]);
}

}  // namespace game
