#pragma once
// The head-up strip over the map and the upgrade screen: money, total income per second, the
// player's level with its experience bar, the happy time left, and the settings button. It
// only reads the state.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace game {

class HeadMenu : public engine::Component {
  public:
    // Authored with the layout.
    engine::Ref<engine::Text> moneyValue;
    engine::Ref<engine::Text> moneySecondValue;
    engine::Ref<engine::Text> userLevelValue;
    engine::Ref<engine::Image> userLevelImage;
    // Shown only while happy time runs: "x2 0:45".
    engine::Ref<engine::Text> happyTimeValue;

    // Everything is recomputed each frame, so any change shows on the next one.
    void OnFrame() override;
    void SettingClicked();

    // Experience progress towards the next level; full at the last level of the table.
    static float LevelProgress(int level, int exp);
    // Happy time left as the label reads it: "x2 m:ss", whole seconds rounded up.
    static std::string HappyTimeLabel(float seconds);
    // The income line: "(+" the total per second in the money format "/s)".
    static std::string IncomeLabel(int32_t perSecond);
};

}  // namespace game
