/*
 * Lets the camera glide on after a pan ends. While a pan runs, position, time and orthographic
 * size are sampled at intervals and the two newest samples are kept. When it ends, their
 * difference gives a movement speed and a size speed, and one tween for each eases it to zero
 * while applying it frame by frame. A new pan cancels the tweens and starts sampling afresh. The
 * pan events are subscribed on enable and released on disable through the stored ids.
 */
#include "game/world/PanZoomEasingBehavior.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/runtime/Time.h"

namespace game {

void PanZoomEasingBehavior::OnCreate() {
    _pz = gameObject().GetComponent<engine::PanZoom>();
    // The rig must carry the pan-and-zoom component; it comes with this one.
    if (!_pz)
        _pz = &gameObject().AddComponent<engine::PanZoom>();
}

engine::PanZoom* PanZoomEasingBehavior::Pz() {
    // Repeats the lookup when the reference is empty, so callers do not depend on OnCreate having
    // run first.
    if (!_pz)
        OnCreate();
    return _pz.get();
}

void PanZoomEasingBehavior::OnFirstEnable() {
    if (engine::PanZoom* p = Pz())
        _pzCam = p->ReferenceCamera();
    _virtualCamera = gameObject().GetComponent<engine::VirtualCamera>();
}

void PanZoomEasingBehavior::OnEnable() {
    engine::PanZoom* p = Pz();
    if (p == nullptr)
        return;
    _startedId = p->SubscribePanStarted([this](engine::PanZoom& s) { HandlePanStart(s); });
    _endedId = p->SubscribePanEnded([this](engine::PanZoom& s) { HandlePanEnd(s); });
}

void PanZoomEasingBehavior::OnDisable() {
    // Uses the reference directly, because Pz() could add a new component just to unsubscribe from
    // it.
    if (engine::PanZoom* p = _pz.get()) {
        p->UnsubscribePanStarted(_startedId);
        p->UnsubscribePanEnded(_endedId);
    }
    _startedId = _endedId = 0;
}

PanZoomEasingBehavior::DataCache PanZoomEasingBehavior::Sample() const {
    const engine::Camera* cam = _pzCam.get();
    // Without a camera the size is 0 in both samples, so the size speed comes out 0 and no size
    // tween starts.
    return {transform().position(), engine::Time::time(), cam ? cam->orthographicSize : 0.0f};
}

void PanZoomEasingBehavior::HandlePanStart(engine::PanZoom&) {
    // A glide still running would keep moving the camera against the new drag.
    ClearTweens();
    InitQueue();
}

void PanZoomEasingBehavior::InitQueue() {
    _dataQueue.clear();
    _dataQueue.push_back(Sample());
}

void PanZoomEasingBehavior::OnLateFrame() {
    if (engine::PanZoom* p = _pz.get(); p && p->IsPanning())
        UpdateCacheQueue();
}

void PanZoomEasingBehavior::UpdateCacheQueue() {
    const float now = engine::Time::time();
    if (now - _lastCacheTime < cacheInterval)
        return;
    _dataQueue.push_back(Sample());
    // Keeping two samples makes the speed reflect the end of the pan, so a long drag that slows
    // down before release glides only gently.
    if (_dataQueue.size() > 2)
        _dataQueue.pop_front();
    _lastCacheTime = now;
}

void PanZoomEasingBehavior::HandlePanEnd(engine::PanZoom&) {
    // A pan too short for a second sample has no measurable speed and simply stops.
    if (_dataQueue.size() > 1)
        StartEndTween();
}

void PanZoomEasingBehavior::StartEndTween() {
    const DataCache a = _dataQueue.front();
    const DataCache b = _dataQueue.back();
    _dataQueue.clear();
    const float dt = b.panTime - a.panTime;
    // Moving from x 0 to x 2 in 0.1 seconds gives 20 units per second. Two samples with the same
    // time divide by zero, and the finite check below turns that result into no movement.
    _velocity = (b.panPosition - a.panPosition) / dt;
    if (!std::isfinite(glm::length(_velocity)))
        _velocity = glm::vec3(0.0f);
    float sizeSpeed = (b.viewportSize - a.viewportSize) / dt;
    if (!std::isfinite(sizeSpeed))
        sizeSpeed = 0.0f;
    ClearTweens();
    // Only the scalar speed is eased; the direction stays in _velocity. Starting no tween at speed
    // 0 also means that Glide has a non-zero vector to normalise.
    if (const float speed = glm::length(_velocity); speed > 0.0f)
        _tweenList.push_back(engine::Tween::Value(speed, 0.0f, tweenDuration, tweenType,
                                                  [this](float v) { Glide(v); }));
    if (sizeSpeed != 0.0f)
        _tweenList.push_back(
            engine::Tween::Value(sizeSpeed, 0.0f, tweenDuration, tweenType, [this](float v) {
                // Both references are resolved on each tween step, since either object may be
                // destroyed while the tween runs.
                engine::Camera* cam = _pzCam.get();
                engine::PanZoom* p = _pz.get();
                if (cam && p)
                    cam->orthographicSize = p->ClampOrthographicSize(cam->orthographicSize +
                                                                     engine::Time::deltaTime() * v);
            }));
}

void PanZoomEasingBehavior::Glide(float speed) {
    engine::PanZoom* p = _pz.get();
    if (p == nullptr)
        return;
    // The eased value is in units per second, so scaling by the frame time makes the glide
    // independent of the frame rate.
    const glm::vec3 step = glm::normalize(_velocity) * speed * engine::Time::deltaTime();
    const glm::vec3 now = transform().position();
    const glm::vec3 next = now + step;
    if (p->FocusTarget() == nullptr) {
        transform().SetPosition(next);
        return;
    }
    const float dNew = p->SignedForwardDistanceToFocusTarget(next);
    const float dNow = p->SignedForwardDistanceToFocusTarget(now);
    const engine::Camera* cam = _pzCam.get();
    const float margin = (cam ? cam->nearClipPlane : 0.0f) + p->minimumDistanceToFocusTarget;
    // A step that would end at a positive signed distance, or at one that cannot be computed, is
    // dropped, leaving the camera where it is.
    if (dNew > 0.0f || std::isnan(dNew))
        return;
    // With a near plane of 0.3 and a minimum distance of 0.2 the margin is 0.5, so a step ending
    // at -0.4 zooms instead: a field of view of 50 becomes 40 before clamping. A virtual camera
    // takes the change if there is one.
    if (std::abs(dNew) <= margin) {
        // Too close to the target: zoom in instead of moving on.
        if (engine::VirtualCamera* v = _virtualCamera.get())
            v->lens.fieldOfView = p->ClampFieldOfView(v->lens.fieldOfView * 0.8f);
        else if (engine::Camera* c = _pzCam.get())
            c->fieldOfView = p->ClampFieldOfView(c->fieldOfView * 0.8f);
        return;
    }
    // The present position must be on the non-positive side as well, so a single step cannot carry
    // the camera across the target.
    if (dNow <= 0.0f)
        transform().SetPosition(next);
}

void PanZoomEasingBehavior::ClearTweens() {
    for (int id : _tweenList)
        engine::Tween::Cancel(id);
    _tweenList.clear();
}

}  // namespace game
