#pragma once
// Base of every full-screen menu and popup. Menus are shown and hidden only through the menu
// manager, which keeps at most one of the five full-screen menus visible.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

class Menu : public engine::Component {
  public:
    // One-time set-up, called by the menu manager when it is created.
    virtual void Init() {}
    // The back control while this menu is the current one.
    virtual void OnBack() {}
    virtual void MoveOffscreen() { gameObject().SetActive(false); }
    virtual void MoveOnscreen() { gameObject().SetActive(true); }
};

// The map-level menu, visible while the player looks at the islands.
class MainMenu : public Menu {
  public:
    void OnBack() override {}
};

// A menu that slides in from the left edge and out again.
class AnimatedMenu : public Menu {
  public:
    static constexpr float AnimationTime = 0.3f;

    void Init() override;
    void MoveOnscreen() override;
    void MoveOffscreen() override;
    void OnFrame() override;
    void OnBack() override {}

    bool IsOnScreen() const { return _isOnScreen; }

  private:
    static float OffscreenX();
    static float OnscreenX();

    engine::Ref<engine::RectTransform> _rect;
    bool _isOnScreen = false;
    bool _shouldAnimate = false;
    float _timeSinceAnimationBegan = 0.0f;
};

}  // namespace game
