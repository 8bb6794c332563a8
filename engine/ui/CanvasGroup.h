#pragma once
// Alpha, interaction and pointer hits for an object and everything below it. Only enabled
// groups count; the effects of a group and of the groups above it combine.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;          // multiplies the drawn alpha below
    bool interactable = true;    // false: controls below ignore the pointer
    bool blocksRaycasts = true;  // false: graphics below take no pointer hits

    // Over the enabled groups on `object` and its parents.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
