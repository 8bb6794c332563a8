/*
 * Copies the game state into the strip's labels and bar once a frame, with static helpers that
 * turn plain numbers into a text or a fill. Each widget reference is tested on its own, so a
 * layout that lacks one still updates the others. Without a hub or a game state the frame leaves
 * the strip as it was.
 */
#include "game/upgrading/HeadMenu.h"

#include <cmath>
#include <string>

#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/economy/PlayerLevel.h"
#include "game/plants/Currency.h"
#include "game/plants/PlantManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void HeadMenu::OnFrame() {
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState())
        return;
    const GameState& state = hub->GameState();
    if (engine::Text* t = moneyValue.get())
        t->text = Currency::KiloFormat(state.Money);
    if (engine::Text* t = moneySecondValue.get())
        t->text = IncomeLabel(hub->PlantManager()->GetTotalMoneyPerSecond());
    if (engine::Text* t = userLevelValue.get())
        t->text = std::to_string(state.Level);
    if (engine::Image* bar = userLevelImage.get())
        bar->SetFillAmount(LevelProgress(state.Level, state.Exp));
    if (engine::Text* t = happyTimeValue.get()) {
        // With no ads manager the label is hidden, just as when happy time is off.
        const GameAdsManager* ads = hub->GameAdsManager();
        const bool on = ads && ads->IsHappyTime();
        t->gameObject().SetActive(on);
        if (on)
            t->text = HappyTimeLabel(ads->HappyTimeRemaining());
    }
}

std::string HeadMenu::IncomeLabel(int32_t perSecond) {
    std::string label = "(+";
    label += Currency::PerSecond(perSecond);
    label += ")";
    return label;
}

std::string HeadMenu::HappyTimeLabel(float seconds) {
    // Negative time counts as zero and a started second counts whole: 44.2 reads "x2 0:45" and 65
    // reads "x2 1:05".
    const long s = static_cast<long>(std::ceil(std::fmax(seconds, 0.0f)));
    const long rest = s % 60;
    return "x2 " + std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

float HeadMenu::LevelProgress(int level, int exp) {
    return economy::LevelProgress(exp, economy::LevelUpRow(level));
}

void HeadMenu::SettingClicked() {
    if (GameManager* hub = GameManager::Instance())
        hub->MenuManager()->DisplaySettingMenu();
}

}  // namespace game
