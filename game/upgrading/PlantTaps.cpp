/*
 * Turns a frame's input into accepted taps and runs the clock of the boost. Poll notes at each
 * mouse press whether a popup was open, then takes either the touch path or the mouse path, never
 * both. AutoTap keeps its own start time and calls back once per period gone. Shown has to run as
 * the screen opens, since it records the frame whose release Poll ignores.
 */
#include "game/upgrading/PlantTaps.h"

#include <optional>

#include "engine/input/Input.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UI.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/UpgradeScreenKit.h"

namespace game {

using namespace upgrade_screen;

void PlantTaps::Shown() {
    _startTime = 0.0f;
    _shownFrame = engine::Time::frameCount();
    _pressUnderPopup = false;
}

namespace {

bool PopupOpen() {
    const MenuManager* menus = Hub().MenuManager();
    return menus != nullptr && !menus->OpenPopups(/*closableOnly=*/false).empty();
}

}  // namespace

void PlantTaps::Poll(const Accept& accept) {
    const bool popupOpen = PopupOpen();
    // Noted ahead of the opening-frame return below, so a press made in that very frame is still
    // remembered as the popup's.
    if (engine::Input::GetMouseButtonDown(0))
        _pressUnderPopup = popupOpen;
    // The release that selected the plant on the map is not a tap on its screen.
    if (engine::Time::frameCount() == _shownFrame)
        return;
    const bool popupsPress = popupOpen || _pressUnderPopup;
    if (engine::Input::touchSupported()) {
        const int n = engine::Input::touchCount();
        if (n < 1 || popupsPress)
            return;
        Hub().GameAnalyticsManager()->ClickPlant(n);
        // Asked once a frame: the pointer, and so the answer, is the same for every touch
        // (a raycast over the whole interface, too slow to repeat per finger).
        std::optional<bool> overButton;
        for (int i = 0; i < n; ++i) {
            const engine::Touch touch = engine::Input::GetTouch(i);
            if (touch.phase != engine::TouchPhase::Ended)
                continue;
            // Read again for each touch, so a stage change made by accept already holds for the
            // next finger.
            const bool isTutorial = Tutorial().IsStage(States::PlantUpgrading03);
            if (!isTutorial && !overButton)
                overButton = Hub().IsButtonPressed();
            if (!isTutorial && *overButton)
                continue;
            accept(glm::vec3(touch.position, 0.0f), isTutorial, false);
        }
        return;
    }
    if (!engine::Input::GetMouseButtonUp(0) || popupsPress)
        return;
    const bool isTutorial = Tutorial().IsStage(States::PlantUpgrading03);
    if (!isTutorial && Hub().IsButtonPressed())
        return;
    accept(engine::Input::mousePosition(), isTutorial, true);
}

void PlantTaps::AutoTap(engine::GameObject* bar, float period, const std::function<void()>& tap) {
    GameAdsManager& ads = *Hub().GameAdsManager();
    ads.AutoTapReduce(engine::Time::deltaTime());
    // Leaving here keeps the old clock start: Shown or ResetAutoTapClock has to clear it, or the
    // next boost would tap for the whole gap.
    if (!ads.IsAutoTap()) {
        if (bar)
            bar->SetActive(false);
        return;
    }
    if (bar) {
        bar->SetActive(true);
        if (auto* image = bar->GetComponent<engine::Image>())
            image->SetFillAmount(ads.AutoTapRemainingPercent());
    }
    // The first step only sets the clock, so the first tap comes one period later.
    if (_startTime == 0.0f) {
        _startTime = engine::Time::time();
        return;
    }
    // Adding the period instead of taking the present time keeps the remainder: with 0.25, 0.6 s
    // gone gives two taps and leaves 0.1 s. The period must be above zero, or the loop would not
    // end.
    while (engine::Time::time() - _startTime >= period) {
        tap();
        _startTime += period;
    }
}

}  // namespace game
