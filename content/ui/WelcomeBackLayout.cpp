#include "content/ui/WelcomeBackLayout.h"

#include <cmath>
#include <string>

#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "engine/anim/Animation.h"
#include "game/ui/MenuManager.h"
#include "game/ui/WelcomeBack.h"

// On the 1080 x 1920 reference canvas, positions from the centre, y up, in the look of the
// other popups: a dimming backdrop that takes the pointer and a cream card with a ribbon.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using namespace layout;

// The popups root the menus made; a canvas without one gets its own, over everything so far.
RectTransform& PopupsRoot(GameLevelContext& ctx) {
    if (engine::GameObject* root = ctx.popupsRoot.get())
        return *root->GetComponent<RectTransform>();
    RectTransform& root = Stretch("Popups", *ctx.canvas.rectTransform());
    ctx.popupsRoot = &root.gameObject();
    return root;
}

// The popup over a dimming backdrop; the ribbon and the coin shower are drawn by code at their
// places in the table's order.
// clang-format off
enum WelcomePart : int {
    kPopup, kBackdrop, kWelcomeCard, kGlow, kCoins, kAwayTime, kEarned, kAmountWell, kCoin,
    kMoneyValue, kCapNote, kDouble, kVideoBadge, kPlay, kDoubleLabel, kCollect,
};
constexpr Part kWelcomeBack[] = {
    {kPopup, "welcomeBackPopup", kStretch, kRootPart},
    {kBackdrop, "Backdrop", kStretch, kPopup, {}, {},
     {.color = palette::kBackdrop, .takesPointer = true, .paint = Paint::Plain}},
    {kWelcomeCard, "Card", kCard, kPopup, {0, -20}, {880, 1120}},
    {kGlow, "Glow", kElement, kWelcomeCard, {0, 300}, {480, 480},
     {.sprite = sprite::kSoftCircle, .color = {1.0f, 0.86f, 0.30f, 0.6f}}},
    {kCoins, "Coins", kElement, kWelcomeCard, {0, 300}, {300, 250}},
    {kAwayTime, "awayTime", kElement, kWelcomeCard, {0, 130}, {800, 70},
     {.text = "", .fontSize = 46, .ink = palette::kSoftInk}},
    {kEarned, "Earned", kElement, kWelcomeCard, {0, 68}, {800, 60},
     {.text = "Your grove earned", .fontSize = 46, .ink = palette::kInk}},
    {kAmountWell, "AmountWell", kElement, kWelcomeCard, {0, -45}, {640, 150},
     {.sprite = sprite::kPill, .color = palette::kCardInset}},
    {kCoin, "Coin", kElement, kWelcomeCard, {-220, -45}, {110, 110}, {.sprite = sprite::kCoin}},
    {kMoneyValue, "moneyValue", kElement, kWelcomeCard, {50, -45}, {440, 140},
     {.text = "", .fontSize = 100, .ink = palette::kOrangeInk}},
    // A figure: 14 CSS px on a 360-wide phone.
    {kCapNote, "capNote", kElement, kWelcomeCard, {0, -152}, {800, 60},
     {.text = "", .fontSize = 42, .ink = palette::kSoftInk}},
    // Twice as much for a video: the bigger, brighter choice.
    {kDouble, "DoubleClicked", kButton, kWelcomeCard, {0, -292}, {600, 160},
     {.text = "", .fontSize = 60, .style = &kPurpleButton}},
    {kVideoBadge, "VideoBadge", kElement, kDouble, {-200, 0}, {76, 76},
     {.sprite = sprite::kCircle, .color = palette::kWhite}},
    {kPlay, "Play", kElement, kDouble, {-196, 0}, {76, 76},
     {.text = "\u25B6", .fontSize = 38, .ink = palette::kPurpleDark}},
    {kDoubleLabel, "Label", kElement, kDouble, {40, 0}, {400, 120},
     {.text = "Double it", .fontSize = 62, .outline = 3}},
    {kCollect, "CollectClicked", kButton, kWelcomeCard, {0, -464}, {600, 140},
     {.text = "Collect", .fontSize = 56, .style = &kGreenButton}},
};
// clang-format on

}  // namespace

void BuildWelcomeBack(GameLevelContext& ctx) {
    Parts parts(kWelcomeBack, PopupsRoot(ctx));
    engine::GameObject& root = parts.To(kPopup).Object(kPopup);
    root.SetActive(false);
    auto& popup = root.AddComponent<game::WelcomeBackPopupMenu>();

    TitleRibbon(parts.To(kWelcomeCard).Rect(kWelcomeCard), "Welcome back!", palette::kOrange,
                600.0f);
    RectTransform& art = parts.To(kCoins).Rect(kCoins);
    icons::CoinShower(art, {0.0f, 0.0f}, 250.0f);
    Breathe(art.gameObject());
    parts.All();

    popup.awayTime = &parts.Text(kAwayTime);
    popup.moneyValue = &parts.Text(kMoneyValue);
    popup.capNote = &parts.Text(kCapNote);
    popup.doubleButton = &parts.Button(kDouble);
    popup.collectButton = &parts.Button(kCollect);
    popup.doubleButton->onClick.AddListener([&popup] { popup.DoubleClicked(); });
    popup.collectButton->onClick.AddListener([&popup] { popup.CollectClicked(); });

    auto& watcher = ctx.hubObject.AddComponent<game::WelcomeBack>();
    watcher.popup = &popup;
    ctx.menus.welcomeBackPopup = &popup;
}

}  // namespace content
