/*
 * Resolves what a graphic needs from the objects around it, its rectangle, nearest canvas and
 * inherited group alpha, anew on each call, so moving it to another parent needs no notice.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = &transform(); t != nullptr; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>())
            return c;
    return nullptr;
}

glm::vec4 Graphic::drawColor() const {
    glm::vec4 c = color * tint;
    c.a *= CanvasGroup::AlphaAt(gameObject());
    return c;
}

void Image::SetFillAmount(float amount) {
    // NaN fails the first comparison and so takes the last branch.
    fillAmount_ = amount >= 0.0f ? (amount <= 1.0f ? amount : 1.0f) : 0.0f;  // NaN: 0
}

}  // namespace engine
