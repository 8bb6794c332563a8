#pragma once
// The small helpers the upgrade screen's files share: the hub and what it reaches, money as the
// head-up display writes it, and the setters that skip an object the layout left out.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/plants/Currency.h"
#include "game/tutorial/GameTutorialManager.h"

namespace game::upgrade_screen {

using States = GameTutorialManager::States;

inline GameManager& Hub() {
    return *GameManager::Instance();
}
inline GameState& State() {
    return Hub().GameState();
}
inline GameTutorialManager& Tutorial() {
    return *Hub().GameTutorialManager();
}

inline void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get())
        g->SetActive(active);
}

inline void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get())
        t->text = value;
}

inline std::string Money(int32_t amount) {
    return Currency::KiloFormat(amount);
}

}  // namespace game::upgrade_screen
