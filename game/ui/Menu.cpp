#include "game/ui/Menu.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
int MainCameraPixelWidth() {
    GameManager* hub = GameManager::Instance();
    engine::Camera* cam = hub ? hub->MainCamera() : nullptr;
    return cam ? cam->pixelWidth() : engine::Screen::width();
}
}  // namespace

float AnimatedMenu::OffscreenX() {
    return static_cast<float>(-(MainCameraPixelWidth() / 2));
}
float AnimatedMenu::OnscreenX() {
    return static_cast<float>(MainCameraPixelWidth() / 2);
}

void AnimatedMenu::Init() {
    rect = gameObject().GetComponent<engine::RectTransform>();
    glm::vec3 p = transform().position();
    transform().SetPosition({OffscreenX(), p.y, p.z});
    shouldAnimate = false;
    gameObject().SetActive(false);
}

void AnimatedMenu::MoveOnscreen() {
    gameObject().SetActive(true);
    timeSinceAnimationBegan = 0.0f;
    isOnScreen_ = true;
    shouldAnimate = true;
}

void AnimatedMenu::MoveOffscreen() {
    timeSinceAnimationBegan = 0.0f;
    isOnScreen_ = false;
    shouldAnimate = true;
}

void AnimatedMenu::OnFrame() {
    if (!shouldAnimate)
        return;
    timeSinceAnimationBegan += engine::Time::deltaTime();
    const float p = std::clamp(timeSinceAnimationBegan / AnimationTime, 0.0f, 1.0f);
    const float from = isOnScreen_ ? OffscreenX() : OnscreenX();
    const float to = isOnScreen_ ? OnscreenX() : OffscreenX();
    glm::vec3 pos = transform().position();
    transform().SetPosition({from + (to - from) * p, pos.y, pos.z});
    if (!isOnScreen_ && timeSinceAnimationBegan >= AnimationTime)
        gameObject().SetActive(false);
}

}  // namespace game
