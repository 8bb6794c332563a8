#include "content/ui/MenusLayout.h"

#include <functional>
#include <string>

#include "content/ui/LayoutKit.h"
#include "engine/carousel/HorizontalSnapScroll.h"
#include "engine/modelview/UIModelView.h"
#include "game/core/GameManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/SettingMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/SpecialOfferMenu.h"
#include "game/upgrading/PlantUpgrading.h"

// Everything here sits on the 1080 x 1920 reference canvas; positions are from its centre,
// y up. Full-screen menus and popups are a dimming backdrop that takes the pointer (so taps do
// not reach the islands behind) and a card in the middle; the main menu has no backdrop and
// only its buttons take the pointer.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using layout::AddImage;
using layout::Stretch;

namespace palette {
constexpr vec4 kBackdrop{0.0f, 0.0f, 0.0f, 0.55f};
constexpr vec4 kCard{0.98f, 0.96f, 0.90f, 1.0f};
constexpr vec4 kTitle{0.16f, 0.35f, 0.18f, 1.0f};
constexpr vec4 kInk{0.20f, 0.20f, 0.20f, 1.0f};
constexpr vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr vec4 kGreen{0.30f, 0.69f, 0.31f, 1.0f};
constexpr vec4 kOrange{1.0f, 0.60f, 0.0f, 1.0f};
constexpr vec4 kRed{0.86f, 0.26f, 0.26f, 1.0f};
constexpr vec4 kGrey{0.60f, 0.60f, 0.60f, 1.0f};
constexpr vec4 kSky{0.80f, 0.92f, 0.98f, 1.0f};
constexpr vec4 kClear{1.0f, 1.0f, 1.0f, 0.0f};
}  // namespace palette

// Menus give the size first.
RectTransform& Element(const std::string& name, RectTransform& parent, vec2 size, vec2 position) {
    return layout::Element(name, parent, position, size);
}

// A label never takes the pointer: the control under it does.
engine::Text& Label(const std::string& name, RectTransform& parent, const std::string& text,
                    int fontSize, vec2 size, vec2 position, vec4 color = palette::kInk,
                    bool bold = false) {
    RectTransform& rt = Element(name, parent, size, position);
    auto& label = rt.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = engine::Text::Alignment::MiddleCenter;
    label.color = color;
    label.bold = bold;
    label.raycastTarget = false;
    return label;
}

engine::Text& FillLabel(const std::string& name, RectTransform& parent, const std::string& text,
                        int fontSize, vec4 color = palette::kWhite) {
    engine::Text& label = Label(name, parent, text, fontSize, {0.0f, 0.0f}, {0.0f, 0.0f}, color,
                                /*bold=*/true);
    RectTransform& rt = *label.rectTransform();
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    return label;
}

// A button named after what it does, with its label (none when `text` is empty).
engine::Button& MakeButton(const std::string& name, RectTransform& parent, const std::string& text,
                           vec2 size, vec2 position, vec4 color, std::function<void()> onClick,
                           int fontSize = 56) {
    RectTransform& rt = Element(name, parent, size, position);
    AddImage(rt, color, true);
    auto& button = rt.gameObject().AddComponent<engine::Button>();
    if (onClick)
        button.onClick.AddListener(std::move(onClick));
    if (!text.empty())
        FillLabel("Label", rt, text, fontSize);
    return button;
}

// A full-screen screen object: the backdrop and a card, returned as the card.
RectTransform& Screen(RectTransform& root, vec2 cardSize, const std::string& title) {
    AddImage(Stretch("Backdrop", root), palette::kBackdrop, true);
    RectTransform& card = Element("Card", root, cardSize, {0.0f, 0.0f});
    AddImage(card, palette::kCard, true);
    Label("Title", card, title, 80, {cardSize.x - 80.0f, 120.0f},
          {0.0f, cardSize.y * 0.5f - 110.0f}, palette::kTitle, true);
    return card;
}

template <class T>
T& ScreenObject(const std::string& name, RectTransform& parent) {
    RectTransform& root = Stretch(name, parent);
    root.gameObject().SetActive(false);
    return root.gameObject().AddComponent<T>();
}

RectTransform& RectOf(engine::Component& c) {
    return *c.gameObject().GetComponent<RectTransform>();
}

// The back control of a menu: what it does depends on the menu shown.
void BackButton(RectTransform& card, game::MenuManager& menus, float y) {
    MakeButton("OnBack", card, "Back", {360.0f, 120.0f}, {0.0f, y}, palette::kGrey,
               [&menus] { menus.OnBack(); });
}

// A popup's close control, in the card's top right corner.
void CloseButton(RectTransform& card, game::PopupMenu& popup) {
    const vec2 size = card.sizeDelta();
    MakeButton(
        "Close", card, "X", {110.0f, 110.0f}, {size.x * 0.5f - 75.0f, size.y * 0.5f - 75.0f},
        palette::kRed, [&popup] { popup.Close(); }, 60);
}

// A banner over the map's buttons; it goes with the main menu. The tutorial hides it during
// its first part and shows it again at the end. It never takes the pointer.
void BuildComingSoon(RectTransform& mainMenu) {
    RectTransform& panel = Element("comingSoon", mainMenu, {760.0f, 90.0f}, {0.0f, -690.0f});
    AddImage(panel, palette::kBackdrop, /*takesPointer=*/false);
    FillLabel("Label", panel, "More islands coming soon!", 48);
    panel.gameObject().AddComponent<game::CommingSoon>();
}

void BuildMainMenu(RectTransform& parent, game::MenuManager& menus) {
    auto& menu = ScreenObject<game::MainMenu>("mainMenu", parent);
    RectTransform& root = RectOf(menu);
    // Shop from here only browses: buying needs a tapped tile, which opens the shop itself.
    MakeButton(
        "DisplayShopMenu", root, "Shop", {420.0f, 150.0f}, {-240.0f, -830.0f}, palette::kGreen,
        [&menus] { menus.DisplayShopMenu(false); }, 64);
    MakeButton(
        "DisplaySpecialOfferMenu", root, "Offers", {420.0f, 150.0f}, {240.0f, -830.0f},
        palette::kOrange, [&menus] { menus.DisplaySpecialOfferMenu(); }, 64);
    BuildComingSoon(root);
    menus.mainMenu = &menu;
}

engine::TemplateRef ShopItemTemplate() {
    return engine::MakeTemplate("ShopItem", [](engine::GameObject& root) {
        RectTransform& rt = root.AddComponent<RectTransform>();
        RectTransform& stage = Stretch("Stage", rt);
        AddImage(stage, palette::kSky, /*takesPointer=*/false);
        RectTransform& preview = Element("Preview", stage, {600.0f, 600.0f}, {0.0f, 0.0f});
        auto& view = preview.gameObject().AddComponent<engine::UIModelView>();
        view.raycastTarget = false;  // drags belong to the carousel
        view.spinSpeed = 30.0f;
        view.elevation = 15.0f;
    });
}

void BuildShop(RectTransform& parent, game::MenuManager& menus) {
    auto& shop = ScreenObject<game::ShopMenu>("shopMenu", parent);
    RectTransform& card = Screen(RectOf(shop), {980.0f, 1500.0f}, "Shop");
    shop.layoutPlantPrefab = ShopItemTemplate();

    engine::HorizontalSnapScroll& carousel = engine::ui::MakeSnapScroll("Carousel", card);
    RectTransform& carouselRect = RectOf(carousel);
    carouselRect.SetSizeDelta({720.0f, 720.0f});
    carouselRect.SetAnchoredPosition({0.0f, 180.0f});

    shop.previous = &MakeButton(
        "previous", card, "<", {110.0f, 200.0f}, {-420.0f, 180.0f}, palette::kGreen,
        [&shop] { shop.PreviousClicked(); }, 80);
    shop.next = &MakeButton(
        "next", card, ">", {110.0f, 200.0f}, {420.0f, 180.0f}, palette::kGreen,
        [&shop] { shop.NextClicked(); }, 80);
    shop.TreeName =
        &Label("TreeName", card, "", 64, {860.0f, 100.0f}, {0.0f, -250.0f}, palette::kTitle, true);
    // The price rides on the buy button, so it goes with it for a coming-soon entry.
    engine::Button& buy = MakeButton("Purchase", card, "", {560.0f, 160.0f}, {0.0f, -420.0f},
                                     palette::kGreen, [&shop] { shop.OnPurchase(); });
    shop.Purchase = &buy;
    shop.Price = &FillLabel("Price", RectOf(buy), "", 64);
    BackButton(card, menus, -620.0f);
    menus.shopMenu = &shop;
}

// One toggle row: a label and a button whose two faces show the setting.
void ToggleRow(RectTransform& card, const std::string& title, const std::string& operation, float y,
               std::function<void()> onClick, engine::Ref<engine::GameObject>& on,
               engine::Ref<engine::GameObject>& off, const std::string& field) {
    Label(title + "Label", card, title, 60, {400.0f, 110.0f}, {-200.0f, y}, palette::kInk, true);
    engine::Button& button = MakeButton(operation, card, "", {280.0f, 120.0f}, {220.0f, y},
                                        palette::kClear, std::move(onClick));
    RectTransform& rt = RectOf(button);
    RectTransform& onFace = Stretch(field + "On", rt);
    AddImage(onFace, palette::kGreen, false);
    FillLabel("Label", onFace, "ON", 56);
    RectTransform& offFace = Stretch(field + "Off", rt);
    AddImage(offFace, palette::kGrey, false);
    FillLabel("Label", offFace, "OFF", 56);
    on = &onFace.gameObject();
    off = &offFace.gameObject();
}

void BuildSettings(RectTransform& parent, game::MenuManager& menus) {
    auto& settings = ScreenObject<game::SettingMenu>("settingMenu", parent);
    RectTransform& card = Screen(RectOf(settings), {900.0f, 1400.0f}, "Settings");
    ToggleRow(
        card, "Music", "MusicClicked", 360.0f, [&settings] { settings.MusicClicked(); },
        settings.musicOn, settings.musicOff, "music");
    ToggleRow(
        card, "Sound", "SoundClicked", 200.0f, [&settings] { settings.SoundClicked(); },
        settings.soundOn, settings.soundOff, "sound");
    ToggleRow(
        card, "Vibration", "VibrationClicked", 40.0f, [&settings] { settings.VibrationClicked(); },
        settings.vibrationOn, settings.vibrationOff, "vibration");
    MakeButton("SkipTutorial", card, "Skip Tutorial", {600.0f, 130.0f}, {0.0f, -170.0f},
               palette::kOrange, [&settings] { settings.SkipTutorial(); });
    MakeButton("Reset", card, "Reset Game", {600.0f, 130.0f}, {0.0f, -340.0f}, palette::kRed,
               [&settings] { settings.Reset(); });
    BackButton(card, menus, -560.0f);
    menus.settingMenu = &settings;
}

// Each offer button goes straight to a rewarded video, except the balloon, which opens its
// popup (whose own button carries the same name).
void BuildSpecialOffers(RectTransform& parent, game::MenuManager& menus) {
    auto& offers = ScreenObject<game::SpecialOfferMenu>("specialOfferMenu", parent);
    RectTransform& card = Screen(RectOf(offers), {900.0f, 1200.0f}, "Special Offers");
    MakeButton("RandomGiftClicked", card, "Random Gift", {600.0f, 150.0f}, {0.0f, 300.0f},
               palette::kGreen, [&offers] { offers.RandomGiftClicked(); });
    MakeButton("HappyTimeClicked", card, "Happy Time", {600.0f, 150.0f}, {0.0f, 110.0f},
               palette::kGreen, [&offers] { offers.HappyTimeClicked(); });
    MakeButton("BalloonClicked", card, "Balloon", {600.0f, 150.0f}, {0.0f, -80.0f},
               palette::kOrange, [&offers] { offers.BalloonClicked(); });
    BackButton(card, menus, -420.0f);
    menus.specialOfferMenu = &offers;
}

template <class T>
T& Popup(const std::string& name, RectTransform& parent, vec2 cardSize, const std::string& title,
         RectTransform*& card) {
    auto& popup = ScreenObject<T>(name, parent);
    card = &Screen(RectOf(popup), cardSize, title);
    return popup;
}

void BuildPopups(RectTransform& parent, game::MenuManager& menus) {
    RectTransform* card = nullptr;

    auto& battle = Popup<game::FightingConfirmPopupMenu>("battleConfirmPopup", parent,
                                                         {860.0f, 820.0f}, "Battle!", card);
    menus.battleLevelInfo = &Label("battleLevelInfo", *card, "", 64, {760.0f, 110.0f},
                                   {0.0f, 90.0f}, palette::kInk, true);
    MakeButton(
        "FightingConfirmClicked", *card, "Fight", {480.0f, 160.0f}, {0.0f, -190.0f}, palette::kRed,
        [&battle] { battle.FightingConfirmClicked(); }, 68);
    CloseButton(*card, battle);
    menus.battleConfirmPopup = &battle;

    // The level line must be the popup's first text: the manager writes the new level there.
    auto& levelUp = ScreenObject<game::PopupMenu>("levelUpPopup", parent);
    {
        RectTransform& root = RectOf(levelUp);
        AddImage(Stretch("Backdrop", root), palette::kBackdrop, true);
        RectTransform& levelCard = Element("Card", root, {820.0f, 760.0f}, {0.0f, 0.0f});
        AddImage(levelCard, palette::kCard, true);
        Label("levelValue", levelCard, "", 200, {600.0f, 260.0f}, {0.0f, -40.0f}, palette::kGreen,
              true);
        Label("Title", levelCard, "Level Up!", 80, {740.0f, 120.0f}, {0.0f, 270.0f},
              palette::kTitle, true);
        CloseButton(levelCard, levelUp);
    }
    menus.levelUpPopup = &levelUp;

    auto& reward =
        Popup<game::RewardPopupMenu>("rewardPopup", parent, {820.0f, 760.0f}, "Reward", card);
    // The outline is drawn first, a little offset, under the fill.
    reward.moneyOutline = &Label("moneyOutline", *card, "", 120, {700.0f, 200.0f}, {4.0f, -44.0f},
                                 palette::kInk, true);
    reward.moneyValue = &Label("moneyValue", *card, "", 120, {700.0f, 200.0f}, {0.0f, -40.0f},
                               palette::kOrange, true);
    CloseButton(*card, reward);
    menus.rewardPopup = &reward;

    auto& unlock =
        Popup<game::PopupMenu>("mapUnlockPopup", parent, {860.0f, 700.0f}, "New Island!", card);
    Label("Message", *card, "A new island is open to grow on.", 52, {760.0f, 200.0f},
          {0.0f, -40.0f});
    CloseButton(*card, unlock);
    menus.mapUnlockPopup = &unlock;

    auto& autoTap =
        Popup<game::AutotapPopupMenu>("autoTapPopup", parent, {860.0f, 760.0f}, "Auto Tap", card);
    Label("Message", *card, "Watch a video and your plant is tapped for you for a while.", 48,
          {760.0f, 200.0f}, {0.0f, 60.0f});
    MakeButton("AutoTapClicked", *card, "Watch", {480.0f, 150.0f}, {0.0f, -200.0f}, palette::kGreen,
               [&autoTap] { autoTap.AutoTapClicked(); });
    CloseButton(*card, autoTap);
    menus.autoTapPopup = &autoTap;

    auto& balloon =
        Popup<game::BalloonPopupMenu>("balloonPopup", parent, {860.0f, 820.0f}, "Balloon", card);
    balloon.moneyValue = &Label("moneyValue", *card, "", 110, {700.0f, 180.0f}, {0.0f, 60.0f},
                                palette::kOrange, true);
    engine::Button& take =
        MakeButton("BalloonClicked", *card, "", {480.0f, 150.0f}, {0.0f, -200.0f}, palette::kGreen,
                   [&balloon] { balloon.BalloonClicked(); });
    balloon.getIt = &FillLabel("getIt", RectOf(take), "Get it", 60);
    CloseButton(*card, balloon);
    menus.balloonPopup = &balloon;
}

// A conversation page: a speech card with the speaker's words and a hint to tap on.
RectTransform& ConversationPage(const std::string& name, RectTransform& parent,
                                const std::string& words) {
    RectTransform& page = Element(name, parent, {940.0f, 560.0f}, {0.0f, -520.0f});
    AddImage(page, palette::kCard, /*takesPointer=*/false);
    Label("Words", page, words, 54, {860.0f, 380.0f}, {0.0f, 40.0f}, palette::kInk, true);
    Label("TapHint", page, "Tap to continue", 40, {600.0f, 70.0f}, {0.0f, -220.0f}, palette::kGrey);
    return page;
}

// The tutorial's conversations, found by the tutorial by their names. The backdrop takes every
// press: on the lose conversation a press turns the page; the final one ends on a release.
void BuildConversations(RectTransform& parent) {
    auto& lose = ScreenObject<game::BattleLoseConvension>("loseConversation", parent);
    RectTransform& loseRoot = RectOf(lose);
    AddImage(Stretch("Backdrop", loseRoot), palette::kBackdrop, true);
    lose.complain =
        &ConversationPage("complain", loseRoot, "Ouch! Their castle was too strong for our grove.")
             .gameObject();
    RectTransform& explain = ConversationPage(
        "explain", loseRoot, "Grow and upgrade your plants to level up, then fight again!");
    explain.gameObject().SetActive(false);
    lose.explain = &explain.gameObject();

    RectTransform& finalRoot = Stretch("finalConversation", parent);
    finalRoot.gameObject().SetActive(false);
    AddImage(Stretch("Backdrop", finalRoot), palette::kBackdrop, true);
    ConversationPage("page", finalRoot, "Level up to open the next island. Good luck, grower!");
}

}  // namespace

void BuildMenus(GameLevelContext& ctx) {
    game::MenuManager& menus = ctx.menus;
    RectTransform& canvas = *ctx.canvas.rectTransform();
    if (!menus.uiRaycaster)
        menus.uiRaycaster = ctx.canvas.gameObject().GetComponent<engine::GraphicRaycaster>();
    // The upgrade screen is built with its own layout; pick it up when that did not wire it.
    if (!menus.plantUpgrading)
        menus.plantUpgrading =
            ctx.canvas.gameObject().GetComponentInChildren<game::PlantUpgrading>(true);

    // Later siblings draw on top: menus over the head-up display, popups over the menus.
    RectTransform& menusRoot = Stretch("Menus", canvas);
    BuildMainMenu(menusRoot, menus);
    BuildShop(menusRoot, menus);
    BuildSettings(menusRoot, menus);
    BuildSpecialOffers(menusRoot, menus);
    RectTransform& popupsRoot = Stretch("Popups", canvas);
    BuildPopups(popupsRoot, menus);
    BuildConversations(popupsRoot);
}

}  // namespace content
