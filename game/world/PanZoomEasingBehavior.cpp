#include "game/world/PanZoomEasingBehavior.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/runtime/Time.h"

namespace game {

void PanZoomEasingBehavior::OnCreate() {
    pz = gameObject().GetComponent<engine::PanZoom>();
    // The rig must carry the pan-and-zoom component; it comes with this one.
    if (!pz)
        pz = &gameObject().AddComponent<engine::PanZoom>();
}

engine::PanZoom* PanZoomEasingBehavior::Pz() {
    if (!pz)
        OnCreate();
    return pz.get();
}

void PanZoomEasingBehavior::OnFirstEnable() {
    if (engine::PanZoom* p = Pz())
        pzCam = p->ReferenceCamera();
    virtualCamera = gameObject().GetComponent<engine::VirtualCamera>();
}

void PanZoomEasingBehavior::OnEnable() {
    engine::PanZoom* p = Pz();
    if (p == nullptr)
        return;
    startedId = p->SubscribePanStarted([this](engine::PanZoom& s) { HandlePanStart(s); });
    endedId = p->SubscribePanEnded([this](engine::PanZoom& s) { HandlePanEnd(s); });
}

void PanZoomEasingBehavior::OnDisable() {
    if (engine::PanZoom* p = pz.get()) {
        p->UnsubscribePanStarted(startedId);
        p->UnsubscribePanEnded(endedId);
    }
    startedId = endedId = 0;
}

PanZoomEasingBehavior::DataCache PanZoomEasingBehavior::Sample() const {
    const engine::Camera* cam = pzCam.get();
    return {transform().position(), engine::Time::time(), cam ? cam->orthographicSize : 0.0f};
}

void PanZoomEasingBehavior::HandlePanStart(engine::PanZoom&) {
    ClearTweens();
    InitQueue();
}

void PanZoomEasingBehavior::InitQueue() {
    dataQueue.clear();
    dataQueue.push_back(Sample());
}

void PanZoomEasingBehavior::OnLateFrame() {
    if (engine::PanZoom* p = pz.get(); p && p->IsPanning())
        UpdateCacheQueue();
}

void PanZoomEasingBehavior::UpdateCacheQueue() {
    const float now = engine::Time::time();
    if (now - lastCacheTime < cacheInterval)
        return;
    dataQueue.push_back(Sample());
    if (dataQueue.size() > 2)
        dataQueue.pop_front();
    lastCacheTime = now;
}

void PanZoomEasingBehavior::HandlePanEnd(engine::PanZoom&) {
    if (dataQueue.size() > 1)
        StartEndTween();
}

void PanZoomEasingBehavior::StartEndTween() {
    const DataCache a = dataQueue.front();
    const DataCache b = dataQueue.back();
    dataQueue.clear();
    const float dt = b.panTime - a.panTime;
    velocity = (b.panPosition - a.panPosition) / dt;
    if (!std::isfinite(glm::length(velocity)))
        velocity = glm::vec3(0.0f);
    float sizeSpeed = (b.viewportSize - a.viewportSize) / dt;
    if (!std::isfinite(sizeSpeed))
        sizeSpeed = 0.0f;
    ClearTweens();
    if (const float speed = glm::length(velocity); speed > 0.0f)
        tweenList.push_back(engine::Tween::Value(speed, 0.0f, tweenDuration, tweenType,
                                                 [this](float v) { Glide(v); }));
    if (sizeSpeed != 0.0f)
        tweenList.push_back(
            engine::Tween::Value(sizeSpeed, 0.0f, tweenDuration, tweenType, [this](float v) {
                engine::Camera* cam = pzCam.get();
                engine::PanZoom* p = pz.get();
                if (cam && p)
                    cam->orthographicSize = p->ClampOrthographicSize(cam->orthographicSize +
                                                                     engine::Time::deltaTime() * v);
            }));
}

void PanZoomEasingBehavior::Glide(float speed) {
    engine::PanZoom* p = pz.get();
    if (p == nullptr)
        return;
    const glm::vec3 step = glm::normalize(velocity) * speed * engine::Time::deltaTime();
    const glm::vec3 now = transform().position();
    const glm::vec3 next = now + step;
    if (p->FocusTarget() == nullptr) {
        transform().SetPosition(next);
        return;
    }
    const float dNew = p->SignedForwardDistanceToFocusTarget(next);
    const float dNow = p->SignedForwardDistanceToFocusTarget(now);
    const engine::Camera* cam = pzCam.get();
    const float margin = (cam ? cam->nearClipPlane : 0.0f) + p->minimumDistanceToFocusTarget;
    if (dNew > 0.0f || std::isnan(dNew))
        return;
    if (std::abs(dNew) <= margin) {
        // Too close to the target: zoom in instead of moving on.
        if (engine::VirtualCamera* v = virtualCamera.get())
            v->lens.fieldOfView = p->ClampFieldOfView(v->lens.fieldOfView * 0.8f);
        else if (engine::Camera* c = pzCam.get())
            c->fieldOfView = p->ClampFieldOfView(c->fieldOfView * 0.8f);
        return;
    }
    if (dNow <= 0.0f)
        transform().SetPosition(next);
}

void PanZoomEasingBehavior::ClearTweens() {
    for (int id : tweenList)
        engine::Tween::Cancel(id);
    tweenList.clear();
}

}  // namespace game
