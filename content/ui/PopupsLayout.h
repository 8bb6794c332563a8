#pragma once
// The popups over the menus: the battle question, level-up, reward, the offers' popups, the
// reset and quit questions, the tutorial's conversations and the notice, each wired into the
// component that opens it.

namespace engine {
class RectTransform;
}

namespace game {
class GameTutorialManager;
class MenuManager;
}  // namespace game

namespace content {

// Builds them under `root` in drawing order (later ones over earlier ones); the settings menu,
// which opens the reset question, is built already.
void BuildPopups(engine::RectTransform& root, game::MenuManager& menus,
                 game::GameTutorialManager& tutorial);

}  // namespace content
