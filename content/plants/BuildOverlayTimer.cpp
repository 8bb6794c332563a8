/*
 * Decides once, when first enabled, whether a plant's build overlay stays, by looking for an
 * active build effect at the same spot. An overlay that stays is checked each frame for its age
 * and for whether its bar may show.
 */
#include "content/plants/BuildOverlayTimer.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Time.h"
#include "game/core/GameManager.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"

namespace content {

namespace {

// A purchase plays the build effect at the new plant; a restore does not.
bool JustBought(const engine::GameObject& overlay) {
    game::GameManager* hub = game::GameManager::Instance();
    game::PlantManager* plants = hub ? hub->PlantManager() : nullptr;
    const engine::GameObject* effect = plants ? plants->BuildEffect() : nullptr;
    if (effect == nullptr || !effect->activeInHierarchy())
        return false;
    const glm::vec3 d = effect->transform().position() - overlay.transform().position();
    // Compares squared distance on the ground, ignoring height: an offset of (0.3, 0.3) gives 0.18
    // and counts, while 0.5 along one axis does not.
    return glm::dot(glm::vec2(d.x, d.z), glm::vec2(d.x, d.z)) < 0.25f;
}

bool IslandViewClear() {
    game::GameManager* hub = game::GameManager::Instance();
    return hub && hub->MenuManager() && hub->MenuManager()->CameraHandleEnabled();
}

}  // namespace

void BuildOverlayTimer::OnFirstEnable() {
    start_ = engine::Time::time();
    if (!JustBought(gameObject()))
        gameObject().world().Destroy(gameObject());
}

void BuildOverlayTimer::OnFrame() {
    if (gameObject().destroying())
        return;
    if (engine::Time::time() - start_ >= lifetime) {
        gameObject().world().Destroy(gameObject());
        return;
    }
    // Only the bar is switched, so this component's own object stays active and can show it again.
    if (engine::GameObject* b = bar.get())
        b->SetActive(IslandViewClear());
}

}  // namespace content
