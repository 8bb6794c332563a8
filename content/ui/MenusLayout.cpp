#include "content/ui/MenusLayout.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "content/ui/CameraDebugLayout.h"
#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "engine/anim/Animation.h"
#include "engine/carousel/HorizontalSnapScroll.h"
#include "engine/io/Application.h"
#include "engine/modelview/UIModelView.h"
#include "game/core/GameManager.h"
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

template <class T>
T& ScreenObject(const std::string& name, RectTransform& parent) {
    RectTransform& root = Stretch(name, parent);
    root.gameObject().SetActive(false);
    return root.gameObject().AddComponent<T>();
}

RectTransform& Backdrop(RectTransform& root) {
    RectTransform& backdrop = Stretch("Backdrop", root);
    AddImage(backdrop, palette::kBackdrop, true);
    return backdrop;
}

// A full-screen screen object: the backdrop and a titled card, returned as the card.
RectTransform& Screen(RectTransform& root, vec2 cardSize, const std::string& title,
                      vec4 ribbon = palette::kGreen, float y = -20.0f) {
    Backdrop(root);
    RectTransform& card = Card("Card", root, {0.0f, y}, cardSize);
    TitleRibbon(card, title, ribbon, std::min(cardSize.x - 280.0f, 600.0f));
    return card;
}

// A popup's close control: a round red button on the card's top right corner.
void CloseButton(RectTransform& card, game::PopupMenu& popup) {
    const vec2 size = card.sizeDelta();
    MakeButton("Close", card, {size.x * 0.5f - 36.0f, size.y * 0.5f - 36.0f}, {116.0f, 116.0f},
               {palette::kRed, palette::kRedDark, sprite::kCircle}, "\u2715", 64,
               [&popup] { popup.Close(); });
}

// A small white disc with a play mark: this is paid for with a video.
void VideoBadge(RectTransform& parent, vec2 at, vec4 mark) {
    Sprite("VideoBadge", parent, at, {72.0f, 72.0f}, sprite::kCircle, palette::kWhite);
    Label("Play", parent, at + vec2(4.0f, 0.0f), {72.0f, 72.0f}, "\u25B6", 36, mark);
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

struct Toggle {
    const char* title;
    const char* field;
    float y;
    void (game::SettingMenu::*onClick)();
    engine::Ref<engine::GameObject> game::SettingMenu::*on;
    engine::Ref<engine::GameObject> game::SettingMenu::*off;
    void (*icon)(RectTransform&, vec2);
};
using S = game::SettingMenu;
constexpr Toggle kToggles[] = {
    {"Music", "music", 330.0f, &S::MusicClicked, &S::musicOn, &S::musicOff,
     [](RectTransform& at, vec2 p) { icons::Glyph(at, p, "\u266A", palette::kPurple); }},
    {"Sound", "sound", 165.0f, &S::SoundClicked, &S::soundOn, &S::soundOff,
     [](RectTransform& at, vec2 p) { icons::Glyph(at, p, "\u266B", palette::kBlue); }},
    {"Vibration", "vibration", 0.0f, &S::VibrationClicked, &S::vibrationOn, &S::vibrationOff,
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

template <class T>
T& Popup(const std::string& name, RectTransform& parent, vec2 cardSize, const std::string& title,
         RectTransform*& card, vec4 ribbon = palette::kGreen) {
    auto& popup = ScreenObject<T>(name, parent);
    card = &Screen(RectOf(popup), cardSize, title, ribbon);
    return popup;
}

void BuildBattlePopup(RectTransform& parent, game::MenuManager& menus) {
    RectTransform* card = nullptr;
    auto& battle = Popup<game::FightingConfirmPopupMenu>(
        "battleConfirmPopup", parent, {860.0f, 860.0f}, "Battle!", card, palette::kRed);
    RectTransform& emblem = Element("Emblem", *card, {0.0f, 190.0f}, {300.0f, 300.0f});
    icons::Castle(emblem, {0.0f, 0.0f}, 330.0f);
    Breathe(emblem.gameObject());
    // Dark behind the line: the manager colours it bright red or bright green.
    Sprite("LevelWell", *card, {0.0f, -10.0f}, {700.0f, 116.0f}, sprite::kPill,
           {0.10f, 0.13f, 0.24f, 1.0f});
    menus.battleLevelInfo =
        &Label("battleLevelInfo", *card, {0.0f, -10.0f}, {680.0f, 110.0f}, "", 60);
    // Said plainly when the fight would be lost; the manager shows it then.
    engine::Text& warning = Label("battleWarning", *card, {0.0f, -112.0f}, {760.0f, 70.0f},
                                  "Your level is too low: you will lose", 46, palette::kRedDark);
    warning.gameObject().SetActive(false);
    menus.battleWarning = &warning.gameObject();
    MakeButton("FightingConfirmClicked", *card, {0.0f, -262.0f}, {500.0f, 172.0f}, kRedButton,
               "Fight", 72, [&battle] { battle.FightingConfirmClicked(); });
    CloseButton(*card, battle);
    menus.battleConfirmPopup = &battle;
}

// Reset Game asks first: it cannot be undone.
void BuildResetPopup(RectTransform& parent, game::SettingMenu& settings) {
    RectTransform* card = nullptr;
    auto& popup = Popup<game::PopupMenu>("resetConfirmPopup", parent, {860.0f, 700.0f},
                                         "Reset Game", card, palette::kRed);
    Label("Message", *card, {0.0f, 70.0f}, {760.0f, 220.0f},
          "Reset the game? Your plants, money and level are lost.", 54, palette::kInk);
    MakeButton("ConfirmReset", *card, {-190.0f, -190.0f}, {340.0f, 156.0f}, kRedButton, "Reset", 60,
               [&settings] { settings.ConfirmReset(); });
    MakeButton("CancelReset", *card, {190.0f, -190.0f}, {340.0f, 156.0f}, kSlateButton, "Cancel",
               60, [&popup] { popup.Close(); });
    settings.resetConfirmPopup = &popup;
}

// The window app's Escape on the map asks before quitting.
void BuildQuitPopup(RectTransform& parent, game::MenuManager& menus) {
    RectTransform* card = nullptr;
    auto& popup = Popup<game::PopupMenu>("quitConfirmPopup", parent, {860.0f, 660.0f}, "Quit?",
                                         card, palette::kSlate);
    Label("Message", *card, {0.0f, 60.0f}, {760.0f, 200.0f},
          "Quit the game? Your grove keeps what it has grown.", 54, palette::kInk);
    MakeButton("ConfirmQuit", *card, {-190.0f, -180.0f}, {340.0f, 156.0f}, kRedButton, "Quit", 60,
               [] { engine::Application::Quit(0); });
    MakeButton("CancelQuit", *card, {190.0f, -180.0f}, {340.0f, 156.0f}, kGreenButton, "Stay", 60,
               [&popup] { popup.Close(); });
    menus.quitConfirmPopup = &popup;
}

// A short message over everything that takes no taps (a video closed too early, for one).
void BuildNotice(RectTransform& parent, game::MenuManager& menus) {
    RectTransform& notice = Element("notice", parent, {0.0f, 360.0f}, {1000.0f, 190.0f});
    DropShadow(notice, {0.0f, 0.0f}, {1000.0f, 190.0f}, 10.0f, 0.4f);
    AddSprite(notice, sprite::kRounded, {0.10f, 0.13f, 0.24f, 0.94f});
    Sprite("VideoBadge", notice, {-420.0f, 0.0f}, {96.0f, 96.0f}, sprite::kCircle, palette::kWhite);
    Label("Play", notice, {-415.0f, 0.0f}, {96.0f, 96.0f}, "\u25B6", 48, palette::kSlateDark);
    menus.noticeText = &Outlined(
        Label("noticeText", notice, {50.0f, 0.0f}, {820.0f, 170.0f}, "", 56, palette::kWhite),
        2.0f);
    notice.gameObject().SetActive(false);
    menus.notice = &notice.gameObject();
}

void BuildLevelUpPopup(RectTransform& parent, game::MenuManager& menus) {
    // The level line must be the popup's first text: the manager writes the new level there.
    auto& levelUp = ScreenObject<game::PopupMenu>("levelUpPopup", parent);
    RectTransform& root = RectOf(levelUp);
    Backdrop(root);
    RectTransform& card = Card("Card", root, {0.0f, -20.0f}, {820.0f, 780.0f});
    Sprite("Glow", card, {0.0f, 30.0f}, {620.0f, 620.0f}, sprite::kSoftCircle,
           {1.0f, 0.86f, 0.30f, 0.55f});
    RectTransform& badge = Element("Badge", card, {0.0f, 30.0f}, {340.0f, 340.0f});
    AddSprite(Element("StarShadow", badge, {0.0f, -14.0f}, {340.0f, 340.0f}), sprite::kStar,
              {0.55f, 0.32f, 0.0f, 0.35f});
    AddSprite(Element("Star", badge, {0.0f, 0.0f}, {340.0f, 340.0f}), sprite::kStar,
              palette::kGold);
    Breathe(badge.gameObject());
    Outlined(Label("levelValue", badge, {0.0f, -14.0f}, {260.0f, 170.0f}, "", 116), 5.0f);
    // The coins the level paid, in a well under the star.
    RectTransform& paid = Element("Reward", card, {0.0f, -205.0f}, {420.0f, 100.0f});
    AddSprite(paid, sprite::kPill, palette::kCardInset);
    CoinIcon("Coin", paid, {-150.0f, 0.0f}, 80.0f);
    menus.levelUpReward =
        &Label("levelUpReward", paid, {30.0f, 0.0f}, {300.0f, 90.0f}, "", 62, palette::kOrangeDark);
    Label("Subtitle", card, {0.0f, -310.0f}, {740.0f, 70.0f}, "You reached a new level!", 42,
          palette::kSoftInk);
    TitleRibbon(card, "Level Up!", palette::kOrange, 540.0f);
    CloseButton(card, levelUp);
    menus.levelUpPopup = &levelUp;
}

void BuildRewardPopup(RectTransform& parent, game::MenuManager& menus) {
    RectTransform* card = nullptr;
    auto& reward = Popup<game::RewardPopupMenu>("rewardPopup", parent, {820.0f, 820.0f}, "Reward",
                                                card, palette::kOrange);
    Sprite("Glow", *card, {0.0f, 150.0f}, {440.0f, 440.0f}, sprite::kSoftCircle,
           {1.0f, 0.86f, 0.30f, 0.6f});
    RectTransform& coin = Element("Coins", *card, {0.0f, 150.0f}, {200.0f, 200.0f});
    CoinIcon("Coin", coin, {0.0f, 0.0f}, 190.0f);
    Breathe(coin.gameObject());
    // The outline is drawn first, a little offset, under the fill.
    reward.moneyOutline = &Label("moneyOutline", *card, {5.0f, -46.0f}, {700.0f, 180.0f}, "", 120,
                                 {0.55f, 0.30f, 0.02f, 1.0f});
    reward.moneyValue = &Outlined(
        Label("moneyValue", *card, {0.0f, -40.0f}, {700.0f, 180.0f}, "", 120, palette::kGold),
        4.0f);
    // Another balloon's worth, for one more video (free in the tutorial's balloon step).
    engine::Button& more =
        MakeButton("BalloonClicked", *card, {0.0f, -250.0f}, {500.0f, 150.0f}, kPurpleButton, "",
                   54, [&reward] { reward.BalloonClicked(); });
    RectTransform& face = ButtonFace(more);
    VideoBadge(face, {-180.0f, 0.0f}, palette::kPurpleDark);
    Outlined(Label("Label", face, {50.0f, 0.0f}, {360.0f, 120.0f}, "More coins", 54), 2.5f);
    CloseButton(*card, reward);
    menus.rewardPopup = &reward;
}

void BuildOfferPopups(RectTransform& parent, game::MenuManager& menus) {
    RectTransform* card = nullptr;
    auto& unlock = Popup<game::PopupMenu>("mapUnlockPopup", parent, {860.0f, 760.0f}, "New Island!",
                                          card, palette::kGreen);
    RectTransform& island = Element("Island", *card, {0.0f, 120.0f}, {300.0f, 240.0f});
    icons::Island(island, {0.0f, 0.0f}, 300.0f);
    Breathe(island.gameObject());
    Label("Message", *card, {0.0f, -150.0f}, {740.0f, 160.0f}, "A new island is open to grow on.",
          54, palette::kInk);
    CloseButton(*card, unlock);
    menus.mapUnlockPopup = &unlock;

    auto& autoTap = Popup<game::AutotapPopupMenu>("autoTapPopup", parent, {860.0f, 820.0f},
                                                  "Auto Tap", card, palette::kBlue);
    RectTransform& coins = Element("Coins", *card, {0.0f, 190.0f}, {260.0f, 200.0f});
    icons::CoinShower(coins, {0.0f, 0.0f}, 200.0f);
    Breathe(coins.gameObject());
    Label("Message", *card, {0.0f, -20.0f}, {740.0f, 170.0f},
          "Watch a video and your plant is tapped for you for a while.", 48, palette::kInk);
    engine::Button& watch =
        MakeButton("AutoTapClicked", *card, {0.0f, -230.0f}, {500.0f, 160.0f}, kGreenButton, "", 60,
                   [&autoTap] { autoTap.AutoTapClicked(); });
    VideoBadge(ButtonFace(watch), {-170.0f, 0.0f}, palette::kGreenDark);
    Outlined(Label("Label", ButtonFace(watch), {50.0f, 0.0f}, {320.0f, 120.0f}, "Watch", 60), 2.5f);
    CloseButton(*card, autoTap);
    menus.autoTapPopup = &autoTap;

    auto& balloon = Popup<game::BalloonPopupMenu>("balloonPopup", parent, {860.0f, 860.0f},
                                                  "Balloon", card, palette::kOrange);
    RectTransform& art = Element("Art", *card, {0.0f, 200.0f}, {220.0f, 240.0f});
    icons::Balloon(art, {0.0f, 0.0f}, 220.0f);
    Breathe(art.gameObject());
    CoinIcon("Coin", *card, {-170.0f, -30.0f}, 110.0f);
    balloon.moneyValue = &Label("moneyValue", *card, {60.0f, -30.0f}, {460.0f, 150.0f}, "", 104,
                                palette::kOrangeDark);
    engine::Button& take =
        MakeButton("BalloonClicked", *card, {0.0f, -240.0f}, {500.0f, 160.0f}, kGreenButton, "", 60,
                   [&balloon] { balloon.BalloonClicked(); });
    // Like every button that plays a video, it carries the video mark (not when free).
    RectTransform& mark = Element("videoBadge", ButtonFace(take), {-175.0f, 0.0f}, {72.0f, 72.0f});
    VideoBadge(mark, {0.0f, 0.0f}, palette::kGreenDark);
    balloon.videoBadge = &mark.gameObject();
    balloon.getIt = &Outlined(
        Label("getIt", ButtonFace(take), {0.0f, 0.0f}, {300.0f, 130.0f}, "Get it", 62), 2.5f);
    CloseButton(*card, balloon);
    menus.balloonPopup = &balloon;
}

// A conversation page: a speech card with the grower's face, their words and a hint to tap on.
RectTransform& ConversationPage(const std::string& name, RectTransform& parent,
                                const std::string& words) {
    RectTransform& page = Element(name, parent, {0.0f, -560.0f}, {1000.0f, 620.0f});
    RectTransform& card = Card("Speech", page, {0.0f, -40.0f}, {940.0f, 500.0f});
    card.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
    icons::Grower(page, {-360.0f, 230.0f}, 190.0f);
    Label("Words", card, {40.0f, 20.0f}, {800.0f, 320.0f}, words, 54, palette::kInk);
    Label("TapHint", card, {0.0f, -190.0f}, {600.0f, 70.0f}, "Tap to continue \u25B6", 40,
          palette::kSoftInk);
    return page;
}

// The tutorial's conversations. The backdrop takes every press: on the lose conversation a
// press turns the page; the final one ends on a release.
void BuildConversations(RectTransform& parent, game::GameTutorialManager& tutorial) {
    auto& lose = ScreenObject<game::BattleLoseConvension>("loseConversation", parent);
    RectTransform& loseRoot = RectOf(lose);
    Backdrop(loseRoot);
    lose.complain =
        &ConversationPage("complain", loseRoot, "Ouch! Their castle was too strong for our grove.")
             .gameObject();
    RectTransform& explain = ConversationPage(
        "explain", loseRoot, "Grow and upgrade your plants to level up, then fight again!");
    explain.gameObject().SetActive(false);
    lose.explain = &explain.gameObject();
    tutorial.loseConversation = &lose.gameObject();

    RectTransform& finalRoot = Stretch("finalConversation", parent);
    finalRoot.gameObject().SetActive(false);
    tutorial.finalConversation = &finalRoot.gameObject();
    Backdrop(finalRoot);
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
    BuildOfferPopups(popupsRoot, menus);
    BuildResetPopup(popupsRoot, *menus.settingMenu);
    BuildQuitPopup(popupsRoot, menus);
    BuildConversations(popupsRoot, ctx.tutorial);
    BuildNotice(popupsRoot, menus);
    BuildCameraDebugging(ctx);
}

}  // namespace content
