#pragma once
// The introduction sequence: a full-screen panel whose caption tells the story one line after
// another. When the last line has been shown for its time, or as soon as the panel is tapped,
// it tells the tutorial (once) that the introduction has ended.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class IntroCutscene : public engine::Component, public engine::IPointerClickHandler {
  public:
    // Authored: the lines in order, the text that shows them, and each line's time (seconds
    // of game time).
    std::vector<std::string> captions;
    engine::Ref<engine::Text> caption;
    float secondsPerCaption = 3.0f;

    // Starts from the first line each time the panel is shown.
    void OnEnable() override;
    // A tap skips to the end.
    void OnPointerClick(const engine::PointerEventData& eventData) override;

    // The line shown now (-1 before the first).
    int CurrentCaption() const { return _current; }
    bool Finished() const { return _finished; }

  private:
    engine::Routine Play();
    void ShowCaption(int index);
    void Finish();

    int _current = -1;
    bool _finished = false;
};

}  // namespace game
