/*
 * Shows one full-screen menu at a time, opens popups with the data they display, and answers the
 * back control. Openers set the island camera's panning, pass their menu to SetVisibleMenu, then
 * fill in the screen and report to analytics or the tutorial. Timed popups run through a chain of
 * delayed calls that ends by hiding the popup and putting the camera back as it was found. The
 * back control walks down from whatever covers the most, ad first, to the current menu, and relies
 * on the same popup listing that the state dump uses. OnCreate has to run before any menu can be
 * shown, because it fills the list SetVisibleMenu goes through.
 */
#include "game/ui/MenuManager.h"

#include <string>
#include <utility>

#include "engine/io/Log.h"
#include "engine/panzoom/PanZoom.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/AdNetwork.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/UserLevel.h"
#include "game/plants/Currency.h"
#include "game/plants/Plant.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/SettingMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/SpecialOfferMenu.h"
#include "game/upgrading/PlantUpgrading.h"
#include "game/util/Timer.h"

namespace game {

namespace {
// Gives nullptr when the hub, the rig or its component is missing, so the camera switches below do
// nothing instead of failing.
engine::PanZoom* ScrollPanZoom() {
    GameManager* hub = GameManager::Instance();
    engine::GameObject* rig = hub ? hub->ScrollCamera() : nullptr;
    return rig ? rig->GetComponent<engine::PanZoom>() : nullptr;
}

// The first text on the object or below it.
engine::Text* FirstText(engine::GameObject& go) {
    return go.GetComponentInChildren<engine::Text>(true);
}

// The tutorial's conversations after its lost battle cover the map and take every press, as a
// popup does, though the menus do not open them.
bool ConversationOpen() {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub ? hub->GameTutorialManager() : nullptr;
    if (tutorial == nullptr)
        return false;
    // The hierarchy check matters: a conversation whose own flag is on under a hidden parent does
    // not cover the map and must not block the quit question.
    for (const auto* conversation : {&tutorial->loseConversation, &tutorial->finalConversation})
        if (engine::GameObject* go = conversation->get(); go && go->activeInHierarchy())
            return true;
    return false;
}

// The tutorial hides the upgrade screen's back control until it sends the player back.
bool TutorialHoldsBack() {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub ? hub->GameTutorialManager() : nullptr;
    engine::GameObject* back = tutorial ? tutorial->backPlantUpgradingHide.get() : nullptr;
    // An unbound back control counts as not held, so a layout without one never blocks going back.
    // The object's own flag is read, so a hidden parent alone does not look like the tutorial
    // holding it.
    return back != nullptr && !back->activeSelf();
}

// The popups the manager opens, in the dump's order, each under its field's name. `closable`:
// it has a close control that the back control works as; the welcome back and the quit
// question have ways of their own. The settings' reset question and the upgrade screen's sale
// question belong to their screens and are added after these (see OpenPopups).
struct PopupField {
    const char* name;
    engine::Ref<PopupMenu> MenuManager::*field;
    bool closable;
};
// OpenPopups and ForEachAuthoredRef both walk this table, so a row added here reaches the listing
// and the binding check together. The row order is the order of the reported names.
constexpr PopupField kPopups[] = {
    {"autoTapPopup", &MenuManager::autoTapPopup, true},
    {"balloonPopup", &MenuManager::balloonPopup, true},
    {"levelUpPopup", &MenuManager::levelUpPopup, true},
    {"rewardPopup", &MenuManager::rewardPopup, true},
    {"mapUnlockPopup", &MenuManager::mapUnlockPopup, true},
    {"battleConfirmPopup", &MenuManager::battleConfirmPopup, true},
    {"welcomeBackPopup", &MenuManager::welcomeBackPopup, false},
    {"quitConfirmPopup", &MenuManager::quitConfirmPopup, false},
};

// The index counts within the popup's own parent, found by comparing addresses. An object without
// a parent gets 0.
size_t SiblingIndex(const engine::Transform& t) {
    const engine::Transform* parent = t.parent();
    if (parent == nullptr)
        return 0;
    for (size_t i = 0; i < parent->childCount(); ++i)
        if (&parent->GetChild(i) == &t)
            return i;
    return 0;
}
}  // namespace

void MenuManager::OnCreate() {
    if (!uiRaycaster)
        engine::Log::Error("GraphicRaycaster not found! Will place objects on button click");
    // The list takes its own references from the fields as they are now, so the menus must be
    // bound before this runs; a field rebound later would not be seen by SetVisibleMenu.
    _menus = {engine::Ref<Menu>(plantUpgrading.get()), engine::Ref<Menu>(mainMenu.get()),
              engine::Ref<Menu>(shopMenu.get()), engine::Ref<Menu>(settingMenu.get()),
              engine::Ref<Menu>(specialOfferMenu.get())};
    for (auto& menu : _menus)
        if (Menu* m = menu.get())
            m->Init();
}

// Unbound entries are skipped, so nullptr matches nothing and every active menu is sent away.
// _currentMenu changes only on a match: after closing everything it still names the last menu
// shown, and _hasOpenMenu is what tells that none is open.
void MenuManager::SetVisibleMenu(Menu* menu) {
    _hasOpenMenu = false;
    for (auto& entry : _menus) {
        Menu* m = entry.get();
        if (m == nullptr)
            continue;
        if (m == menu) {
            m->MoveOnscreen();
            _hasOpenMenu = true;
            _currentMenu = m;
        } else if (m->gameObject().activeSelf()) {
            // Reached only for menus that are active, so one already hidden is not sent offscreen
            // a second time.
            m->MoveOffscreen();
        }
    }
}

void MenuManager::DisplayMainMenu() {
    // This is the one menu opener that switches panning on; the others switch it off or, like
    // BackToPlantUpgrading, leave it alone.
    CameraHandle(true);
    SetVisibleMenu(mainMenu.get());
    GameManager::Instance()->GameAnalyticsManager()->MainScreen();
}

void MenuManager::DisplayShopMenu(bool canPurchase) {
    GameManager* hub = GameManager::Instance();
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    // Opening the shop is what Map06 waits for. The script moves on to Map07 before the shop is
    // made visible, so that state's entry cannot count on the shop already being open.
    if (tutorial->IsStage(GameTutorialManager::States::Map06))
        tutorial->IncreaseState();
    CameraHandle(false);
    SetVisibleMenu(shopMenu.get());
    if (ShopMenu* shop = shopMenu.get())
        shop->CanPurchase(canPurchase);
    hub->GameAnalyticsManager()->ClickShop();
}

void MenuManager::DisplaySettingMenu() {
    CameraHandle(false);
    SetVisibleMenu(settingMenu.get());
}

void MenuManager::DisplaySpecialOfferMenu() {
    CameraHandle(false);
    SetVisibleMenu(specialOfferMenu.get());
    GameManager::Instance()->GameAnalyticsManager()->ClickOffers();
}

// Neither reloads the screen nor touches the camera: the screen keeps the plant of its last
// ReloadUI, and panning stays as the previous menu left it.
void MenuManager::BackToPlantUpgrading() {
    SetVisibleMenu(plantUpgrading.get());
}

void MenuManager::DisplayPlantUpgrading(Plant& plant) {
    CameraHandle(false);
    SetVisibleMenu(plantUpgrading.get());
    if (PlantUpgrading* screen = plantUpgrading.get())
        screen->ReloadUI(plant);
    GameManager* hub = GameManager::Instance();
    const GameState& state = hub->GameState();
    // Holds only between the two tutorial parts: the first has been viewed and the battle part has
    // not. The hook runs on each opening of the screen in that span, after the plant has been
    // loaded into it.
    if (state.TutorialViewed && !state.BattleTutorialViewed)
        hub->GameTutorialManager()->TutorialUpgradingScreen();
}

void MenuManager::DisplayAutoTapPopup() {
    if (GameManager::Instance()->GameAdsManager()->IsAutoTap())
        return;
    if (PopupMenu* popup = autoTapPopup.get())
        popup->gameObject().SetActive(true);
}

void MenuManager::DisplayBalloonPopup() {
    PopupMenu* popup = balloonPopup.get();
    if (popup)
        popup->gameObject().SetActive(true);
    GameTutorialManager* tutorial = GameManager::Instance()->GameTutorialManager();
    // In Map04 the popup's GetIt is called with Free at once, without waiting for a press. The
    // script moves on even when the popup is unbound, and it does so first, so a second call no
    // longer finds Map04.
    if (tutorial->IsStage(GameTutorialManager::States::Map04)) {
        tutorial->IncreaseState();
        if (auto* balloon = popup ? popup->gameObject().GetComponent<BalloonPopupMenu>() : nullptr)
            balloon->GetIt(BalloonPopupMenu::Free);
    }
}

void MenuManager::ShowTimedPopup(PopupMenu& popup, bool interstitialAfter) {
    // Read before the camera is switched off, since afterwards the answer would be false. Opened
    // over the shop, where panning is already off, the popup leaves it off when it closes.
    const bool handling = CameraHandleEnabled();
    CameraHandle(false);
    popup.gameObject().SetActive(true);
    // The hidden time so far is passed as the starting point, so only time spent covered after
    // this opening lengthens the stay.
    CloseTimedPopupLater(&popup, TimedPopupSeconds, popup.HiddenSeconds(), handling,
                         interstitialAfter);
}

// Each call waits once and then either closes the popup or schedules another call. With a delay of
// 5 and 2 seconds covered, the check at 5 finds 2 hidden seconds and waits 2 more from the new
// starting point. If nothing covers it meanwhile, it closes at 7, having been seen for 5.
void MenuManager::CloseTimedPopupLater(engine::Ref<PopupMenu> popup, float delay,
                                       float hiddenBefore, bool handling, bool interstitialAfter) {
    Timer::DelayedCall(
        delay,
        [this, popup, hiddenBefore, handling, interstitialAfter] {
            PopupMenu* p = popup.get();
            // The time it spent covered (a popup over it, an ad) was no stay: it stays as much
            // longer, so that it is seen, say the level-up opened under the balloon's popup.
            const float hidden = p ? p->HiddenSeconds() - hiddenBefore : 0.0f;
            // A popup already closed or destroyed is not waited for again.
            if (p && p->gameObject().activeSelf() && hidden > 0.0f) {
                CloseTimedPopupLater(popup, hidden, p->HiddenSeconds(), handling,
                                     interstitialAfter);
                // Only the last call of the chain gets past this return, so the camera is put back
                // and the ad requested once per opening.
                return;
            }
            if (p)
                p->gameObject().SetActive(false);
            CameraHandle(handling);
            if (interstitialAfter)
                Timer::DelayedCall(
                    2.0f, [] { GameManager::Instance()->GameAdsManager()->ShowInterstitial(); },
                    this);
        },
        this);
}

void MenuManager::DisplayLevelUpPopup() {
    PopupMenu* popup = levelUpPopup.get();
    if (popup == nullptr)
        return;
    const int level = GameManager::Instance()->GameState().Level;
    if (engine::Text* text = FirstText(popup->gameObject()))
        text->text = std::to_string(level);
    // The popup comes right after the level-up, which paid the previous level's reward.
    if (engine::Text* reward = levelUpReward.get()) {
        // At level 4 the reward of level 3 is shown. Where the table has no entry for the level
        // before, the text is hidden, so an amount left from an earlier level-up is not seen and
        // no missing entry is looked up.
        const bool known = UserLevelDatabase::Contains(level - 1);
        reward->gameObject().SetActive(known);
        if (known)
            reward->text = std::string("+").append(
                Currency::KiloFormat(UserLevelDatabase::GetUserLevel(level - 1).Reward));
    }
    ShowTimedPopup(*popup, false);
}

void MenuManager::DisplayRewardPopup(int amount) {
    PopupMenu* popup = rewardPopup.get();
    if (popup == nullptr)
        return;
    // Set before the popup is activated, so it opens with the new amount; UpdateValue therefore
    // has to work on an inactive popup.
    popup->UpdateValue(amount);
    ShowTimedPopup(*popup, false);
}

void MenuManager::DisplayMapUnlockPopup() {
    // The only timed popup that is followed by an interstitial, requested two seconds after it
    // closes.
    if (PopupMenu* popup = mapUnlockPopup.get())
        ShowTimedPopup(*popup, true);
}

void MenuManager::DisplayBattleConfirmPopup() {
    GameManager* hub = GameManager::Instance();
    GameState& state = hub->GameState();
    if (PopupMenu* popup = battleConfirmPopup.get())
        popup->gameObject().SetActive(true);
    // The level asked for is that of the map after the last unlocked one: with UnlockMap at 1, it
    // is map 2's.
    const int required = UserLevelDatabase::GetLevelToUnlockMap(state.UnlockMap + 1);
    if (engine::Text* info = battleLevelInfo.get()) {
        info->text = "Require Level " + std::to_string(required);
        // Dividing by 255 turns byte colours into the 0 to 1 range, so 94 becomes about 0.37.
        // Below the required level the text is red; exactly at it, it is already green.
        info->color = state.Level < required ? glm::vec4(255, 0, 94, 255) / 255.0f
                                             : glm::vec4(58, 255, 0, 255) / 255.0f;
    }
    if (engine::GameObject* warning = battleWarning.get())
        warning->SetActive(!hub->LevelManager()->BattleWins());
    // Only the tutorial's battle step moves on here; from any other state one more step would
    // restart the introduction.
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    if (!state.BattleTutorialViewed && tutorial->IsStage(GameTutorialManager::States::Battle01))
        tutorial->IncreaseState();
}

// Goes to the last menu shown, even if it has since been closed, because _currentMenu is not
// cleared.
void MenuManager::OnBack() {
    if (Menu* menu = _currentMenu.get())
        menu->OnBack();
}

// The first case that applies takes the press and ends the call, so the order of the checks is the
// order of priority.
void MenuManager::BackControl(bool canQuit) {
    // An ad covers the whole screen and takes its own taps: the game under it stays as it is.
    if (auto* ads = engine::Runtime::Current().FindService<engine::AdNetwork>();
        ads && ads->showing() != engine::AdNetwork::Showing::None)
        return;
    PopupMenu* quit = quitConfirmPopup.get();
    // The quit question is not marked closable, so TopClosablePopup would pass it over. Checked
    // here, a second press on the map closes the question the first one opened.
    if (quit && quit->gameObject().activeSelf()) {
        quit->Close();
        return;
    }
    if (PopupMenu* top = TopClosablePopup()) {
        top->Close();
        return;
    }
    // The leading test keeps an unbound screen from matching an empty _currentMenu, as both would
    // be nullptr.
    if (plantUpgrading && _currentMenu.get() == plantUpgrading.get() && TutorialHoldsBack())
        return;
    MainMenu* map = mainMenu.get();
    // Being the current menu is not enough: the map menu stays current after all menus are closed,
    // so its active flag is checked too.
    const bool onMap = map && _currentMenu.get() == map && map->gameObject().activeSelf();
    // The names include the welcome back, which has no close control. With it or a conversation
    // over the map, the press falls through to OnBack(), which MainMenu leaves empty.
    if (onMap && OpenPopupNames().empty() && !ConversationOpen()) {
        if (canQuit)
            DisplayQuitConfirmPopup();
        return;
    }
    OnBack();
}

PopupMenu* MenuManager::TopClosablePopup() const {
    // Later siblings draw on top; the settings' reset question sits under the popups.
    PopupMenu* top = nullptr;
    size_t topIndex = 0;
    for (PopupMenu* p : OpenPopups(/*closableOnly=*/true)) {
        // Left out of the comparison and tried only when no other closable popup is open, whatever
        // its sibling index.
        if (p == ResetConfirmPopup())
            continue;
        const size_t index = SiblingIndex(p->transform());
        // The highest index wins: of popups at 3 and 5, the one at 5 is closed. On equal indices
        // the one listed first is kept.
        if (top == nullptr || index > topIndex) {
            top = p;
            topIndex = index;
        }
    }
    if (top != nullptr)
        return top;
    if (PopupMenu* p = ResetConfirmPopup(); p && p->gameObject().activeInHierarchy())
        return p;
    return nullptr;
}

PopupMenu* MenuManager::ResetConfirmPopup() const {
    const SettingMenu* settings = settingMenu.get();
    return settings ? settings->resetConfirmPopup.get() : nullptr;
}

PopupMenu* MenuManager::SellConfirmPopup() const {
    const PlantUpgrading* screen = plantUpgrading.get();
    return screen ? screen->sellConfirmPopup.get() : nullptr;
}

std::vector<PopupMenu*> MenuManager::OpenPopups(bool closableOnly) const {
    std::vector<PopupMenu*> open;
    auto add = [&open](PopupMenu* p) {
        // Tests the whole hierarchy, so a question left active under a hidden settings or upgrade
        // screen does not count as open.
        if (p && p->gameObject().activeInHierarchy())
            open.push_back(p);
    };
    for (const PopupField& popup : kPopups)
        if (popup.closable || !closableOnly)
            add((this->*popup.field).get());
    // These two are added whatever closableOnly says, as both can be closed by the back control.
    add(ResetConfirmPopup());
    add(SellConfirmPopup());
    return open;
}

void MenuManager::DisplayQuitConfirmPopup() {
    if (PopupMenu* popup = quitConfirmPopup.get())
        popup->gameObject().SetActive(true);
}

void MenuManager::DisplayNotice(const std::string& text) {
    engine::GameObject* shown = notice.get();
    if (shown == nullptr)
        return;
    if (engine::Text* t = noticeText.get())
        t->text = text;
    shown->SetActive(true);
    // Each notice takes a new number, and its timer hides the object only if that number is still
    // the latest. With notices at 0 and 1 seconds, the timer at 2.5 finds a newer number and does
    // nothing; the one at 3.5 hides the second notice.
    const int serial = ++_noticeSerial;
    engine::Ref<MenuManager> self(this);
    Timer::DelayedCall(
        NoticeSeconds,
        [self, serial] {
            // The reference is tested first, because the callback may run after this manager is
            // destroyed and must not read its members then.
            if (!self || serial != self->_noticeSerial)
                return;
            if (engine::GameObject* go = self->notice.get())
                go->SetActive(false);
        },
        this, true);
}

void MenuManager::CameraHandle(bool enable) {
    if (engine::PanZoom* pz = ScrollPanZoom())
        pz->SetEnabled(enable);
}

// Without a pan-and-zoom component the answer is false, the same as when it is switched off.
bool MenuManager::CameraHandleEnabled() const {
    engine::PanZoom* pz = ScrollPanZoom();
    return pz != nullptr && pz->enabled();
}

void MenuManager::ForEachAuthoredRef(const AuthoredRefVisitor& visit) const {
    const std::pair<const char*, bool> fields[] = {
        {"uiRaycaster", static_cast<bool>(uiRaycaster)},
        {"plantUpgrading", static_cast<bool>(plantUpgrading)},
        {"mainMenu", static_cast<bool>(mainMenu)},
        {"shopMenu", static_cast<bool>(shopMenu)},
        {"settingMenu", static_cast<bool>(settingMenu)},
        {"specialOfferMenu", static_cast<bool>(specialOfferMenu)},
        {"battleLevelInfo", static_cast<bool>(battleLevelInfo)},
        {"battleWarning", static_cast<bool>(battleWarning)},
        {"levelUpReward", static_cast<bool>(levelUpReward)},
        {"notice", static_cast<bool>(notice)},
        {"noticeText", static_cast<bool>(noticeText)},
    };
    for (const auto& [name, bound] : fields)
        visit(name, bound);
    // Popup bindings come from the shared table, so a new popup needs no entry in the list above.
    for (const PopupField& popup : kPopups)
        visit(popup.name, static_cast<bool>(this->*popup.field));

    // The parts of those menus and popups that the layout binds with them, for the ones bound.
    if (const ShopMenu* shop = shopMenu.get()) {
        visit("shopMenu.layoutPlantPrefab", static_cast<bool>(shop->layoutPlantPrefab));
        visit("shopMenu.Price", static_cast<bool>(shop->Price));
        visit("shopMenu.TreeName", static_cast<bool>(shop->TreeName));
        visit("shopMenu.Purchase", static_cast<bool>(shop->Purchase));
        visit("shopMenu.previous", static_cast<bool>(shop->previous));
        visit("shopMenu.next", static_cast<bool>(shop->next));
        visit("shopMenu.browseHint", static_cast<bool>(shop->browseHint));
    }
    if (const SettingMenu* settings = settingMenu.get()) {
        visit("settingMenu.musicOn", static_cast<bool>(settings->musicOn));
        visit("settingMenu.musicOff", static_cast<bool>(settings->musicOff));
        visit("settingMenu.soundOn", static_cast<bool>(settings->soundOn));
        visit("settingMenu.soundOff", static_cast<bool>(settings->soundOff));
        visit("settingMenu.vibrationOn", static_cast<bool>(settings->vibrationOn));
        visit("settingMenu.vibrationOff", static_cast<bool>(settings->vibrationOff));
        visit("settingMenu.resetConfirmPopup", static_cast<bool>(settings->resetConfirmPopup));
        visit("settingMenu.skipTutorialButton", static_cast<bool>(settings->skipTutorialButton));
    }
    if (PopupMenu* popup = rewardPopup.get()) {
        const auto* reward = popup->gameObject().GetComponent<RewardPopupMenu>();
        // If the popup is bound but lacks the expected component, its parts are reported as
        // unbound rather than left out. The balloon popup is treated the same way.
        visit("rewardPopup.moneyValue", reward && reward->moneyValue);
        visit("rewardPopup.moneyOutline", reward && reward->moneyOutline);
    }
    if (PopupMenu* popup = balloonPopup.get()) {
        const auto* balloon = popup->gameObject().GetComponent<BalloonPopupMenu>();
        visit("balloonPopup.getIt", balloon && balloon->getIt);
        visit("balloonPopup.moneyValue", balloon && balloon->moneyValue);
        visit("balloonPopup.videoBadge", balloon && balloon->videoBadge);
    }
}

std::string MenuManager::VisibleMenuName() const {
    // Reads the active flags rather than _currentMenu, which goes on naming a menu after it is
    // closed. The first active entry in the list's order is returned.
    for (const auto& entry : _menus)
        if (Menu* m = entry.get(); m && m->gameObject().activeSelf())
            return m->gameObject().name();
    return {};
}

std::vector<std::string> MenuManager::OpenPopupNames() const {
    std::vector<std::string> names;
    // Uses the scene objects' names, which need not match the field names given by
    // ForEachAuthoredRef, and includes the popups without a close control.
    for (const PopupMenu* p : OpenPopups(/*closableOnly=*/false))
        names.push_back(p->gameObject().name());
    return names;
}

}  // namespace game
