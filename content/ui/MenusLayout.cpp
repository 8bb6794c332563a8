#include "content/ui/MenusLayout.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "content/ui/CameraDebugLayout.h"
#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "engine/carousel/HorizontalSnapScroll.h"
#include "engine/io/Application.h"
#include "engine/modelview/UIModelView.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/SettingMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/SpecialOfferMenu.h"
#include "game/upgrading/PlantUpgrading.h"

// Everything here sits on the 1080 x 1920 reference canvas; positions are from its centre,
// y up. Full-screen menus and popups are a dimming backdrop that takes the pointer (so taps do
// not reach the islands behind) and a cream card in the middle with a coloured title ribbon;
// the main menu has no backdrop and only its buttons take the pointer.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

RectTransform& RectOf(engine::Component& c) {
    return *c.gameObject().GetComponent<RectTransform>();
}

// ---- Shared looks ----

// Full-screen menus and popups: a backdrop, then the card the rest sits on.
constexpr Look kBackdropLook{
    .color = palette::kBackdrop, .takesPointer = true, .paint = Paint::Plain};
constexpr Look kBackLook{.text = "Back", .fontSize = 56, .style = &kSlateButton};
constexpr vec2 kBackSize{380, 130};
// A small white disc with a play mark: this is paid for with a video. The mark sits a little
// right of the disc's centre, where it looks centred.
constexpr vec2 kBadgeSize{72, 72};
constexpr Look kBadgeLook{.sprite = sprite::kCircle};
constexpr Look PlayMark(vec4 ink) {
    return {.text = "\u25B6", .fontSize = 36, .ink = ink};
}

template <class T>
T& ScreenOf(Parts& parts, int root) {
    engine::GameObject& object = parts.To(root).Object(root);
    object.SetActive(false);
    return object.AddComponent<T>();
}

// A built button's face, where its content goes.
RectTransform& FaceOf(Parts& parts, int button) {
    return ButtonFace(parts.To(button).Button(button));
}

void OnClick(const Parts& parts, int button, std::function<void()> onClick) {
    parts.Button(button).onClick.AddListener(std::move(onClick));
}

// A card's title ribbon, a little narrower than the card.
void Ribbon(Parts& parts, int card, const std::string& title, vec4 color) {
    RectTransform& rect = parts.To(card).Rect(card);
    TitleRibbon(rect, title, color, std::min(rect.sizeDelta().x - 280.0f, 600.0f));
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
     {.text = "Shop", .fontSize = 66, .outline = 2.5f}},
    {kOffersEntry, "DisplaySpecialOfferMenu", kButton, kMainMenu, {250, -824}, {460, 172},
     {.style = &kPurpleButton}},
    {kOffersLabel, "Label", kElement, kOffersEntry, {65, 0}, {290, 152},
     {.text = "Offers", .fontSize = 66, .outline = 2.5f}},
    {kComingSoon, "comingSoon", kElement, kMainMenu, {0, -680}, {720, 84}},
    {kBanner, "banner", kElement, kComingSoon, {0, 0}, {720, 84},
     {.sprite = sprite::kPill, .color = palette::kGlass}},
    {kBannerStar, "Star", kElement, kBanner, {-300, 2}, {60, 60},
     {.text = "\u2605", .fontSize = 44, .ink = palette::kGold}},
    {kBannerLabel, "Label", kStretch, kBanner, {}, {},
     {.text = "More islands coming soon!", .fontSize = 42, .outline = 2}},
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
    kPurchaseCoin, kPrice, kShopBack,
};
constexpr Part kShopParts[] = {
    {kShopMenu, "shopMenu", kStretch, kRootPart},
    {kShopBackdrop, "Backdrop", kStretch, kShopMenu, {}, {}, kBackdropLook},
    {kShopCard, "Card", kCard, kShopMenu, {0, -70}, {980, 1420}},
    {kCarouselWell, "CarouselWell", kElement, kShopCard, kCarouselAt, {752, 752},
     {.sprite = sprite::kRounded, .color = palette::kCardInset}},
    {kPrevious, "previous", kButton, kShopCard, {-420, 200}, {116, 210},
     {.text = "\u25C0", .fontSize = 60, .style = &kArrowStyle}},
    {kNext, "next", kButton, kShopCard, {420, 200}, {116, 210},
     {.text = "\u25B6", .fontSize = 60, .style = &kArrowStyle}},
    {kTreeName, "TreeName", kElement, kShopCard, {0, -235}, {860, 100},
     {.text = "", .fontSize = 70, .ink = palette::kInk}},
    {kPurchase, "Purchase", kButton, kShopCard, {0, -395}, {580, 172}, {.style = &kGreenButton}},
    {kPurchaseCoin, "Coin", kElement, kPurchase, {-190, 0}, {96, 96}, {.sprite = sprite::kCoin}},
    {kPrice, "Price", kElement, kPurchase, {50, 0}, {380, 140},
     {.text = "", .fontSize = 68, .outline = 2.5f}},
    {kShopBack, "OnBack", kButton, kShopCard, {0, -580}, kBackSize, kBackLook},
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
    menus.shopMenu = &shop;
    return card;
}

// ---- Settings ----

// One toggle row, tagged by its setting's title, at its height on the card: a well, the
// setting's icon (drawn by code after the well), its title and a switch whose two faces
// (kToggleOn, kToggleOff) show the setting.
constexpr float kToggleIconX = -310;
constexpr float kSwitchX = 220;
constexpr vec2 kSwitchSize{280, 120};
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
    {kSwitch, "#Clicked", kElement, kRootPart, {kSwitchX, 0}, kSwitchSize,
     {.color = palette::kClear, .takesPointer = true, .paint = Paint::Plain}},
};

// One face of a switch, tagged by the setting's field: a pill with its knob at one end and its
// word at the other.
enum FacePart : int { kFace, kFaceTop, kKnobShadow, kKnob, kFaceWord };
constexpr std::array<Part, 5> SwitchFace(bool on) {
    const float knobX = on ? 78.0f : -78.0f;
    return {{
        {kFace, on ? "#On" : "#Off", kStretch, kRootPart, {}, {},
         {.sprite = sprite::kPill, .color = on ? palette::kGreenDark : palette::kGreyDark}},
        {kFaceTop, "Face", kInset, kFace, {0, 8}, {0, 0},
         {.sprite = sprite::kPill, .color = on ? palette::kGreen : palette::kGrey}},
        {kKnobShadow, "KnobShadow", kElement, kFaceTop, {knobX, -6}, {112, 112},
         {.sprite = sprite::kSoftCircle, .color = {0.0f, 0.05f, 0.12f, 0.35f}}},
        {kKnob, "Knob", kElement, kFaceTop, {knobX, 0}, {92, 92}, {.sprite = sprite::kCircle}},
        {kFaceWord, "Label", kElement, kFaceTop, {-knobX * 0.7f, 0}, {150, 100},
         {.text = on ? "ON" : "OFF", .fontSize = 46, .outline = 2}},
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
    {kSettingCard, "Card", kCard, kSettingMenu, {0, -40}, {900, 1240}},
    // The toggle rows (kToggleRow) go here.
    {kSkipTutorial, "SkipTutorial", kButton, kSettingCard, {0, -165}, {600, 136},
     {.text = "Skip Tutorial", .fontSize = 54, .style = &kOrangeButton}},
    {kReset, "Reset", kButton, kSettingCard, {0, -325}, {600, 136},
     {.text = "Reset Game", .fontSize = 54, .style = &kRedButton}},
    {kSettingBack, "OnBack", kButton, kSettingCard, {0, -500}, kBackSize, kBackLook},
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
    {"Music", "music", 330.0f, &Settings::MusicClicked, &Settings::musicOn, &Settings::musicOff,
     [](RectTransform& at, vec2 p) { icons::Glyph(at, p, "\u266A", palette::kPurple); }},
    {"Sound", "sound", 165.0f, &Settings::SoundClicked, &Settings::soundOn, &Settings::soundOff,
     [](RectTransform& at, vec2 p) { icons::Glyph(at, p, "\u266B", palette::kBlue); }},
    {"Vibration", "vibration", 0.0f, &Settings::VibrationClicked, &Settings::vibrationOn,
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
    return {.text = caption, .fontSize = 58, .outline = 2.5f};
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

// ---- Popups ----

// A popup's card sits a little below the centre; its close control is a round red button on
// the card's top right corner, and its choices are a pair of buttons side by side.
constexpr vec2 kPopupAt{0, -20};
constexpr ButtonStyle kCloseStyle{palette::kRed, palette::kRedDark, sprite::kCircle};
constexpr Look kCloseLook{.text = "\u2715", .fontSize = 64, .style = &kCloseStyle};
constexpr vec2 kCloseSize{116, 116};
constexpr vec2 CloseAt(vec2 card) {
    return {card.x * 0.5f - 36.0f, card.y * 0.5f - 36.0f};
}
constexpr vec2 kChoiceSize{340, 156};
constexpr Look Message(const char* text, int fontSize = 54) {
    return {.text = text, .fontSize = fontSize, .ink = palette::kInk};
}

// An icon drawn by code into its part, breathing so the popup feels alive.
void BreathingIcon(Parts& parts, int part, void (*icon)(RectTransform&, vec2, float), float size) {
    RectTransform& rect = parts.To(part).Rect(part);
    icon(rect, {0.0f, 0.0f}, size);
    Breathe(rect.gameObject());
}

constexpr vec2 kBattleSize{860, 860};
// clang-format off
enum BattlePart : int {
    kBattlePopup, kBattleBackdrop, kBattleCard, kEmblem, kLevelWell, kLevelInfo, kWarning, kFight,
    kBattleClose,
};
constexpr Part kBattleParts[] = {
    {kBattlePopup, "battleConfirmPopup", kStretch, kRootPart},
    {kBattleBackdrop, "Backdrop", kStretch, kBattlePopup, {}, {}, kBackdropLook},
    {kBattleCard, "Card", kCard, kBattlePopup, kPopupAt, kBattleSize},
    {kEmblem, "Emblem", kElement, kBattleCard, {0, 190}, {300, 300}},
    // Dark behind the line: the manager colours it bright red or bright green.
    {kLevelWell, "LevelWell", kElement, kBattleCard, {0, -10}, {700, 116},
     {.sprite = sprite::kPill, .color = {0.10f, 0.13f, 0.24f, 1.0f}}},
    {kLevelInfo, "battleLevelInfo", kElement, kBattleCard, {0, -10}, {680, 110},
     {.text = "", .fontSize = 60}},
    // Said plainly when the fight would be lost; the manager shows it then.
    {kWarning, "battleWarning", kElement, kBattleCard, {0, -112}, {760, 70},
     {.text = "Your level is too low: you will lose", .fontSize = 46, .ink = palette::kRedDark}},
    {kFight, "FightingConfirmClicked", kButton, kBattleCard, {0, -262}, {500, 172},
     {.text = "Fight", .fontSize = 72, .style = &kRedButton}},
    {kBattleClose, "Close", kButton, kBattleCard, CloseAt(kBattleSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildBattlePopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kBattleParts, parent);
    auto& battle = ScreenOf<game::FightingConfirmPopupMenu>(parts, kBattlePopup);
    Ribbon(parts, kBattleCard, "Battle!", palette::kRed);
    BreathingIcon(parts, kEmblem, icons::Castle, 330.0f);
    parts.All();

    OnClick(parts, kFight, [&battle] { battle.FightingConfirmClicked(); });
    OnClick(parts, kBattleClose, [&battle] { battle.Close(); });
    parts.Object(kWarning).SetActive(false);
    menus.battleLevelInfo = &parts.Text(kLevelInfo);
    menus.battleWarning = &parts.Object(kWarning);
    menus.battleConfirmPopup = &battle;
}

// The level line must be the popup's first text: the manager writes the new level there. The
// ribbon goes on after the card's content.
constexpr vec2 kLevelUpSize{820, 780};
constexpr Look kStarLook{.sprite = sprite::kStar, .color = palette::kGold};
// clang-format off
enum LevelUpPart : int {
    kLevelUpPopup, kLevelUpBackdrop, kLevelUpCard, kLevelUpGlow, kBadge, kBadgeShadow, kBadgeStar,
    kLevelValue, kPaid, kPaidCoin, kPaidValue, kSubtitle, kLevelUpClose,
};
constexpr Part kLevelUpParts[] = {
    {kLevelUpPopup, "levelUpPopup", kStretch, kRootPart},
    {kLevelUpBackdrop, "Backdrop", kStretch, kLevelUpPopup, {}, {}, kBackdropLook},
    {kLevelUpCard, "Card", kCard, kLevelUpPopup, kPopupAt, kLevelUpSize},
    {kLevelUpGlow, "Glow", kElement, kLevelUpCard, {0, 30}, {620, 620},
     {.sprite = sprite::kSoftCircle, .color = {1.0f, 0.86f, 0.30f, 0.55f}}},
    {kBadge, "Badge", kElement, kLevelUpCard, {0, 30}, {340, 340}},
    {kBadgeShadow, "StarShadow", kElement, kBadge, {0, -14}, {340, 340},
     {.sprite = sprite::kStar, .color = {0.55f, 0.32f, 0.0f, 0.35f}}},
    {kBadgeStar, "Star", kElement, kBadge, {0, 0}, {340, 340}, kStarLook},
    {kLevelValue, "levelValue", kElement, kBadge, {0, -14}, {260, 170},
     {.text = "", .fontSize = 116, .outline = 5}},
    // The coins the level paid, in a well under the star.
    {kPaid, "Reward", kElement, kLevelUpCard, {0, -205}, {420, 100},
     {.sprite = sprite::kPill, .color = palette::kCardInset}},
    {kPaidCoin, "Coin", kElement, kPaid, {-150, 0}, {80, 80}, {.sprite = sprite::kCoin}},
    {kPaidValue, "levelUpReward", kElement, kPaid, {30, 0}, {300, 90},
     {.text = "", .fontSize = 62, .ink = palette::kOrangeDark}},
    {kSubtitle, "Subtitle", kElement, kLevelUpCard, {0, -310}, {740, 70},
     {.text = "You reached a new level!", .fontSize = 42, .ink = palette::kSoftInk}},
    {kLevelUpClose, "Close", kButton, kLevelUpCard, CloseAt(kLevelUpSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildLevelUpPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kLevelUpParts, parent);
    auto& levelUp = ScreenOf<game::PopupMenu>(parts, kLevelUpPopup);
    Breathe(parts.To(kBadgeStar).Object(kBadge));
    parts.To(kSubtitle);
    Ribbon(parts, kLevelUpCard, "Level Up!", palette::kOrange);
    parts.All();

    OnClick(parts, kLevelUpClose, [&levelUp] { levelUp.Close(); });
    menus.levelUpReward = &parts.Text(kPaidValue);
    menus.levelUpPopup = &levelUp;
}

constexpr vec2 kRewardSize{820, 820};
// clang-format off
enum RewardPart : int {
    kRewardPopup, kRewardBackdrop, kRewardCard, kRewardGlow, kRewardCoins, kRewardCoin,
    kRewardOutline, kRewardValue, kMore, kMoreBadge, kMorePlay, kMoreCaption, kRewardClose,
};
constexpr Part kRewardParts[] = {
    {kRewardPopup, "rewardPopup", kStretch, kRootPart},
    {kRewardBackdrop, "Backdrop", kStretch, kRewardPopup, {}, {}, kBackdropLook},
    {kRewardCard, "Card", kCard, kRewardPopup, kPopupAt, kRewardSize},
    {kRewardGlow, "Glow", kElement, kRewardCard, {0, 150}, {440, 440},
     {.sprite = sprite::kSoftCircle, .color = {1.0f, 0.86f, 0.30f, 0.6f}}},
    {kRewardCoins, "Coins", kElement, kRewardCard, {0, 150}, {200, 200}},
    {kRewardCoin, "Coin", kElement, kRewardCoins, {0, 0}, {190, 190}, {.sprite = sprite::kCoin}},
    // The outline is drawn first, a little offset, under the fill.
    {kRewardOutline, "moneyOutline", kElement, kRewardCard, {5, -46}, {700, 180},
     {.text = "", .fontSize = 120, .ink = {0.55f, 0.30f, 0.02f, 1.0f}}},
    {kRewardValue, "moneyValue", kElement, kRewardCard, {0, -40}, {700, 180},
     {.text = "", .fontSize = 120, .ink = palette::kGold, .outline = 4}},
    // Another balloon's worth, for one more video (free in the tutorial's balloon step).
    {kMore, "BalloonClicked", kButton, kRewardCard, {0, -250}, {500, 150},
     {.style = &kPurpleButton}},
    {kMoreBadge, "VideoBadge", kElement, kMore, {-180, 0}, kBadgeSize, kBadgeLook},
    {kMorePlay, "Play", kElement, kMore, {-176, 0}, kBadgeSize, PlayMark(palette::kPurpleDark)},
    {kMoreCaption, "Label", kElement, kMore, {50, 0}, {360, 120},
     {.text = "More coins", .fontSize = 54, .outline = 2.5f}},
    {kRewardClose, "Close", kButton, kRewardCard, CloseAt(kRewardSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildRewardPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kRewardParts, parent);
    auto& reward = ScreenOf<game::RewardPopupMenu>(parts, kRewardPopup);
    Ribbon(parts, kRewardCard, "Reward", palette::kOrange);
    Breathe(parts.To(kRewardCoin).Object(kRewardCoins));
    parts.All();

    OnClick(parts, kMore, [&reward] { reward.BalloonClicked(); });
    OnClick(parts, kRewardClose, [&reward] { reward.Close(); });
    reward.moneyOutline = &parts.Text(kRewardOutline);
    reward.moneyValue = &parts.Text(kRewardValue);
    menus.rewardPopup = &reward;
}

constexpr vec2 kUnlockSize{860, 760};
// clang-format off
enum UnlockPart : int {
    kUnlockPopup, kUnlockBackdrop, kUnlockCard, kIsland, kUnlockMessage, kUnlockClose,
};
constexpr Part kUnlockParts[] = {
    {kUnlockPopup, "mapUnlockPopup", kStretch, kRootPart},
    {kUnlockBackdrop, "Backdrop", kStretch, kUnlockPopup, {}, {}, kBackdropLook},
    {kUnlockCard, "Card", kCard, kUnlockPopup, kPopupAt, kUnlockSize},
    {kIsland, "Island", kElement, kUnlockCard, {0, 120}, {300, 240}},
    {kUnlockMessage, "Message", kElement, kUnlockCard, {0, -150}, {740, 160},
     Message("A new island is open to grow on.")},
    {kUnlockClose, "Close", kButton, kUnlockCard, CloseAt(kUnlockSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildMapUnlockPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kUnlockParts, parent);
    auto& unlock = ScreenOf<game::PopupMenu>(parts, kUnlockPopup);
    Ribbon(parts, kUnlockCard, "New Island!", palette::kGreen);
    BreathingIcon(parts, kIsland, icons::Island, 300.0f);
    parts.All();

    OnClick(parts, kUnlockClose, [&unlock] { unlock.Close(); });
    menus.mapUnlockPopup = &unlock;
}

constexpr vec2 kAutoTapSize{860, 820};
// clang-format off
enum AutoTapPart : int {
    kAutoTapPopup, kAutoTapBackdrop, kAutoTapCard, kShower, kAutoTapMessage, kWatch, kWatchBadge,
    kWatchPlay, kWatchCaption, kAutoTapClose,
};
constexpr Part kAutoTapParts[] = {
    {kAutoTapPopup, "autoTapPopup", kStretch, kRootPart},
    {kAutoTapBackdrop, "Backdrop", kStretch, kAutoTapPopup, {}, {}, kBackdropLook},
    {kAutoTapCard, "Card", kCard, kAutoTapPopup, kPopupAt, kAutoTapSize},
    {kShower, "Coins", kElement, kAutoTapCard, {0, 190}, {260, 200}},
    {kAutoTapMessage, "Message", kElement, kAutoTapCard, {0, -20}, {740, 170},
     Message("Watch a video and your plant is tapped for you for a while.", 48)},
    {kWatch, "AutoTapClicked", kButton, kAutoTapCard, {0, -230}, {500, 160},
     {.style = &kGreenButton}},
    {kWatchBadge, "VideoBadge", kElement, kWatch, {-170, 0}, kBadgeSize, kBadgeLook},
    {kWatchPlay, "Play", kElement, kWatch, {-166, 0}, kBadgeSize, PlayMark(palette::kGreenDark)},
    {kWatchCaption, "Label", kElement, kWatch, {50, 0}, {320, 120},
     {.text = "Watch", .fontSize = 60, .outline = 2.5f}},
    {kAutoTapClose, "Close", kButton, kAutoTapCard, CloseAt(kAutoTapSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildAutoTapPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kAutoTapParts, parent);
    auto& autoTap = ScreenOf<game::AutotapPopupMenu>(parts, kAutoTapPopup);
    Ribbon(parts, kAutoTapCard, "Auto Tap", palette::kBlue);
    BreathingIcon(parts, kShower, icons::CoinShower, 200.0f);
    parts.All();

    OnClick(parts, kWatch, [&autoTap] { autoTap.AutoTapClicked(); });
    OnClick(parts, kAutoTapClose, [&autoTap] { autoTap.Close(); });
    menus.autoTapPopup = &autoTap;
}

// Like every button that plays a video, its button carries the video mark (not when free).
constexpr vec2 kBalloonSize{860, 860};
// clang-format off
enum BalloonPart : int {
    kBalloonPopup, kBalloonBackdrop, kBalloonCard, kBalloonArt, kBalloonCoin, kBalloonValue, kTake,
    kTakeMark, kTakeBadge, kTakePlay, kGetIt, kBalloonClose,
};
constexpr Part kBalloonParts[] = {
    {kBalloonPopup, "balloonPopup", kStretch, kRootPart},
    {kBalloonBackdrop, "Backdrop", kStretch, kBalloonPopup, {}, {}, kBackdropLook},
    {kBalloonCard, "Card", kCard, kBalloonPopup, kPopupAt, kBalloonSize},
    {kBalloonArt, "Art", kElement, kBalloonCard, {0, 200}, {220, 240}},
    {kBalloonCoin, "Coin", kElement, kBalloonCard, {-170, -30}, {110, 110},
     {.sprite = sprite::kCoin}},
    {kBalloonValue, "moneyValue", kElement, kBalloonCard, {60, -30}, {460, 150},
     {.text = "", .fontSize = 104, .ink = palette::kOrangeDark}},
    {kTake, "BalloonClicked", kButton, kBalloonCard, {0, -240}, {500, 160},
     {.style = &kGreenButton}},
    {kTakeMark, "videoBadge", kElement, kTake, {-175, 0}, kBadgeSize},
    {kTakeBadge, "VideoBadge", kElement, kTakeMark, {0, 0}, kBadgeSize, kBadgeLook},
    {kTakePlay, "Play", kElement, kTakeMark, {4, 0}, kBadgeSize, PlayMark(palette::kGreenDark)},
    {kGetIt, "getIt", kElement, kTake, {0, 0}, {300, 130},
     {.text = "Get it", .fontSize = 62, .outline = 2.5f}},
    {kBalloonClose, "Close", kButton, kBalloonCard, CloseAt(kBalloonSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildBalloonPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kBalloonParts, parent);
    auto& balloon = ScreenOf<game::BalloonPopupMenu>(parts, kBalloonPopup);
    Ribbon(parts, kBalloonCard, "Balloon", palette::kOrange);
    BreathingIcon(parts, kBalloonArt, icons::Balloon, 220.0f);
    parts.All();

    OnClick(parts, kTake, [&balloon] { balloon.BalloonClicked(); });
    OnClick(parts, kBalloonClose, [&balloon] { balloon.Close(); });
    balloon.moneyValue = &parts.Text(kBalloonValue);
    balloon.videoBadge = &parts.Object(kTakeMark);
    balloon.getIt = &parts.Text(kGetIt);
    menus.balloonPopup = &balloon;
}

// Reset Game asks first: it cannot be undone.
// clang-format off
enum ResetPart : int {
    kResetPopup, kResetBackdrop, kResetCard, kResetMessage, kConfirmReset, kCancelReset,
};
constexpr Part kResetParts[] = {
    {kResetPopup, "resetConfirmPopup", kStretch, kRootPart},
    {kResetBackdrop, "Backdrop", kStretch, kResetPopup, {}, {}, kBackdropLook},
    {kResetCard, "Card", kCard, kResetPopup, kPopupAt, {860, 700}},
    {kResetMessage, "Message", kElement, kResetCard, {0, 70}, {760, 220},
     Message("Reset the game? Your plants, money and level are lost.")},
    {kConfirmReset, "ConfirmReset", kButton, kResetCard, {-190, -190}, kChoiceSize,
     {.text = "Reset", .fontSize = 60, .style = &kRedButton}},
    {kCancelReset, "CancelReset", kButton, kResetCard, {190, -190}, kChoiceSize,
     {.text = "Cancel", .fontSize = 60, .style = &kSlateButton}},
};
// clang-format on

void BuildResetPopup(RectTransform& parent, game::SettingMenu& settings) {
    Parts parts(kResetParts, parent);
    auto& popup = ScreenOf<game::PopupMenu>(parts, kResetPopup);
    Ribbon(parts, kResetCard, "Reset Game", palette::kRed);
    parts.All();

    OnClick(parts, kConfirmReset, [&settings] { settings.ConfirmReset(); });
    OnClick(parts, kCancelReset, [&popup] { popup.Close(); });
    settings.resetConfirmPopup = &popup;
}

// The window app's Escape on the map asks before quitting.
// clang-format off
enum QuitPart : int { kQuitPopup, kQuitBackdrop, kQuitCard, kQuitMessage, kConfirmQuit, kCancelQuit };
constexpr Part kQuitParts[] = {
    {kQuitPopup, "quitConfirmPopup", kStretch, kRootPart},
    {kQuitBackdrop, "Backdrop", kStretch, kQuitPopup, {}, {}, kBackdropLook},
    {kQuitCard, "Card", kCard, kQuitPopup, kPopupAt, {860, 660}},
    {kQuitMessage, "Message", kElement, kQuitCard, {0, 60}, {760, 200},
     Message("Quit the game? Your grove keeps what it has grown.")},
    {kConfirmQuit, "ConfirmQuit", kButton, kQuitCard, {-190, -180}, kChoiceSize,
     {.text = "Quit", .fontSize = 60, .style = &kRedButton}},
    {kCancelQuit, "CancelQuit", kButton, kQuitCard, {190, -180}, kChoiceSize,
     {.text = "Stay", .fontSize = 60, .style = &kGreenButton}},
};
// clang-format on

void BuildQuitPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kQuitParts, parent);
    auto& popup = ScreenOf<game::PopupMenu>(parts, kQuitPopup);
    Ribbon(parts, kQuitCard, "Quit?", palette::kSlate);
    parts.All();

    OnClick(parts, kConfirmQuit, [] { engine::Application::Quit(0); });
    OnClick(parts, kCancelQuit, [&popup] { popup.Close(); });
    menus.quitConfirmPopup = &popup;
}

// ---- Notice ----

// A short message over everything that takes no taps (a video closed too early, for one).
// clang-format off
enum NoticePart : int {
    kNotice, kNoticeShadow, kNoticeSkin, kNoticeBadge, kNoticePlay, kNoticeText,
};
constexpr Part kNoticeParts[] = {
    {kNotice, "notice", kElement, kRootPart, {0, 360}, {1000, 190}},
    {kNoticeShadow, "Shadow", kShadow, kNotice, {0, 0}, {1000, 190}, {.drop = 10, .alpha = 0.4f}},
    {kNoticeSkin, "", kSkin, kNotice, {}, {}, {.sprite = sprite::kRounded,
                                              .color = {0.10f, 0.13f, 0.24f, 0.94f}}},
    {kNoticeBadge, "VideoBadge", kElement, kNotice, {-420, 0}, {96, 96},
     {.sprite = sprite::kCircle}},
    {kNoticePlay, "Play", kElement, kNotice, {-415, 0}, {96, 96},
     {.text = "\u25B6", .fontSize = 48, .ink = palette::kSlateDark}},
    {kNoticeText, "noticeText", kElement, kNotice, {50, 0}, {820, 170},
     {.text = "", .fontSize = 56, .outline = 2}},
};
// clang-format on

void BuildNotice(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kNoticeParts, parent);
    parts.All();
    parts.Object(kNotice).SetActive(false);
    menus.noticeText = &parts.Text(kNoticeText);
    menus.notice = &parts.Object(kNotice);
}

// ---- Conversations ----

// The tutorial's conversations, tagged by their names: a backdrop that takes every press (on
// the lose conversation a press turns the page; the final one ends on a release) and the pages
// over it.
// clang-format off
enum ConversationPart : int { kConversation, kConversationBackdrop };
constexpr Part kConversationParts[] = {
    {kConversation, "#", kStretch, kRootPart},
    {kConversationBackdrop, "Backdrop", kStretch, kConversation, {}, {}, kBackdropLook},
};

// A page, tagged by its name: a speech card with the grower's face (drawn by code after the
// card), their words and a hint to tap on. Presses go through the card to the backdrop.
constexpr vec2 kGrowerAt{-360, 230};
enum PagePart : int { kPage, kSpeech, kWords, kTapHint };
constexpr Part kPageParts[] = {
    {kPage, "#", kElement, kRootPart, {0, -560}, {1000, 620}},
    {kSpeech, "Speech", kCard, kPage, {0, -40}, {940, 500}},
    {kWords, "Words", kElement, kSpeech, {40, 20}, {800, 320}, Message("")},
    {kTapHint, "TapHint", kElement, kSpeech, {0, -190}, {600, 70},
     {.text = "Tap to continue \u25B6", .fontSize = 40, .ink = palette::kSoftInk}},
};
// clang-format on

engine::GameObject& ConversationPage(const char* name, RectTransform& parent, const char* words) {
    Parts page(kPageParts, parent, name);
    page.To(kSpeech).Object(kSpeech).GetComponent<engine::Image>()->raycastTarget = false;
    icons::Grower(page.Rect(kPage), kGrowerAt, 190.0f);
    page.All().Text(kWords).text = words;
    return page.Object(kPage);
}

void BuildConversations(RectTransform& parent, game::GameTutorialManager& tutorial) {
    Parts lose(kConversationParts, parent, "loseConversation");
    auto& pages = ScreenOf<game::BattleLoseConvension>(lose, kConversation);
    RectTransform& loseRoot = lose.All().Rect(kConversation);
    pages.complain =
        &ConversationPage("complain", loseRoot, "Ouch! Their castle was too strong for our grove.");
    engine::GameObject& explain = ConversationPage(
        "explain", loseRoot, "Grow and upgrade your plants to level up, then fight again!");
    explain.SetActive(false);
    pages.explain = &explain;
    tutorial.loseConversation = &lose.Object(kConversation);

    Parts closing(kConversationParts, parent, "finalConversation");
    engine::GameObject& finalRoot = closing.To(kConversation).Object(kConversation);
    finalRoot.SetActive(false);
    tutorial.finalConversation = &finalRoot;
    ConversationPage("page", closing.All().Rect(kConversation),
                     "Level up to open the next island. Good luck, grower!");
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
    BuildBattlePopup(popupsRoot, menus);
    BuildLevelUpPopup(popupsRoot, menus);
    BuildRewardPopup(popupsRoot, menus);
    BuildMapUnlockPopup(popupsRoot, menus);
    BuildAutoTapPopup(popupsRoot, menus);
    BuildBalloonPopup(popupsRoot, menus);
    BuildResetPopup(popupsRoot, *menus.settingMenu);
    BuildQuitPopup(popupsRoot, menus);
    BuildConversations(popupsRoot, ctx.tutorial);
    BuildNotice(popupsRoot, menus);
    BuildCameraDebugging(ctx);
}

}  // namespace content
