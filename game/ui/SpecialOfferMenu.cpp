/*
 * Turns clicks on the special offers into rewarded videos or the balloon popup, and decides when
 * the coming-soon banner shows. The video amounts are looked up at each click from the row of the
 * player's current level, so a level gained while the menu is open counts at once. The banner is
 * checked on enabling and again on every frame, so it follows an island being opened while the
 * panel is visible.
 */
#include "game/ui/SpecialOfferMenu.h"

#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/UserLevel.h"
#include "game/progression/LevelManager.h"
#include "game/ui/MenuManager.h"

namespace game {

namespace {
Offer CurrentOffer() {
    return OffersDatabase::GetOffer(GameManager::Instance()->GameState().Level);
}
}  // namespace

void SpecialOfferMenu::OnBack() {
    GameManager::Instance()->MenuManager()->DisplayMainMenu();
}

void SpecialOfferMenu::RandomGiftClicked() {
    GameManager::Instance()->GameAdsManager()->ShowRewardedVideo("random", CurrentOffer().Random);
}

void SpecialOfferMenu::HappyTimeClicked() {
    GameManager::Instance()->GameAdsManager()->ShowRewardedVideo("happy_time",
                                                                 CurrentOffer().HappyTime);
}

void SpecialOfferMenu::BalloonClicked() {
    GameManager::Instance()->MenuManager()->DisplayBalloonPopup();
}

void SpecialOfferMenu::OnPointerDown(const engine::PointerEventData& eventData) {
    // A graphic under the press means the interface took it, not the balloon's collider.
    if (eventData.pointerPressRaycast.graphic.alive())
        return;
    if (GameManager::Instance()->IsButtonPressed())
        return;
    BalloonClicked();
}

void CommingSoon::OnBack() {
    GameManager::Instance()->MenuManager()->DisplayMainMenu();
}

void CommingSoon::OnEnable() {
    AnimatedMenu::OnEnable();
    ShowWhenNoIslandIsLeft();
}

void CommingSoon::OnFrame() {
    AnimatedMenu::OnFrame();
    ShowWhenNoIslandIsLeft();
}

void CommingSoon::ShowWhenNoIslandIsLeft() {
    engine::GameObject* shown = banner.get();
    GameManager* hub = GameManager::Instance();
    if (shown == nullptr || hub == nullptr || !hub->HasGameState() || !hub->LevelManager())
        return;
    // The signed cast makes islands - 1 equal -1 for an empty list instead of wrapping to a huge
    // number.
    const auto islands = static_cast<int32_t>(hub->LevelManager()->GetIslandBlocks().size());
    // With 5 islands the banner shows once UnlockMap reaches 4.
    const bool allOpen = hub->GameState().UnlockMap >= islands - 1;
    // SetActive is called only on a change, since this runs each frame.
    if (shown->activeSelf() != allOpen)
        shown->SetActive(allOpen);
}

}  // namespace game
