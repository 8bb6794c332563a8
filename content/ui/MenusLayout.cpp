#include "content/ui/MenusLayout.h"

#include <array>
#include <string>

#include "content/ui/CameraDebugLayout.h"
#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "content/ui/MenuParts.h"
#include "content/ui/PartTable.h"
#include "content/ui/PopupsLayout.h"
#include "engine/carousel/HorizontalSnapScroll.h"
#include "engine/modelview/UIModelView.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/SettingMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/SpecialOfferMenu.h"
#include "game/upgrading/PlantUpgrading.h"

// Everything here sits on the 1080 x 1920 reference canvas; positions are from its centre,
// y up. Full-screen menus are a dimming backdrop and a cream card in the middle with a coloured
// title ribbon (MenuParts.h); the main menu has no backdrop and only its buttons take the
// pointer.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

RectTransform& RectOf(engine::Component& c) {
    return *c.gameObject().GetComponent<RectTransform>();
}

// The back control of a menu: what it does depends on the menu shown.
constexpr Look kBackLook{.text = "Back", .fontSize = 56, .style = &kSlateButton};
constexpr vec2 kBackSize{380, 140};

// A built button's face, where its content goes.
RectTransform& FaceOf(Parts& parts, int button) {
    return ButtonFace(parts.To(button).Button(button));
}

// ---- Main menu ----

// The map's two buttons along the bottom, and over them a banner that goes with the main menu:
// the tutorial hides it during its first part and shows it again at the end. The gift is drawn
// by code at its place in the table's order. Only the buttons take the pointer.
constexpr vec2 kEntryIconAt{-145, 0};
// clang-format off
enum MainPart : int {
    kMainMenu, kShopEntry, kShopIcon, kShopLabel, kOffersEntry, kOffersLabel, kComingSoon,
    kBanner, kBannerStar, kBannerLabel,
};
constexpr Part kMainParts[] = {
    {kMainMenu, "mainMenu", kStretch, kRootPart},
    {kShopEntry, "DisplayShopMenu", kButton, kMainMenu, {-250, -824}, {460, 172},
     {.style = &kGreenButton}},
    {kShopIcon, "Icon", kElement, kShopEntry, kEntryIconAt, {100, 100}, {.sprite = sprite::kCoin}},
    {kShopLabel, "Label", kElement, kShopEntry, {65, 0}, {290, 152},
     {.text = "Shop", .fontSize = 66, .outline = 3}},
    {kOffersEntry, "DisplaySpecialOfferMenu", kButton, kMainMenu, {250, -824}, {460, 172},
     {.style = &kPurpleButton}},
    {kOffersLabel, "Label", kElement, kOffersEntry, {65, 0}, {290, 152},
     {.text = "Offers", .fontSize = 66, .outline = 3}},
    {kComingSoon, "comingSoon", kElement, kMainMenu, {0, -680}, {720, 84}},
    {kBanner, "banner", kElement, kComingSoon, {0, 0}, {720, 84},
     {.sprite = sprite::kPill, .color = palette::kNightPill}},
    {kBannerStar, "Star", kElement, kBanner, {-300, 2}, {60, 60},
     {.text = "\u2605", .fontSize = 44, .ink = palette::kGold}},
    {kBannerLabel, "Label", kStretch, kBanner, {}, {},
     {.text = "More islands coming soon!", .fontSize = 42, .outline = 3}},
};
// clang-format on

void BuildMainMenu(RectTransform& parent, game::MenuManager& menus,
                   game::GameTutorialManager& tutorial) {
    Parts parts(kMainParts, parent);
    auto& menu = ScreenOf<game::MainMenu>(parts, kMainMenu);
    icons::Gift(FaceOf(parts, kOffersEntry), kEntryIconAt, 100.0f);
    parts.All();
    parts.Object(kComingSoon).AddComponent<game::CommingSoon>().banner = &parts.Object(kBanner);

    // Shop from here only browses: buying needs a tapped tile, which opens the shop itself.
    OnClick(parts, kShopEntry, [&menus] { menus.DisplayShopMenu(false); });
    OnClick(parts, kOffersEntry, [&menus] { menus.DisplaySpecialOfferMenu(); });
    // The tutorial hides the shop entry until the map part offers it.
    tutorial.shopHide = &parts.Object(kShopEntry);
    tutorial.comingSoon = &parts.Object(kComingSoon);
    menus.mainMenu = &menu;
}

// ---- Shop ----

// One carousel item: a sky-blue stage with a lawn under the spinning model preview.
// clang-format off
enum ItemPart : int { kStage, kSky, kSun, kLawn, kLawnLight, kPreview };
constexpr Part kShopItem[] = {
    {kStage, "Stage", kInset, kRootPart, {10, 10}, {-10, -10},
     {.sprite = sprite::kRounded, .color = palette::kSky}},
    {kSky, "Sky", kInset, kStage, {16, 0}, {-16, -16},
     {.sprite = sprite::kGradient, .color = {1.0f, 1.0f, 1.0f, 0.45f},
      .anchors = {0, 0.45f, 1, 1}}},
    {kSun, "Sun", kElement, kStage, {0, 40}, {560, 560},
     {.sprite = sprite::kSoftCircle, .color = {1.0f, 1.0f, 0.85f, 0.8f}}},
    // A round lawn for the tree to stand on.
    {kLawn, "Lawn", kElement, kStage, {0, -238}, {440, 120},
     {.sprite = sprite::kCircle, .color = {0.40f, 0.76f, 0.26f, 1.0f}}},
    {kLawnLight, "LawnLight", kElement, kStage, {0, -230}, {380, 86},
     {.sprite = sprite::kCircle, .color = {0.50f, 0.84f, 0.33f, 1.0f}}},
    {kPreview, "Preview", kElement, kStage, {0, 10}, {640, 640}},
};
// clang-format on

engine::TemplateRef ShopItemTemplate() {
    return engine::MakeTemplate("ShopItem", [](engine::GameObject& root) {
        Parts parts(kShopItem, root.AddComponent<RectTransform>());
        auto& view = parts.All().Object(kPreview).AddComponent<engine::UIModelView>();
        view.raycastTarget = false;  // drags belong to the carousel
        view.spinSpeed = 30.0f;
        view.elevation = 15.0f;
    });
}

// The carousel (an engine control, made by code) sits in its well; the price rides on the buy
// button, so it goes with it for a coming-soon entry.
constexpr vec2 kCarouselAt{0, 200};
constexpr vec2 kCarouselSize{720, 720};
constexpr ButtonStyle kArrowStyle{palette::kGreen, palette::kGreenDark, sprite::kPill};
// clang-format off
enum ShopPart : int {
    kShopMenu, kShopBackdrop, kShopCard, kCarouselWell, kPrevious, kNext, kTreeName, kPurchase,
    kPurchaseCoin, kPrice, kShopBack, kBrowseHint, kBrowseHintText,
};
constexpr Part kShopParts[] = {
    {kShopMenu, "shopMenu", kStretch, kRootPart},
    {kShopBackdrop, "Backdrop", kStretch, kShopMenu, {}, {}, kBackdropLook},
    {kShopCard, "Card", kCard, kShopMenu, {0, -80}, {980, 1500}},
    {kCarouselWell, "CarouselWell", kElement, kShopCard, kCarouselAt, {752, 752},
     {.sprite = sprite::kRounded, .color = palette::kCardInset}},
    {kPrevious, "previous", kButton, kShopCard, {-422, 200}, {140, 210},
     {.text = "\u25C0", .fontSize = 60, .style = &kArrowStyle}},
    {kNext, "next", kButton, kShopCard, {422, 200}, {140, 210},
     {.text = "\u25B6", .fontSize = 60, .style = &kArrowStyle}},
    {kTreeName, "TreeName", kElement, kShopCard, {0, -235}, {860, 100},
     {.text = "", .fontSize = 70, .ink = palette::kInk}},
    {kPurchase, "Purchase", kButton, kShopCard, {0, -380}, {580, 172}, {.style = &kGreenButton}},
    {kPurchaseCoin, "Coin", kElement, kPurchase, {-190, 0}, {96, 96}, {.sprite = sprite::kCoin}},
    {kPrice, "Price", kElement, kPurchase, {50, 0}, {380, 140},
     {.text = "", .fontSize = 68, .outline = 3}},
    {kShopBack, "OnBack", kButton, kShopCard, {0, -725}, kBackSize, kBackLook},
    // Over the foot of the preview, while the shop only browses.
    {kBrowseHint, "browseHint", kElement, kShopCard, {0, -118}, {660, 84},
     {.sprite = sprite::kPill, .color = palette::kNightPill}},
    {kBrowseHintText, "Text", kStretch, kBrowseHint, {}, {},
     {.text = "Tap an empty tile to plant", .fontSize = 42}},
};
// clang-format on

// Returns the shop's card, for the parts that add to it.
RectTransform& BuildShop(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kShopParts, parent);
    auto& shop = ScreenOf<game::ShopMenu>(parts, kShopMenu);
    Ribbon(parts, kShopCard, "Shop", palette::kGreen);
    shop.layoutPlantPrefab = ShopItemTemplate();
    RectTransform& card = parts.To(kCarouselWell).Rect(kShopCard);
    RectTransform& carousel = RectOf(engine::ui::MakeSnapScroll("Carousel", card));
    carousel.SetSizeDelta(kCarouselSize);
    carousel.SetAnchoredPosition(kCarouselAt);
    parts.All();

    OnClick(parts, kPrevious, [&shop] { shop.PreviousClicked(); });
    OnClick(parts, kNext, [&shop] { shop.NextClicked(); });
    OnClick(parts, kPurchase, [&shop] { shop.OnPurchase(); });
    OnClick(parts, kShopBack, [&menus] { menus.OnBack(); });
    shop.previous = &parts.Button(kPrevious);
    shop.next = &parts.Button(kNext);
    shop.TreeName = &parts.Text(kTreeName);
    shop.Purchase = &parts.Button(kPurchase);
    shop.Price = &parts.Text(kPrice);
    shop.browseHint = &parts.Object(kBrowseHint);
    parts.Object(kBrowseHint).SetActive(false);
    menus.shopMenu = &shop;
    return card;
}

// ---- Settings ----

// One toggle row, tagged by its setting's title, at its height on the card: a well, the
// setting's icon (drawn by code after the well), its title and a switch whose two faces
// (kToggleOn, kToggleOff) show the setting.
constexpr float kToggleIconX = -310;
constexpr float kSwitchX = 220;
// The switch is drawn 120 tall; its touch area is the row's full height.
constexpr vec2 kSwitchSize{280, 120};
constexpr vec2 kSwitchTouch{280, 140};
// clang-format off
enum TogglePart : int { kToggleWell, kToggleTitle, kSwitchShadow, kSwitch };
constexpr Part kToggleRow[] = {
    {kToggleWell, "#Row", kElement, kRootPart, {0, 0}, {780, 140},
     {.sprite = sprite::kRounded, .color = palette::kCardInset}},
    {kToggleTitle, "#Label", kElement, kRootPart, {-80, 0}, {300, 110},
     {.text = "", .fontSize = 58, .ink = palette::kInk,
      .align = engine::Text::Alignment::MiddleLeft}},
    {kSwitchShadow, "Shadow", kShadow, kRootPart, {kSwitchX, 0}, kSwitchSize,
     {.drop = 6, .alpha = 0.3f}},
    {kSwitch, "#Clicked", kElement, kRootPart, {kSwitchX, 0}, kSwitchTouch,
     {.color = palette::kClear, .takesPointer = true, .paint = Paint::Plain}},
};

// One face of a switch, tagged by the setting's field: a pill with its knob at one end and its
// word at the other.
enum FacePart : int { kFace, kFaceTop, kKnobShadow, kKnob, kFaceWord };
constexpr std::array<Part, 5> SwitchFace(bool on) {
    const float knobX = on ? 78.0f : -78.0f;
    return {{
        {kFace, on ? "#On" : "#Off", kInset, kRootPart, {0, 10}, {0, -10},
         {.sprite = sprite::kPill, .color = on ? palette::kGreenDark : palette::kGreyDark}},
        {kFaceTop, "Face", kInset, kFace, {0, 8}, {0, 0},
         {.sprite = sprite::kPill, .color = on ? palette::kGreen : palette::kGrey}},
        {kKnobShadow, "KnobShadow", kElement, kFaceTop, {knobX, -6}, {112, 112},
         {.sprite = sprite::kSoftCircle, .color = {0.0f, 0.05f, 0.12f, 0.35f}}},
        {kKnob, "Knob", kElement, kFaceTop, {knobX, 0}, {92, 92}, {.sprite = sprite::kCircle}},
        {kFaceWord, "Label", kElement, kFaceTop, {-knobX * 0.7f, 0}, {150, 100},
         {.text = on ? "ON" : "OFF", .fontSize = 46, .outline = 3}},
    }};
}
constexpr auto kToggleOn = SwitchFace(true);
constexpr auto kToggleOff = SwitchFace(false);

enum SettingPart : int {
    kSettingMenu, kSettingBackdrop, kSettingCard, kSkipTutorial, kReset, kSettingBack,
};
constexpr Part kSettingParts[] = {
    {kSettingMenu, "settingMenu", kStretch, kRootPart},
    {kSettingBackdrop, "Backdrop", kStretch, kSettingMenu, {}, {}, kBackdropLook},
    // Raised, and Back close under Reset: on a phone the page's own save buttons take the
    // bottom of the screen while the settings show.
    {kSettingCard, "Card", kCard, kSettingMenu, {0, 40}, {900, 1200}},
    // The toggle rows (kToggleRow) go here.
    {kSkipTutorial, "SkipTutorial", kButton, kSettingCard, {0, -120}, {600, 136},
     {.text = "Skip Tutorial", .fontSize = 54, .style = &kOrangeButton}},
    {kReset, "Reset", kButton, kSettingCard, {0, -280}, {600, 136},
     {.text = "Reset Game", .fontSize = 54, .style = &kRedButton}},
    {kSettingBack, "OnBack", kButton, kSettingCard, {0, -440}, kBackSize, kBackLook},
};
// clang-format on

// A toggle row's setting: the row's tag, the faces' tag, the row's height on the card, what a
// tap does, the fields of its two faces and its icon.
using Settings = game::SettingMenu;
struct Toggle {
    const char* title;
    const char* field;
    float y;
    void (Settings::*onClick)();
    engine::Ref<engine::GameObject> Settings::*on;
    engine::Ref<engine::GameObject> Settings::*off;
    void (*icon)(RectTransform&, vec2);
};
constexpr Toggle kToggles[] = {
    {"Music", "music", 360.0f, &Settings::MusicClicked, &Settings::musicOn, &Settings::musicOff,
     [](RectTransform& at, vec2 p) { icons::Glyph(at, p, "\u266A", palette::kPurple); }},
    {"Sound", "sound", 200.0f, &Settings::SoundClicked, &Settings::soundOn, &Settings::soundOff,
     [](RectTransform& at, vec2 p) { icons::Glyph(at, p, "\u266B", palette::kBlueDark); }},
    {"Vibration", "vibration", 40.0f, &Settings::VibrationClicked, &Settings::vibrationOn,
     &Settings::vibrationOff,
     [](RectTransform& at, vec2 p) { icons::Phone(at, p, palette::kOrange); }},
};

void BuildToggle(RectTransform& card, game::SettingMenu& settings, const Toggle& toggle) {
    Parts row(kToggleRow, card, toggle.title, {0.0f, toggle.y});
    row.To(kToggleWell);
    toggle.icon(card, {kToggleIconX, toggle.y});
    row.All().Text(kToggleTitle).text = toggle.title;
    RectTransform& rect = row.Rect(kSwitch);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    button.onClick.AddListener([&settings, onClick = toggle.onClick] { (settings.*onClick)(); });
    Parts on(kToggleOn, rect, toggle.field);
    settings.*toggle.on = &on.All().Object(kFace);
    Parts off(kToggleOff, rect, toggle.field);
    settings.*toggle.off = &off.All().Object(kFace);
}

void BuildSettings(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kSettingParts, parent);
    auto& settings = ScreenOf<game::SettingMenu>(parts, kSettingMenu);
    Ribbon(parts, kSettingCard, "Settings", palette::kBlue);
    for (const Toggle& toggle : kToggles)
        BuildToggle(parts.Rect(kSettingCard), settings, toggle);
    parts.All();

    OnClick(parts, kSkipTutorial, [&settings] { settings.SkipTutorial(); });
    OnClick(parts, kReset, [&settings] { settings.AskReset(); });
    OnClick(parts, kSettingBack, [&menus] { menus.OnBack(); });
    settings.skipTutorialButton = &parts.Object(kSkipTutorial);
    menus.settingMenu = &settings;
}

// ---- Special offers ----

// Each offer button goes straight to a rewarded video, except the balloon, which opens its
// popup (whose own button carries the same name). An offer's icon is drawn by code on the
// button's face, left of its caption; the video badge sits at its right end.
constexpr vec2 kOfferSize{700, 170};
constexpr vec2 kOfferIconAt{-265, 0};
constexpr float kOfferIconSize = 110.0f;
constexpr ButtonStyle kPinkButton{palette::kPink, {0.78f, 0.20f, 0.46f, 1.0f}};
constexpr Look OfferCaption(const char* caption) {
    return {.text = caption, .fontSize = 58, .outline = 3};
}
// clang-format off
enum OfferPart : int {
    kOfferMenu, kOfferBackdrop, kOfferCard, kGift, kGiftCaption, kGiftBadge, kGiftPlay, kHappy,
    kHappyCaption, kHappyBadge, kHappyPlay, kBalloonOffer, kBalloonCaption, kBalloonBadge,
    kBalloonPlay, kOfferBack,
};
constexpr Part kOfferParts[] = {
    {kOfferMenu, "specialOfferMenu", kStretch, kRootPart},
    {kOfferBackdrop, "Backdrop", kStretch, kOfferMenu, {}, {}, kBackdropLook},
    {kOfferCard, "Card", kCard, kOfferMenu, {0, -20}, {900, 1060}},
    {kGift, "RandomGiftClicked", kButton, kOfferCard, {0, 250}, kOfferSize,
     {.style = &kGreenButton}},
    {kGiftCaption, "Label", kElement, kGift, {20, 0}, {440, 150}, OfferCaption("Random Gift")},
    {kGiftBadge, "VideoBadge", kElement, kGift, {285, 0}, kBadgeSize, kBadgeLook},
    {kGiftPlay, "Play", kElement, kGift, {289, 0}, kBadgeSize, PlayMark(kGreenButton.lip)},
    {kHappy, "HappyTimeClicked", kButton, kOfferCard, {0, 60}, kOfferSize,
     {.style = &kPinkButton}},
    {kHappyCaption, "Label", kElement, kHappy, {20, 0}, {440, 150}, OfferCaption("Happy Time")},
    {kHappyBadge, "VideoBadge", kElement, kHappy, {285, 0}, kBadgeSize, kBadgeLook},
    {kHappyPlay, "Play", kElement, kHappy, {289, 0}, kBadgeSize, PlayMark(kPinkButton.lip)},
    {kBalloonOffer, "BalloonClicked", kButton, kOfferCard, {0, -130}, kOfferSize,
     {.style = &kOrangeButton}},
    {kBalloonCaption, "Label", kElement, kBalloonOffer, {20, 0}, {440, 150},
     OfferCaption("Balloon")},
    {kBalloonBadge, "VideoBadge", kElement, kBalloonOffer, {285, 0}, kBadgeSize, kBadgeLook},
    {kBalloonPlay, "Play", kElement, kBalloonOffer, {289, 0}, kBadgeSize,
     PlayMark(kOrangeButton.lip)},
    {kOfferBack, "OnBack", kButton, kOfferCard, {0, -350}, kBackSize, kBackLook},
};
// clang-format on

void BuildSpecialOffers(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kOfferParts, parent);
    auto& offers = ScreenOf<game::SpecialOfferMenu>(parts, kOfferMenu);
    Ribbon(parts, kOfferCard, "Special Offers", palette::kPurple);
    icons::Gift(FaceOf(parts, kGift), kOfferIconAt, kOfferIconSize);
    icons::Double(FaceOf(parts, kHappy), kOfferIconAt, kOfferIconSize);
    icons::Balloon(FaceOf(parts, kBalloonOffer), kOfferIconAt, kOfferIconSize);
    parts.All();

    OnClick(parts, kGift, [&offers] { offers.RandomGiftClicked(); });
    OnClick(parts, kHappy, [&offers] { offers.HappyTimeClicked(); });
    OnClick(parts, kBalloonOffer, [&offers] { offers.BalloonClicked(); });
    OnClick(parts, kOfferBack, [&menus] { menus.OnBack(); });
    menus.specialOfferMenu = &offers;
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
    BuildMainMenu(menusRoot, menus, ctx.tutorial);
    ctx.shopCard = &BuildShop(menusRoot, menus).gameObject();
    BuildSettings(menusRoot, menus);
    BuildSpecialOffers(menusRoot, menus);
    // The head-up display goes over the menus, so the money shows while shopping, and under
    // the popups: taken out and put back, it becomes the canvas's last child so far.
    if (engine::GameObject* head = ctx.headMenu.get()) {
        head->transform().SetParent(&menusRoot.transform(), false);
        head->transform().SetParent(&canvas.transform(), false);
    }
    RectTransform& popupsRoot = Stretch("Popups", canvas);
    ctx.popupsRoot = &popupsRoot.gameObject();
    // The sale question dims what the other popups dim, flying coins and the head-up display
    // included: it goes with them, first, under the rest (a level-up can come over it).
    if (game::PlantUpgrading* screen = menus.plantUpgrading.get())
        if (game::PopupMenu* sell = screen->sellConfirmPopup.get())
            sell->transform().SetParent(&popupsRoot.transform(), false);
    BuildPopups(popupsRoot, menus, ctx.tutorial);
    BuildCameraDebugging(ctx);
}

}  // namespace content
