/*
 * Plays timed captions in a routine started on enable. Running out of captions and a click both
 * end in Finish, whose flag lets the tutorial be told at most once.
 */
#include "game/tutorial/IntroCutscene.h"

#include "game/core/GameManager.h"
#include "game/tutorial/GameTutorialManager.h"

namespace game {

void IntroCutscene::OnEnable() {
    if (_finished)
        return;
    StartRoutine(Play());
}

void IntroCutscene::OnPointerClick(const engine::PointerEventData&) {
    Finish();
}

engine::Routine IntroCutscene::Play() {
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        // A click during the wait sets the flag, so the resumed loop has to stop before showing
        // another caption.
        if (_finished)
            co_return;
        ShowCaption(i);
        co_await engine::WaitSeconds{secondsPerCaption};
    }
    Finish();
}

void IntroCutscene::ShowCaption(int index) {
    _current = index;
    if (engine::Text* text = caption.get())
        text->text = captions[static_cast<size_t>(index)];
}

void IntroCutscene::Finish() {
    if (_finished)
        return;
    _finished = true;
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr && hub->GameTutorialManager() != nullptr)
        hub->GameTutorialManager()->IntroCutsceneFinished();
}

}  // namespace game
