/*
 * Walks from an object up through its parents and combines the enabled groups it meets: alphas
 * multiply along the whole chain, so 0.5 under 0.5 gives 0.25, while for the two flags one group
 * that is off decides the answer.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Calls `visit` with every enabled group on `object` and its parents, nearest first, until it
// returns false.
template <class Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !visit(*g))
                return;
}
}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool yes = true;
    // The assignment is also the lambda's result, so the first false ends the walk and stays in
    // yes.
    ForEachGroup(object, [&](const CanvasGroup& g) { return yes = g.interactable; });
    return yes;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return yes = g.blocksRaycasts; });
    return yes;
}

}  // namespace engine
