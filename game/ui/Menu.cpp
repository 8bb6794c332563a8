/*
 * Parks a sliding menu to the left and moves it by elapsed time. MoveOnscreen and MoveOffscreen
 * only set a direction and reset the clock; OnFrame does the moving, so the object has to stay
 * active until its exit is over.
 */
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

// The half is an integer one: a width of 1080 gives -540 here and 540 in OnscreenX, so a slide
// covers one full width.
float AnimatedMenu::OffscreenX() {
    return static_cast<float>(-(MainCameraPixelWidth() / 2));
}
float AnimatedMenu::OnscreenX() {
    return static_cast<float>(MainCameraPixelWidth() / 2);
}

void AnimatedMenu::Init() {
    _rect = gameObject().GetComponent<engine::RectTransform>();
    glm::vec3 p = transform().position();
    transform().SetPosition({OffscreenX(), p.y, p.z});
    _shouldAnimate = false;
    gameObject().SetActive(false);
}

void AnimatedMenu::MoveOnscreen() {
    gameObject().SetActive(true);
    _timeSinceAnimationBegan = 0.0f;
    _isOnScreen = true;
    _shouldAnimate = true;
}

void AnimatedMenu::MoveOffscreen() {
    _timeSinceAnimationBegan = 0.0f;
    _isOnScreen = false;
    _shouldAnimate = true;
}

void AnimatedMenu::OnFrame() {
    if (!_shouldAnimate)
        return;
    _timeSinceAnimationBegan += engine::Time::deltaTime();
    const float p = std::clamp(_timeSinceAnimationBegan / AnimationTime, 0.0f, 1.0f);
    // Both ends are worked out anew each frame and _shouldAnimate stays set after arrival, so a
    // shown menu follows a change of pixel width.
    const float from = _isOnScreen ? OffscreenX() : OnscreenX();
    const float to = _isOnScreen ? OnscreenX() : OffscreenX();
    glm::vec3 pos = transform().position();
    transform().SetPosition({from + (to - from) * p, pos.y, pos.z});
    if (!_isOnScreen && _timeSinceAnimationBegan >= AnimationTime)
        gameObject().SetActive(false);
}

}  // namespace game
