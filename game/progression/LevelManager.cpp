#include "game/progression/LevelManager.h"

#include <string>

#include "engine/core/Errors.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/UserLevel.h"

namespace game {

namespace {
void SetActiveIfAlive(const engine::Ref<engine::GameObject>& ref, bool active) {
    if (engine::GameObject* go = ref.get()) go->SetActive(active);
}
int Count(const LevelManager::ObjectList& list) { return static_cast<int>(list.size()); }
}  // namespace

void LevelManager::OnFirstEnable() {
    const int u = GameManager::Instance()->GameState().UnlockMap;
    for (int id = 0; id < Count(IslandBlock) && id <= u; ++id) UnlockMap(id);
    for (int i = 0; i < Count(BattleButton); ++i) SetActiveIfAlive(BattleButton[i], i == u);
    for (int i = 0; i < Count(Castle); ++i) SetActiveIfAlive(Castle[i], i >= u);
    for (int i = 0; i < Count(IslandBlock); ++i) SetActiveIfAlive(IslandBlock[i], i <= u);
    UserLevelChanged();
}

void LevelManager::UnlockMap(int id) {
    if (id >= 0 && id < Count(BattleButton)) SetActiveIfAlive(BattleButton[id], true);
    if (id >= 0 && id < Count(IslandBlock)) SetActiveIfAlive(IslandBlock[id], true);
}

void LevelManager::UserLevelChanged() {
    const GameState& state = GameManager::Instance()->GameState();
    const int u = state.UnlockMap;
    const int need = UserLevelDatabase::GetLevelToUnlockMap(u + 1);
    if (state.Level < need) return;
    if (u >= 0 && u < Count(MiniFightingButton)) SetActiveIfAlive(MiniFightingButton[u], true);
}

engine::GameObject& LevelManager::GetIslandBlock(int id) const {
    if (id < 0 || id >= Count(IslandBlock))
        throw engine::EngineError("No island " + std::to_string(id));
    engine::GameObject* go = IslandBlock[id].get();
    if (go == nullptr) throw engine::EngineError("Island " + std::to_string(id) + " is gone");
    return *go;
}

int LevelManager::GetMapIDByInstanceID(int instanceID) const {
    for (int i = 0; i < Count(IslandBlock); ++i)
        if (engine::GameObject* go = IslandBlock[i].get(); go && go->GetInstanceID() == instanceID)
            return i;
    return 0;
}

void LevelManager::EnterUpgrading() {
    for (auto& b : BattleButton) SetActiveIfAlive(b, false);
    for (auto& b : MiniFightingButton) SetActiveIfAlive(b, false);
}

void LevelManager::ExitUpgrading() {
    const int u = GameManager::Instance()->GameState().UnlockMap;
    for (int i = 0; i < Count(BattleButton); ++i) SetActiveIfAlive(BattleButton[i], i == u);
    UserLevelChanged();
}

void LevelManager::MapObject(bool show) {
    for (auto& o : MapObjectsToHide) SetActiveIfAlive(o, show);
}

}  // namespace game
