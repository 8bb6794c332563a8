/*
 * Builds the popups, the notice and the tutorial's conversations under one root and hands the
 * finished objects to the managers that use them. Each screen is a table of rows plus an enum
 * whose values are the row indexes, so the two must change together. A popup's function makes a
 * local Parts over its table, attaches the screen's component, adds by hand what the table does
 * not hold (a ribbon, a drawn icon) between the rows where it belongs, and calls All() for the
 * rest. Clicks and pointers to parts come after that, because asking for a part that is not built
 * yet throws. The build order also decides what lies over what.
 */
#include "content/ui/PopupsLayout.h"

#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
#include "content/ui/MenuParts.h"
#include "content/ui/PartTable.h"
#include "engine/io/Application.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/SettingMenu.h"

// On the 1080 x 1920 reference canvas, positions from the centre, y up. A popup is a dimming
// backdrop that takes the pointer and a cream card with a coloured title ribbon (MenuParts.h).

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

// A popup's card sits a little below the centre; its close control is a round red button on
// the card's top right corner, and its choices are a pair of buttons side by side.
constexpr vec2 kPopupAt{0, -20};
// Looks keep only a pointer to their style, so this has to stay at namespace scope, where its
// address is a compile-time constant and lives as long as the program.
constexpr ButtonStyle kCloseStyle{palette::kRed, palette::kRedDark, sprite::kCircle};
// Designated initialisers must follow the order of Look's fields: text, then fontSize, then style.
// Swapping them does not compile.
constexpr Look kCloseLook{.text = "\u2715", .fontSize = 64, .style = &kCloseStyle};
constexpr vec2 kCloseSize{140, 140};
// Takes the card's size and gives the button's centre relative to the card's centre, 44 units in
// from the top right corner on both axes. For the 860 x 860 battle card that is (386, 386); the
// 140 wide button then reaches from 316 to 456 and hangs 26 over the card's edge at 430.
constexpr vec2 CloseAt(vec2 card) {
    return {card.x * 0.5f - 44.0f, card.y * 0.5f - 44.0f};
}
// Used at x = -190 and x = 190, a width of 340 covers -360 to -20 and 20 to 360. That leaves a gap
// of 40 between the two buttons and 70 to each side of an 860 wide card.
constexpr vec2 kChoiceSize{340, 156};
// Being constexpr, it can be used inside the constant tables. The Look keeps the pointer and not
// the characters, so pass a literal or something that lives as long.
constexpr Look Message(const char* text, int fontSize = 54) {
    return {.text = text, .fontSize = fontSize, .ink = palette::kInk};
}

// An icon drawn by code into its part, breathing so the popup feels alive.
void BreathingIcon(Parts& parts, int part, void (*icon)(RectTransform&, vec2, float), float size) {
    // To() also builds the rows above the part that are still waiting, and leaves the rows below
    // for later. The icon is therefore drawn before any later row exists, and those rows come
    // after it.
    RectTransform& rect = parts.To(part).Rect(part);
    icon(rect, {0.0f, 0.0f}, size);
    Breathe(rect.gameObject());
}

// The card's row and CloseAt() both read this size, so the close button keeps to the corner when
// the card is resized.
constexpr vec2 kBattleSize{860, 860};
// clang-format off
enum BattlePart : int {
    // The values count up from 0 and must match the table's rows: kFight is 7 and its row is the
    // eighth. A new part needs its name here and its row in the table at the same place, or the
    // Parts constructor throws.
    kBattlePopup, kBattleBackdrop, kBattleCard, kEmblem, kLevelWell, kLevelInfo, kWarning, kFight,
    kBattleClose,
};
// An empty text is not the same as no text. The level line's row sets "" so that a text component
// exists for the manager to fill; with the field left out it would stay null and parts.Text()
// would throw below.
constexpr Part kBattleParts[] = {
    {kBattlePopup, "battleConfirmPopup", kStretch, kRootPart},
    {kBattleBackdrop, "Backdrop", kStretch, kBattlePopup, {}, {}, kBackdropLook},
    {kBattleCard, "Card", kCard, kBattlePopup, kPopupAt, kBattleSize},
    {kEmblem, "Emblem", kElement, kBattleCard, {0, 190}, {300, 300}},
    // Dark behind the line: the manager colours it bright red or bright green, and the red
    // needs a well this dark for 4.5:1.
    {kLevelWell, "LevelWell", kElement, kBattleCard, {0, -10}, {700, 116},
     {.sprite = sprite::kPill, .color = {0.05f, 0.06f, 0.12f, 1.0f}}},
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
    // The Parts is gone when this function returns. What outlives it are the objects it built, and
    // the pointers and references kept below refer to those, not to the builder's own records.
    Parts parts(kBattleParts, parent);
    auto& battle = ScreenOf<game::FightingConfirmPopupMenu>(parts, kBattlePopup);
    Ribbon(parts, kBattleCard, "Battle!", palette::kRed);
    BreathingIcon(parts, kEmblem, icons::Castle, 330.0f);
    // Builds the rows after the emblem. The calls below look up finished parts, so they cannot
    // move above this line.
    parts.All();

    // The lambda refers to the popup component itself, not to this function's variable, so it
    // stays valid after the return for as long as the popup exists. The button sits inside that
    // popup.
    OnClick(parts, kFight, [&battle] { battle.FightingConfirmClicked(); });
    OnClick(parts, kBattleClose, [&battle] { battle.Close(); });
    // Starts hidden because whether the fight would be lost is not known while building.
    parts.Object(kWarning).SetActive(false);
    menus.battleLevelInfo = &parts.Text(kLevelInfo);
    menus.battleWarning = &parts.Object(kWarning);
    menus.battleConfirmPopup = &battle;
}

// The level line must be the popup's first text: the manager writes the new level there. The
// ribbon goes on after the card's content.
constexpr vec2 kLevelUpSize{820, 780};
// Carries no text or size of its own; the star's row gives the 340 x 340 box.
constexpr Look kStarLook{.sprite = sprite::kStar, .color = palette::kGold};
// clang-format off
enum LevelUpPart : int {
    // These enums are unscoped and share one namespace, so each name must be unique across the
    // tables. An id from the wrong table still compiles: kRewardCard and kLevelUpCard are both 2,
    // and either would find the card here.
    kLevelUpPopup, kLevelUpBackdrop, kLevelUpCard, kLevelUpGlow, kBadge, kBadgeShadow, kBadgeStar,
    kLevelValue, kPaid, kPaidCoin, kPaidValue, kSubtitle, kLevelUpClose,
};
// Positions are relative to the parent's centre. The star's box ends at 30 - 170 = -140, the
// reward well covers -155 to -255 and the subtitle -275 to -345, all above the card's lower edge
// at -390. Changing one height means checking its neighbours.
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
     {.text = "", .fontSize = 62, .ink = palette::kOrangeInk}},
    {kSubtitle, "Subtitle", kElement, kLevelUpCard, {0, -310}, {740, 70},
     {.text = "You reached a new level!", .fontSize = 42, .ink = palette::kSoftInk}},
    {kLevelUpClose, "Close", kButton, kLevelUpCard, CloseAt(kLevelUpSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildLevelUpPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kLevelUpParts, parent);
    auto& levelUp = ScreenOf<game::PopupMenu>(parts, kLevelUpPopup);
    // The badge is given to Breathe, not the star, since it is the parent of the star, its shadow
    // and the level number. The number's row is still to come and joins the same parent.
    Breathe(parts.To(kBadgeStar).Object(kBadge));
    // Stops just before the close button. The level number is built here, ahead of the ribbon and
    // its title, which keeps it the first text in the popup.
    parts.To(kSubtitle);
    Ribbon(parts, kLevelUpCard, "Level Up!", palette::kOrange);
    // Only the close button is left to build, so it comes after the ribbon.
    parts.All();

    OnClick(parts, kLevelUpClose, [&levelUp] { levelUp.Close(); });
    // Only the reward text is handed over. The level number has no pointer, because it is found by
    // being the first text, so moving rows in the table can break it without any compile error.
    menus.levelUpReward = &parts.Text(kPaidValue);
    menus.levelUpPopup = &levelUp;
}

constexpr vec2 kRewardSize{820, 820};
// clang-format off
enum RewardPart : int {
    // kRewardCoins is the holder that breathes and kRewardCoin the picture inside it.
    kRewardPopup, kRewardBackdrop, kRewardCard, kRewardGlow, kRewardCoins, kRewardCoin,
    kRewardOutline, kRewardValue, kMore, kMoreBadge, kMorePlay, kMoreCaption, kRewardClose,
};
// The More button has no caption in its own look. Its words are a child row, moved 50 to the right
// to make room for the video badge at -180, and the play mark sits 4 right of the badge's centre.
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
     {.text = "More coins", .fontSize = 54, .outline = 3}},
    {kRewardClose, "Close", kButton, kRewardCard, CloseAt(kRewardSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildRewardPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kRewardParts, parent);
    auto& reward = ScreenOf<game::RewardPopupMenu>(parts, kRewardPopup);
    Ribbon(parts, kRewardCard, "Reward", palette::kOrange);
    // To() has to reach the coin's holder before Object() may ask for it; going one row further
    // builds the coin as well.
    Breathe(parts.To(kRewardCoin).Object(kRewardCoins));
    parts.All();

    OnClick(parts, kMore, [&reward] { reward.BalloonClicked(); });
    OnClick(parts, kRewardClose, [&reward] { reward.Close(); });
    // The outline is a separate text 5 right of and 6 below the value. Both are handed over
    // because writing to one leaves the other unchanged.
    reward.moneyOutline = &parts.Text(kRewardOutline);
    reward.moneyValue = &parts.Text(kRewardValue);
    // Gold on cream needs a solid brown edge to read.
    reward.moneyValue->outlineColor = {0.45f, 0.25f, 0.02f, 1.0f};
    menus.rewardPopup = &reward;
}

// CloseAt() turns this into (386, 336): the card is lower than it is wide, so the button's y is
// smaller than its x.
constexpr vec2 kUnlockSize{860, 760};
// clang-format off
enum UnlockPart : int {
    kUnlockPopup, kUnlockBackdrop, kUnlockCard, kIsland, kUnlockMessage, kUnlockClose,
};
// The island's row has no look, only a place and a box. Its picture is drawn in by the function
// below.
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
    // Must come before All(), so that the island is drawn before the message and the close button
    // are built.
    BreathingIcon(parts, kIsland, icons::Island, 300.0f);
    parts.All();

    OnClick(parts, kUnlockClose, [&unlock] { unlock.Close(); });
    // Stored as a plain popup: it has nothing to fill in, so no text is handed over.
    menus.mapUnlockPopup = &unlock;
}

constexpr vec2 kAutoTapSize{860, 820};
// clang-format off
enum AutoTapPart : int {
    kAutoTapPopup, kAutoTapBackdrop, kAutoTapCard, kShower, kAutoTapMessage, kWatch, kWatchBadge,
    kWatchPlay, kWatchCaption, kAutoTapClose,
};
// The Watch button's caption is its own row at x = 50, 320 wide, so it covers -110 to 230 and
// leaves the left side of the 500 wide button to the video mark.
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
     {.text = "Watch", .fontSize = 60, .outline = 3}},
    {kAutoTapClose, "Close", kButton, kAutoTapCard, CloseAt(kAutoTapSize), kCloseSize, kCloseLook},
};
// clang-format on

void BuildAutoTapPopup(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kAutoTapParts, parent);
    auto& autoTap = ScreenOf<game::AutotapPopupMenu>(parts, kAutoTapPopup);
    Ribbon(parts, kAutoTapCard, "Auto Tap", palette::kBlue);
    BreathingIcon(parts, kShower, icons::CoinShower, 200.0f);
    parts.All();

    // Only passes the tap on; the popup's component decides what follows, and nothing here closes
    // the popup.
    OnClick(parts, kWatch, [&autoTap] { autoTap.AutoTapClicked(); });
    OnClick(parts, kAutoTapClose, [&autoTap] { autoTap.Close(); });
    menus.autoTapPopup = &autoTap;
}

// Like every button that plays a video, its button carries the video mark (not when free).
constexpr vec2 kBalloonSize{860, 860};
// clang-format off
enum BalloonPart : int {
    // kTakeMark is a holder for the two rows after it, the badge and the play mark.
    kBalloonPopup, kBalloonBackdrop, kBalloonCard, kBalloonArt, kBalloonCoin, kBalloonValue, kTake,
    kTakeMark, kTakeBadge, kTakePlay, kGetIt, kBalloonClose,
};
// The holder "videoBadge" and the badge "VideoBadge" inside it differ only in the case of their
// first letter, so take care with any search by name. The play mark is a child of the holder and
// so sits at 4, not at -171.
constexpr Part kBalloonParts[] = {
    {kBalloonPopup, "balloonPopup", kStretch, kRootPart},
    {kBalloonBackdrop, "Backdrop", kStretch, kBalloonPopup, {}, {}, kBackdropLook},
    {kBalloonCard, "Card", kCard, kBalloonPopup, kPopupAt, kBalloonSize},
    {kBalloonArt, "Art", kElement, kBalloonCard, {0, 200}, {220, 240}},
    {kBalloonCoin, "Coin", kElement, kBalloonCard, {-170, -30}, {110, 110},
     {.sprite = sprite::kCoin}},
    {kBalloonValue, "moneyValue", kElement, kBalloonCard, {60, -30}, {460, 150},
     {.text = "", .fontSize = 104, .ink = {0.70f, 0.30f, 0.0f, 1.0f}}},
    {kTake, "BalloonClicked", kButton, kBalloonCard, {0, -240}, {500, 160},
     {.style = &kGreenButton}},
    {kTakeMark, "videoBadge", kElement, kTake, {-175, 0}, kBadgeSize},
    {kTakeBadge, "VideoBadge", kElement, kTakeMark, {0, 0}, kBadgeSize, kBadgeLook},
    {kTakePlay, "Play", kElement, kTakeMark, {4, 0}, kBadgeSize, PlayMark(palette::kGreenDark)},
    {kGetIt, "getIt", kElement, kTake, {0, 0}, {300, 130},
     {.text = "Get it", .fontSize = 62, .outline = 3}},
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
    // The holder is handed over, not the badge, so switching this one object off hides the badge
    // and the play mark together.
    balloon.videoBadge = &parts.Object(kTakeMark);
    // The caption is handed over too, so that its words can change with the offer.
    balloon.getIt = &parts.Text(kGetIt);
    menus.balloonPopup = &balloon;
}

// Reset Game asks first: it cannot be undone.
// clang-format off
enum ResetPart : int {
    kResetPopup, kResetBackdrop, kResetCard, kResetMessage, kConfirmReset, kCancelReset,
};
// There is no corner close button here, so CloseAt() is not needed and the card's size is written
// in its row. Cancel is the way out.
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
    // Takes the settings menu and not the menu manager, because both the confirm action and the
    // pointer to this popup belong to it.
    Parts parts(kResetParts, parent);
    auto& popup = ScreenOf<game::PopupMenu>(parts, kResetPopup);
    Ribbon(parts, kResetCard, "Reset Game", palette::kRed);
    parts.All();

    // Confirm goes to the settings menu and Cancel to the popup. The confirm click does not close
    // the popup by itself here.
    OnClick(parts, kConfirmReset, [&settings] { settings.ConfirmReset(); });
    OnClick(parts, kCancelReset, [&popup] { popup.Close(); });
    settings.resetConfirmPopup = &popup;
}

// The window app's Escape on the map asks before quitting.
// clang-format off
enum QuitPart : int { kQuitPopup, kQuitBackdrop, kQuitCard, kQuitMessage, kConfirmQuit, kCancelQuit };
// Same layout as the reset popup but 40 lower in height, with the buttons at -180 instead of -190.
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

    // Captures nothing, since quitting needs neither the popup nor the manager; the 0 is the exit
    // code for a normal end.
    OnClick(parts, kConfirmQuit, [] { engine::Application::Quit(0); });
    OnClick(parts, kCancelQuit, [&popup] { popup.Close(); });
    menus.quitConfirmPopup = &popup;
}

// ---- Notice ----

// A short message over everything that takes no taps (a video closed too early, for one).
// clang-format off
enum NoticePart : int {
    // kNoticeSkin makes no object of its own but still takes up an id, because every id must equal
    // its row's index.
    kNotice, kNoticeShadow, kNoticeSkin, kNoticeBadge, kNoticePlay, kNoticeText,
};
// No row sets takesPointer and none is a button, which is what lets taps pass through the notice.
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
     {.text = "", .fontSize = 56, .outline = 3}},
};
// clang-format on

void BuildNotice(RectTransform& parent, game::MenuManager& menus) {
    Parts parts(kNoticeParts, parent);
    parts.All();
    // The notice is a plain object with no popup component, so it is hidden here directly. Its
    // text can still be reached and set while it is hidden.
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
// The '#' becomes the tag given to Parts, which lets this one table serve both conversations under
// different names.
constexpr Part kConversationParts[] = {
    {kConversation, "#", kStretch, kRootPart},
    {kConversationBackdrop, "Backdrop", kStretch, kConversation, {}, {}, kBackdropLook},
};

// A page, tagged by its name: a speech card with the grower's face (drawn by code after the
// card), their words and a hint to tap on. Presses go through the card to the backdrop.
constexpr vec2 kGrowerAt{-360, 230};
// The grower's face has no id here, because it is drawn by hand between kSpeech and kWords.
enum PagePart : int { kPage, kSpeech, kWords, kTapHint };
// The page's box runs from -250 down to -870, in the lower half of the canvas. The speech card's
// top edge is at -40 + 250 = 210 within the page, so the face, centred at 230, sits across the
// card's upper left edge.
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
    // Builds the page and its card only. The card's image would otherwise catch the press before
    // the backdrop behind it, and the conversation would not move on.
    page.To(kSpeech).Object(kSpeech).GetComponent<engine::Image>()->raycastTarget = false;
    // Drawn on the page and not on the card, so its position is measured from the page's centre.
    icons::Grower(page.Rect(kPage), kGrowerAt, 190.0f);
    // Builds the words and the hint, then replaces the empty text from the table with this page's
    // words.
    page.All().Text(kWords).text = words;
    return page.Object(kPage);
}

// Builds two conversations that work differently: the lose one has a component that turns its two
// pages, while the final one is a bare object with a single page.
void BuildConversations(RectTransform& parent, game::GameTutorialManager& tutorial) {
    Parts lose(kConversationParts, parent, "loseConversation");
    auto& pages = ScreenOf<game::BattleLoseConvension>(lose, kConversation);
    // All() builds the backdrop before any page is added, so the pages come after it and show on
    // top.
    RectTransform& loseRoot = lose.All().Rect(kConversation);
    pages.complain =
        &ConversationPage("complain", loseRoot, "Ouch! Their castle was too strong for our grove.");
    engine::GameObject& explain = ConversationPage(
        "explain", loseRoot, "Grow and upgrade your plants to level up, then fight again!");
    // Both pages share the same place, so the second stays hidden until the first has been read.
    explain.SetActive(false);
    pages.explain = &explain;
    tutorial.loseConversation = &lose.Object(kConversation);

    Parts closing(kConversationParts, parent, "finalConversation");
    engine::GameObject& finalRoot = closing.To(kConversation).Object(kConversation);
    // Switched off before its backdrop and page are added, so they are built under a hidden
    // parent. The lose conversation gets no such call here.
    finalRoot.SetActive(false);
    tutorial.finalConversation = &finalRoot;
    // The returned page is not kept: there is no second page to turn to, and the whole
    // conversation is switched through its root.
    ConversationPage("page", closing.All().Rect(kConversation),
                     "Level up to open the next island. Good luck, grower!");
}

}  // namespace

// Must run once the settings menu exists and is set in the manager, because the reset popup's call
// dereferences menus.settingMenu without a check.
void BuildPopups(RectTransform& root, game::MenuManager& menus,
                 game::GameTutorialManager& tutorial) {
    BuildBattlePopup(root, menus);
    BuildLevelUpPopup(root, menus);
    BuildRewardPopup(root, menus);
    BuildMapUnlockPopup(root, menus);
    BuildAutoTapPopup(root, menus);
    BuildBalloonPopup(root, menus);
    BuildResetPopup(root, *menus.settingMenu);
    BuildQuitPopup(root, menus);
    BuildConversations(root, tutorial);
    // Comes last so that the notice lies over every popup and conversation; anything added to the
    // root after it would cover it.
    BuildNotice(root, menus);
}

}  // namespace content
