/*
 * Turns trigger events into a map from an obstacle's top object to whether it overlaps, which
 * IsColliding then scans. Enter and exit filter by layer and climb with the same mask, so both
 * reach the same key.
 */
#include "game/world/ProductionTile.h"

#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"

namespace game {

namespace {
// The range test comes first because shifting by a negative count or by 32 or more is undefined.
// Mask 4 accepts layer 2.
bool InMask(int layer, int mask) {
    return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}
}  // namespace

// The climb ends at the first parent outside the mask, even if a higher ancestor is on a masked
// layer.
engine::GameObject& ProductionTile::GetParentWithSameLayer(engine::GameObject& gameObject,
                                                           int layerMask) {
    engine::GameObject* at = &gameObject;
    while (engine::Transform* parent = at->transform().parent()) {
        if (!InMask(parent->gameObject().layer(), layerMask))
            break;
        at = &parent->gameObject();
    }
    return *at;
}

void ProductionTile::OnTriggerEnter(engine::Collider& other) {
    if (!InMask(other.gameObject().layer(), collisionLayers))
        return;
    const int otherId = GetParentWithSameLayer(other.gameObject(), collisionLayers).GetInstanceID();
    const int ownId = GetParentWithSameLayer(gameObject(), collisionLayers).GetInstanceID();
    // The held plant's own colliders climb to the same object as the tile.
    if (otherId != ownId)
        _collidings[otherId] = true;
}

void ProductionTile::OnTriggerExit(engine::Collider& other) {
    if (!InMask(other.gameObject().layer(), collisionLayers))
        return;
    // No test for the own id is needed here: a stored false does not count in IsColliding.
    _collidings[GetParentWithSameLayer(other.gameObject(), collisionLayers).GetInstanceID()] =
        false;
}

bool ProductionTile::IsColliding() const {
    for (const auto& [id, colliding] : _collidings)
        if (colliding)
            return true;
    return false;
}

void PlacementHelpers::ToggleRenderers(engine::GameObject* go, bool toggle) {
    if (go == nullptr)
        return;
    std::vector<engine::MeshRenderer*> renderers;
    go->GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers)
        r->SetEnabled(toggle);
}

}  // namespace game
