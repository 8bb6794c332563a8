#pragma once
// Decides which full-screen menu is visible (at most one of five), opens the popups with the
// data they show, and switches the island camera's pan and zoom off while they cover the view.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/AuthoredRefs.h"
#include "game/ui/Menu.h"
#include "game/ui/PopupMenu.h"

namespace game {

class Plant;
class PlantUpgrading;
class ShopMenu;
class SettingMenu;
class SpecialOfferMenu;

class MenuManager : public engine::Component {
  public:
    // Authored with the interface layout.
    engine::Ref<engine::GraphicRaycaster> uiRaycaster;
    engine::Ref<PlantUpgrading> plantUpgrading;
    engine::Ref<MainMenu> mainMenu;
    engine::Ref<ShopMenu> shopMenu;
    engine::Ref<SettingMenu> settingMenu;
    engine::Ref<SpecialOfferMenu> specialOfferMenu;
    engine::Ref<PopupMenu> autoTapPopup;
    engine::Ref<PopupMenu> balloonPopup;
    engine::Ref<PopupMenu> levelUpPopup;
    engine::Ref<PopupMenu> rewardPopup;
    engine::Ref<PopupMenu> mapUnlockPopup;
    engine::Ref<PopupMenu> battleConfirmPopup;
    engine::Ref<PopupMenu> welcomeBackPopup;  // opened by WelcomeBack, listed with the others
    engine::Ref<engine::Text> battleLevelInfo;
    // Shown on the battle confirmation when the fight would be lost (the fight stays allowed).
    engine::Ref<engine::GameObject> battleWarning;
    // The coins a level-up paid, on the level-up popup.
    engine::Ref<engine::Text> levelUpReward;
    // Asks before the window app quits (Escape on the map).
    engine::Ref<PopupMenu> quitConfirmPopup;
    // A short message over the interface that takes no taps, and its text.
    engine::Ref<engine::GameObject> notice;
    engine::Ref<engine::Text> noticeText;
    static constexpr float NoticeSeconds = 2.5f;
    // How long a timed popup (level-up, reward, map unlock) stays, counted while it is seen.
    static constexpr float TimedPopupSeconds = 5.0f;

    void OnCreate() override;
    // Every authored reference above, by its field's name, with whether it is bound, then the
    // references of the bound menus and popups ("shopMenu.Price").
    void ForEachAuthoredRef(const AuthoredRefVisitor& visit) const;

    // The one-visible-menu rule; nullptr hides every menu.
    void SetVisibleMenu(Menu* menu);
    void CloseCurrentMenu() { SetVisibleMenu(nullptr); }
    void DisplayMainMenu();
    void DisplayShopMenu(bool canPurchase);
    void DisplaySettingMenu();
    void DisplaySpecialOfferMenu();
    void BackToPlantUpgrading();
    void DisplayPlantUpgrading(Plant& plant);
    void DisplayAutoTapPopup();
    void DisplayBalloonPopup();
    void DisplayLevelUpPopup();
    void DisplayRewardPopup(int amount);
    void DisplayMapUnlockPopup();
    void DisplayBattleConfirmPopup();
    void OnBack();
    // The back control of an app that can quit: while an ad shows, does nothing; with the quit
    // question open, closes it; with a popup open that has a close control, closes the topmost
    // one as that control does; on the upgrade screen while the tutorial hides its back
    // control, does nothing; on the map with nothing over it (no popup, no tutorial
    // conversation), asks whether to quit; otherwise OnBack().
    void BackOrAskToQuit() { BackControl(/*canQuit=*/true); }
    // The back control of an app that cannot quit (the browser): the same, except that on the
    // map with nothing over it there is nothing to go back to.
    void Back() { BackControl(/*canQuit=*/false); }
    // The open popup drawn on top among those with a close control (the upgrade screen's sale
    // question included); nullptr when none is open.
    PopupMenu* TopClosablePopup() const;
    // Every open popup: the manager's own in a fixed order, then the settings' reset question
    // and the upgrade screen's sale question. `closableOnly` leaves out the welcome back and
    // the quit question.
    std::vector<PopupMenu*> OpenPopups(bool closableOnly) const;
    void DisplayQuitConfirmPopup();
    // Shows `text` for NoticeSeconds of real time; a newer notice replaces an older one.
    void DisplayNotice(const std::string& text);
    // Switches the pan-and-zoom component of the island camera rig.
    void CameraHandle(bool enable);
    bool CameraHandleEnabled() const;
    engine::GraphicRaycaster* UIRaycaster() const { return uiRaycaster.get(); }
    bool HasOpenMenu() const { return _hasOpenMenu; }
    Menu* CurrentMenu() const { return _currentMenu.get(); }

    // For the state dump: the visible full-screen menu's object name ("" when none) and the
    // names of the open popups.
    std::string VisibleMenuName() const;
    std::vector<std::string> OpenPopupNames() const;

  private:
    void BackControl(bool canQuit);
    PopupMenu* ResetConfirmPopup() const;
    PopupMenu* SellConfirmPopup() const;
    void ShowTimedPopup(PopupMenu& popup, bool interstitialAfter);
    // Closes `popup` `delay` seconds from now, unless it was covered meanwhile (its hidden
    // seconds grew past `hiddenBefore`): then it waits that much longer.
    void CloseTimedPopupLater(engine::Ref<PopupMenu> popup, float delay, float hiddenBefore,
                              bool handling, bool interstitialAfter);

    std::array<engine::Ref<Menu>, 5> _menus;
    engine::Ref<Menu> _currentMenu;
    bool _hasOpenMenu = false;
    int _noticeSerial = 0;
};

}  // namespace game
