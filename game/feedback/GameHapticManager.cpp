/*
 * Gives each game event one fixed haptic type and sends it through a shared helper, which drops
 * the request while the manager's flag is off.
 */
#include "game/feedback/GameHapticManager.h"

#include "engine/runtime/Runtime.h"
#include "engine/services/HapticsLibrary.h"

namespace game {

namespace {
void Play(bool enabled, engine::HapticType type) {
    // Returning before the service lookup means that neither the runtime nor the haptics library
    // is touched while vibration is off.
    if (!enabled)
        return;
    engine::Runtime::Current().GetService<engine::HapticsLibrary>().Play(type);
}
}  // namespace

void GameHapticManager::PlantTap() {
    Play(_enabled, engine::HapticType::Selection);
}
void GameHapticManager::PlantUpgrade() {
    Play(_enabled, engine::HapticType::Warning);
}
void GameHapticManager::PlantLevelUp() {
    Play(_enabled, engine::HapticType::Failure);
}
void GameHapticManager::PlantPickup() {
    Play(_enabled, engine::HapticType::RigidImpact);
}
void GameHapticManager::PlantBuildSuccess() {
    Play(_enabled, engine::HapticType::Success);
}
void GameHapticManager::BattleWin() {
    Play(_enabled, engine::HapticType::Success);
}
void GameHapticManager::BattleLose() {
    Play(_enabled, engine::HapticType::Failure);
}

}  // namespace game
