#pragma once
// A window that says one thing and waits for the player (a game refused its data folder): the
// text on a dark panel, drawn by the immediate pass with the game's own font, nothing behind.

#include <string>

#include "engine/core/Component.h"
#include "engine/immediate/ImmediateGui.h"

namespace app {

class NoticeScreen : public engine::Component, public engine::IImmediateGui {
  public:
    std::string text;
    std::string hint = "Click or press Escape to close.";

    void OnImmediateGui(engine::ImmediateGui& gui) override;
};

}  // namespace app
