/*
 * Shows overlay popups and turns their button presses into calls on the hub's managers, most
 * handlers ending in Close(). OnEnable and Close work as a pair: the camera flag read on opening
 * is written back on closing, so an override of OnEnable has to call the base version first. The
 * button handlers and Close use the hub without a null check and need it to exist by then.
 */
#include "game/ui/PopupMenu.h"

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/UserLevel.h"
#include "game/plants/Currency.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"

namespace game {

namespace {

// The offers table row of the player's current level.
Offer CurrentOffer() {
    return OffersDatabase::GetOffer(GameManager::Instance()->GameState().Level);
}

// The balloon offer of both balloon buttons. In the tutorial's balloon step the balloon is
// granted at once, and the tutorial has moved on by the time the popup closes.
void TakeBalloon(PopupMenu& popup, bool purchaseEvent) {
    GameManager* hub = GameManager::Instance();
    // Read before anything else happens, so the amount belongs to the level the player has at the
    // moment of the press.
    const int amount = CurrentOffer().Balloon;
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    if (tutorial->IsStage(GameTutorialManager::States::Map05)) {
        // Must run before popup.Close() below, which refuses to close while the stage is still
        // Map05.
        tutorial->IncreaseState();
        hub->GameAdsManager()->RewardedVideoAdRewarded("balloon", amount, purchaseEvent);
    } else {
        hub->GameAdsManager()->ShowRewardedVideo("balloon", amount);
    }
    hub->GameAnalyticsManager()->ClickBalloon();
    popup.Close();
}

}  // namespace

void PopupMenu::OnEnable() {
    _hiddenSeconds = 0.0f;
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || hub->MenuManager() == nullptr)
        return;
    // Read before it is switched off, otherwise Close would restore false. With popups stacked,
    // the first remembers true and the second false; closing the second leaves the camera off and
    // closing the first turns it on again, so the last one opened should close first.
    _cameraHandleEnabled = hub->MenuManager()->CameraHandleEnabled();
    hub->MenuManager()->CameraHandle(false);
}

void PopupMenu::OnFrame() {
    if (Covered())
        _hiddenSeconds += engine::Time::unscaledDeltaTime();
}

bool PopupMenu::Covered() const {
    if (auto* ads = engine::Runtime::Current().FindService<engine::AdNetwork>();
        ads && ads->showing() != engine::AdNetwork::Showing::None)
        return true;
    // Later siblings draw on top; every popup covers the whole screen with its backdrop.
    const engine::Transform* parent = transform().parent();
    // A popup without a parent has no siblings, so only an ad can cover it.
    if (parent == nullptr)
        return false;
    bool above = false;
    for (size_t i = 0; i < parent->childCount(); ++i) {
        const engine::GameObject& sibling = parent->GetChild(i).gameObject();
        if (above && sibling.activeSelf() && sibling.GetComponent<PopupMenu>() != nullptr)
            return true;
        // Updated after the test, so the popup never counts as covering itself. With children A,
        // this, B, A is passed over, this one sets the flag, and only B can cover it.
        above = above || &sibling == &gameObject();
    }
    return false;
}

void PopupMenu::Close() {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    // Both conditions are needed: once the tutorial counts as viewed, the popup closes even at
    // Map05.
    if (!tutorial->TutorialViewed() && tutorial->IsStage(GameTutorialManager::States::Map05))
        return;
    hub->MenuManager()->CameraHandle(_cameraHandleEnabled);
    gameObject().SetActive(false);
}

void RewardPopupMenu::UpdateValue(int value) {
    // Formatted once for both labels, so fill and outline cannot show different amounts; either
    // label may be absent.
    const std::string text = Currency::KiloFormat(value);
    if (engine::Text* t = moneyValue.get())
        t->text = text;
    if (engine::Text* t = moneyOutline.get())
        t->text = text;
}

void RewardPopupMenu::BalloonClicked() {
    TakeBalloon(*this, /*purchaseEvent=*/false);
}

void BalloonPopupMenu::OnEnable() {
    PopupMenu::OnEnable();
    // Runs on every opening, so a "Free" left from an earlier one is replaced and the video badge
    // returns. A caller that wants "Free" has to set it after the popup is enabled.
    GetIt("Get it");
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState())
        return;
    if (engine::Text* t = moneyValue.get())
        t->text = Currency::KiloFormat(CurrentOffer().Balloon);
}

void BalloonPopupMenu::GetIt(const std::string& value) {
    if (engine::Text* t = getIt.get())
        t->text = value;
    // Only the tutorial's free balloon comes without a video.
    if (engine::GameObject* badge = videoBadge.get())
        badge->SetActive(value != Free);
}

void BalloonPopupMenu::BalloonClicked() {
    TakeBalloon(*this, /*purchaseEvent=*/true);
}

void AutotapPopupMenu::AutoTapClicked() {
    GameManager* hub = GameManager::Instance();
    hub->GameAnalyticsManager()->ClickAutoTap();
    hub->GameAdsManager()->ShowRewardedVideo("auto_tap", CurrentOffer().AutoTap);
    Close();
}

void FightingConfirmPopupMenu::FightingConfirmClicked() {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    // Only the Battle02 stage is reported to the tutorial; at other stages the battle simply
    // starts.
    if (tutorial->IsStage(GameTutorialManager::States::Battle02))
        tutorial->BattleFightingFinished();
    hub->LevelManager()->Battle();
    Close();
}

void BattleLoseConvension::OnPointerDown(const engine::PointerEventData&) {
    // Counts from 0: the first press makes it 1 and swaps the pages, the second makes it 2 and
    // ends the conversation. Higher values match neither branch.
    ++_currentStep;
    if (_currentStep == 1) {
        if (engine::GameObject* page = complain.get())
            page->SetActive(false);
        if (engine::GameObject* page = explain.get())
            page->SetActive(true);
    } else if (_currentStep == 2) {
        GameManager::Instance()->GameTutorialManager()->IncreaseState();
        // Destroying the object alone would leave camera handling as the popup set it, so Close
        // comes first to restore it.
        Close();
        gameObject().world().Destroy(gameObject());
    }
}

}  // namespace game
