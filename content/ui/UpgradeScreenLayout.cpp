#include "content/ui/UpgradeScreenLayout.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/audio/SoundContent.h"
#include "content/plants/PlantEffects.h"
#include "content/ui/CentredRow.h"
#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Template.h"
#include "engine/services/AudioClip.h"
#include "engine/ui/UI.h"
#include "game/feedback/SoundHandler.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/upgrading/HeadMenu.h"
#include "game/upgrading/PlantUpgrading.h"

// The head-up strip and the upgrade screen on the 1080 x 1920 reference canvas, positions from
// the parent's centre, y up. Counters over the world sit on dark see-through pills with
// outlined white text; the upgrade controls sit on a cream panel along the bottom.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using namespace layout;

constexpr int kRangeSlots = 5;  // the catalogue's kinds have at most five models
constexpr vec4 kCyan{0.36f, 0.84f, 1.0f, 1.0f};
constexpr vec4 kIncome{0.78f, 1.0f, 0.42f, 1.0f};

// Interface effect templates: centre-anchored, never a pointer target. `look` draws the
// effect on the template's root.
engine::TemplateRef UiEffect(const std::string& name, vec2 size,
                             std::shared_ptr<engine::AudioClip> sound,
                             void (*look)(RectTransform&, vec2)) {
    return engine::MakeTemplate(name, [size, sound, look](engine::GameObject& root) {
        auto& rect = root.AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        look(rect, size);
        if (sound)
            root.AddComponent<game::SoundHandler>()._audio = sound;
    });
}

void CoinLook(RectTransform& rect, vec2 size) {
    Sprite("Glow", rect, {0.0f, 0.0f}, size * 1.6f, sprite::kSoftCircle,
           {1.0f, 0.90f, 0.40f, 0.55f});
    CoinIcon("Coin", rect, {0.0f, 0.0f}, size.x);
}

void IncomeLook(RectTransform& rect, vec2 size) {
    Sprite("Glow", rect, {0.0f, 0.0f}, size * 1.7f, sprite::kSoftCircle,
           {0.60f, 1.0f, 0.40f, 0.6f});
    CoinIcon("Coin", rect, {-size.x * 0.18f, -size.y * 0.1f}, size.x * 0.7f);
    CoinIcon("Coin", rect, {size.x * 0.18f, size.y * 0.12f}, size.x * 0.6f);
}

void ExpLook(RectTransform& rect, vec2 size) {
    Sprite("Glow", rect, {0.0f, 0.0f}, size * 1.8f, sprite::kSoftCircle,
           {0.40f, 0.85f, 1.0f, 0.7f});
    Sprite("Orb", rect, {0.0f, 0.0f}, size * 0.8f, sprite::kStar, kCyan);
}

void RewardLook(RectTransform& rect, vec2 size) {
    Sprite("Glow", rect, {0.0f, 0.0f}, size * 1.7f, sprite::kSoftCircle,
           {1.0f, 0.90f, 0.40f, 0.6f});
    CoinIcon("Coin", rect, {-size.x * 0.2f, -size.y * 0.12f}, size.x * 0.62f);
    CoinIcon("Coin", rect, {size.x * 0.22f, -size.y * 0.05f}, size.x * 0.55f);
    CoinIcon("Coin", rect, {0.0f, size.y * 0.2f}, size.x * 0.6f);
}

// The tap amount: a big gold number that rises and fades while it is shown.
void AmountLook(RectTransform& rect, vec2 size) {
    engine::Text& text =
        Outlined(Label("Amount", rect, {0.0f, 0.0f}, size, "0", 66, palette::kGold), 4.0f);
    auto& anim = text.gameObject().AddComponent<engine::Animation>();
    anim.AddClip({"Rise", 1.0f, engine::WrapMode::Once, [](engine::GameObject& o, float t) {
                      o.transform().SetLocalPosition({0.0f, 90.0f * t, 0.0f});
                      if (auto* label = o.GetComponent<engine::Text>())
                          label->color.a = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
                  }});
    anim.playAutomatically = true;
}

// A short grow-and-back pulse.
engine::Animation& AddPulse(engine::GameObject& go) {
    auto& anim = go.AddComponent<engine::Animation>();
    anim.AddClip({"Pulse", 0.3f, engine::WrapMode::Once, [](engine::GameObject& o, float t) {
                      const float s = 1.0f + 0.25f * std::sin(t / 0.3f * 3.14159265f);
                      o.transform().SetLocalScale({s, s, 1.0f});
                  }});
    return anim;
}

engine::ParticleSystem& AddUiBurst(engine::GameObject& go, vec4 color, bool playOnAwake) {
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.playOnAwake = playOnAwake;
    ps.bursts = {{0.0f, 14}};
    ps.startSpeed = 260.0f;
    ps.startLifetime = 0.5f;
    ps.startSize = 20.0f;
    ps.startColor = color;
    ps.additive = true;
    return ps;
}

constexpr ButtonStyle kSettingStyle{palette::kSlate, palette::kSlateDark, sprite::kCircle};
constexpr vec4 kStarShade{0.40f, 0.22f, 0.0f, 0.45f};
constexpr vec4 kBubbleColor{0.10f, 0.14f, 0.26f, 0.95f};
constexpr vec4 kMarkerInk{0.55f, 0.30f, 0.02f, 1.0f};
constexpr auto kLeft = engine::Text::Alignment::MiddleLeft;
constexpr auto kRight = engine::Text::Alignment::MiddleRight;

// The strip along the top, on the canvas: money and income on the left, level in the middle,
// settings right. Happy time shows below the strip, under the money, while it runs.
// clang-format off
enum HeadPart : int {
    kStrip, kMoney, kMoneyPill, kMoneyAnchor, kMoneyParticle, kMoneyValue, kIncomePill,
    kMoneySecond, kHappy, kLevel, kLevelBar, kLevelFill, kStar, kStarShadow, kStarFace,
    kExpParticle, kLevelValue, kSetting, kSettingButton,
};
constexpr Part kHead[] = {
    // A soft shade from the top edge keeps the counters readable over a bright sky.
    {kStrip, "HeadMenu", kAnchored, kRootPart, {0, 0}, {0, 200},
     {.sprite = sprite::kGradient, .color = {0.02f, 0.08f, 0.20f, 0.5f},
      .anchors = {0, 1, 1, 1}, .pivot = {0.5f, 1}}},
    {kMoney, "headerMoneyHide", kElement, kStrip, {-300, 0}, {440, 170}},
    {kMoneyPill, "MoneyPill", kElement, kMoney, {30, 24}, {390, 92},
     {.sprite = sprite::kPill, .color = palette::kNightPill}},
    {kMoneyAnchor, "moneyAnchor", kElement, kMoney, {-165, 24}, {116, 116},
     {.sprite = sprite::kCoin}},
    {kMoneyParticle, "uiMoneyParticle", kElement, kMoneyAnchor, {0, 0}, {10, 10}},
    {kMoneyValue, "moneyValue", kElement, kMoney, {55, 24}, {290, 84},
     {.text = "0", .fontSize = 62, .outline = 3}},
    {kIncomePill, "IncomePill", kElement, kMoney, {40, -54}, {320, 62},
     {.sprite = sprite::kPill, .color = palette::kNightPill}},
    {kMoneySecond, "moneySecondValue", kElement, kMoney, {40, -54}, {310, 58},
     {.text = "(+0/s)", .fontSize = 42, .ink = kIncome, .outline = 3}},
    {kHappy, "happyTimeValue", kElement, kStrip, {-260, -130}, {300, 64},
     {.sprite = sprite::kPill, .color = palette::kPink, .text = "x2 0:00", .fontSize = 42,
      .outline = 3}},
    {kLevel, "headerLevelHide", kElement, kStrip, {150, 0}, {420, 170}},
    {kLevelBar, "userLevelBar", kElement, kLevel, {50, 24}, {290, 56},
     {.sprite = sprite::kPill, .color = palette::kNightPill}},
    {kLevelFill, "userLevelImage", kInset, kLevelBar, {8, 8}, {-8, -8},
     {.color = kCyan, .paint = Paint::EmptyFill}},
    {kStar, "expAnchor", kElement, kLevel, {-125, 24}, {136, 136}},
    {kStarShadow, "StarShadow", kElement, kStar, {0, -6}, {136, 136},
     {.sprite = sprite::kStar, .color = kStarShade}},
    {kStarFace, "", kSkin, kStar, {}, {}, {.sprite = sprite::kStar, .color = palette::kGold}},
    {kExpParticle, "uiExpParticle", kElement, kStar, {0, 0}, {10, 10}},
    {kLevelValue, "userLevelValue", kElement, kStar, {0, -8}, {110, 80},
     {.text = "1", .fontSize = 46, .outline = 3}},
    {kSetting, "headerSettingHide", kElement, kStrip, {440, 24}, {150, 150}},
    {kSettingButton, "SettingClicked", kButton, kSetting, {0, 0}, {140, 140},
     {.text = "\u2699", .fontSize = 72, .style = &kSettingStyle}},
};
// clang-format on

// The info card's place from its marker: the range row's middle is kRangesY over the panel's
// middle, the top of the name row (and of SELL) kPanelRowsTop.
constexpr float kRangesY = 62.0f;
constexpr float kPanelRowsTop = 322.0f;
constexpr float kInfoGap = 6.0f;
constexpr vec2 kInfoBubbleSize{330, 124};
constexpr float kInfoBubbleY = kPanelRowsTop + kInfoGap + kInfoBubbleSize.y * 0.5f - kRangesY;
// A marker's place lies kPlaceX from its slot's middle; the card keeps to the slot's middle, so
// that the outer slots' cards of a five-range kind stay on the screen.
constexpr float kPlaceX = -42.0f;
constexpr float kInfoBubbleX = -kPlaceX;

// The upgrade screen, full screen on the canvas, and its bottom panel: a cream sheet whose
// lower corners run off the screen, with the plant's name and level (and SELL, at the top level
// only, far from UPGRADE), the income row, the range row, the upgrade button and auto-tap.
// clang-format off
enum ScreenPart : int {
    kScreen, kBack, kAmountAnchor, kReward, kRewardCoin, kRewardLabel, kPanel, kPanelShadow, kSheet,
    kName, kLevelPill, kLevelText, kSell, kSellButton, kSellCoin, kSellCaption, kIncomeRow,
    kIncomeCoin, kGenBar, kGenFill, kMoneyTime, kIncomeNow, kIncomeNext, kArrow, kRanges,
    kInfoPopup, kBubble, kBubbleShadow, kBubbleBack, kTail, kInfoMps, kInfoMpt, kUpgrade,
    kUpgradeButton, kOffer, kOfferCaption, kCostPill, kCostCoin, kCost, kMax, kStarLeft, kStarRight,
    kMaxCaption, kMaxNote, kGrowing, kGrowingCaption, kGrowingTrack, kGrowingFill, kAuto,
    kAutoButton, kAutoCoin0, kAutoCoin1, kAutoCoin2, kAutoCaption, kVideoBadge, kPlay, kAutoTrack,
    kAutoFill,
};
constexpr Part kUpgradeScreen[] = {
    // Only its controls take the pointer: a tap anywhere else earns money.
    {kScreen, "PlantUpgrading", kStretch, kRootPart},
    {kBack, "backPlantUpgradingHide", kButton, kScreen, {-430, 640}, {160, 140},
     {.text = "\u25C0", .fontSize = 64, .style = &kBlueButton}},
    {kAmountAnchor, "moneyAmountAnchor", kElement, kScreen, {0, 260}, {10, 10}},
    {kReward, "MoneyRewardClicked", kButton, kScreen, {0, -120}, {540, 160},
     {.style = &kGoldButton}},
    {kRewardCoin, "Coin", kElement, kReward, {-150, 0}, {100, 100}, {.sprite = sprite::kCoin}},
    {kRewardLabel, "Label", kElement, kReward, {50, 0}, {340, 130},
     {.text = "+500", .fontSize = 72, .outline = 3}},

    {kPanel, "BottomPanel", kAnchored, kScreen, {0, -40}, {0, 680},
     {.anchors = {0, 0, 1, 0}, .pivot = {0.5f, 0}}},
    {kPanelShadow, "Shadow", kInset, kPanel, {-20, 0}, {20, 24},
     {.sprite = sprite::kShadow, .color = {0.0f, 0.05f, 0.12f, 0.4f}}},
    {kSheet, "Sheet", kStretch, kPanel, {}, {},
     {.sprite = sprite::kRounded, .color = palette::kCard, .takesPointer = true}},

    {kName, "plantNameText", kElement, kPanel, {-250, 282}, {460, 76},
     {.text = "", .fontSize = 60, .ink = palette::kInk, .align = kLeft}},
    {kLevelPill, "plantLevelPill", kElement, kPanel, {-360, 218}, {240, 60},
     {.sprite = sprite::kPill, .color = palette::kGreen}},
    {kLevelText, "plantLevelText", kElement, kLevelPill, {0, 0}, {234, 60},
     {.text = "", .fontSize = 42, .outline = 3}},
    {kSell, "sellPlantUpgradingHide", kElement, kPanel, {320, 252}, {320, 140}},
    {kSellButton, "btnPlantSell", kButton, kSell, {0, 0}, {320, 140}, {.style = &kRedButton}},
    {kSellCoin, "Coin", kElement, kSellButton, {-90, 0}, {76, 76}, {.sprite = sprite::kCoin}},
    {kSellCaption, "Caption", kElement, kSellButton, {40, 0}, {200, 90},
     {.text = "SELL", .fontSize = 60, .outline = 3}},

    // The bar of the current income second, then the income now and after the next upgrade;
    // the arrow belongs to the next figure, so both go at the top level.
    {kIncomeRow, "moneyTimePlantUpgradingHide", kElement, kPanel, {0, 152}, {960, 70}},
    {kIncomeCoin, "Coin", kElement, kIncomeRow, {-440, 0}, {70, 70}, {.sprite = sprite::kCoin}},
    {kGenBar, "moneyGenBar", kElement, kIncomeRow, {-205, 0}, {380, 36},
     {.sprite = sprite::kPill, .color = palette::kTrack}},
    {kGenFill, "moneyGen", kInset, kGenBar, {6, 6}, {-6, -6},
     {.color = palette::kGold, .paint = Paint::EmptyFill}},
    {kMoneyTime, "moneyTime", kElement, kIncomeRow, {-15, 0}, {10, 10}},
    {kIncomeNow, "plantIncomeNow", kElement, kIncomeRow, {95, 0}, {210, 64},
     {.text = "", .fontSize = 44, .ink = palette::kInk, .align = kRight}},
    {kIncomeNext, "plantIncomeNext", kElement, kIncomeRow, {400, 0}, {240, 64},
     {.text = "", .fontSize = 44, .ink = palette::kGreenInk, .align = kLeft}},
    {kArrow, "Arrow", kElement, kIncomeNext, {-160, 0}, {60, 64},
     {.text = "\u2192", .fontSize = 44, .ink = palette::kSoftInk}},

    // The range row: its slots (kRangeSlot) are laid out by a CentredRow.
    {kRanges, "levelPlantUpgradingHide", kElement, kPanel, {0, kRangesY}, {960, 110}},

    // A card in the column of the marker it is opened at (the popup's own point), above the
    // panel's rows: the income row and the name row lie between the marker and the panel's top
    // edge, and a card closer to the marker would cover them. Its bottom clears the tallest of
    // them (the name and SELL) by kInfoGap; it rises over the view below the plant.
    {kInfoPopup, "plantInfoPopup", kElement, kPanel, {0, 0}, {0, 0}},
    {kBubble, "Bubble", kElement, kInfoPopup, {kInfoBubbleX, kInfoBubbleY}, kInfoBubbleSize},
    {kBubbleShadow, "Shadow", kShadow, kBubble, {0, 0}, kInfoBubbleSize,
     {.drop = 8, .alpha = 0.35f}},
    {kBubbleBack, "Back", kStretch, kBubble, {}, {},
     {.sprite = sprite::kRounded, .color = kBubbleColor}},
    // Its tail would cover a row on its way down to the marker, so it stays switched off; kept
    // in its place in the table, so that every later object keeps its instance id.
    {kTail, "Tail", kElement, kBubble, {-60, -88}, {60, 40},
     {.text = "\u25BC", .fontSize = 40, .ink = kBubbleColor}},
    {kInfoMps, "plantInfoMPS", kElement, kBubble, {0, 28}, {300, 56},
     {.text = "", .fontSize = 44, .ink = kIncome}},
    {kInfoMpt, "plantInfoMPT", kElement, kBubble, {0, -28}, {300, 56},
     {.text = "", .fontSize = 44, .ink = palette::kGold}},

    // The upgrade button and its faces, one shown at a time: the offer, MAX, the growing lock.
    {kUpgrade, "upgradePlantUpgradingHide", kElement, kPanel, {120, -110}, {620, 220}},
    {kUpgradeButton, "btnUpgrade", kButton, kUpgrade, {0, 0}, {620, 220},
     {.style = &kGreenButton}},
    {kOffer, "upgradeOffer", kStretch, kUpgradeButton},
    {kOfferCaption, "Caption", kElement, kOffer, {0, 42}, {600, 90},
     {.text = "UPGRADE", .fontSize = 66, .outline = 3}},
    {kCostPill, "CostPill", kElement, kOffer, {0, -46}, {420, 74},
     {.sprite = sprite::kPill, .color = {0.0f, 0.20f, 0.0f, 0.25f}}},
    {kCostCoin, "Coin", kElement, kOffer, {-150, -46}, {64, 64}, {.sprite = sprite::kCoin}},
    {kCost, "plantUpgradeCost", kElement, kOffer, {30, -46}, {320, 74},
     {.text = "0", .fontSize = 54, .outline = 3}},
    {kMax, "upgradeMax", kStretch, kUpgradeButton},
    {kStarLeft, "StarLeft", kElement, kMax, {-165, 18}, {96, 96},
     {.sprite = sprite::kStar, .color = palette::kGold}},
    {kStarRight, "StarRight", kElement, kMax, {165, 18}, {96, 96},
     {.sprite = sprite::kStar, .color = palette::kGold}},
    {kMaxCaption, "Caption", kElement, kMax, {0, 18}, {260, 110},
     {.text = "MAX", .fontSize = 92, .outline = 3.5f}},
    {kMaxNote, "Note", kElement, kMax, {0, -62}, {560, 50},
     {.text = "Fully grown", .fontSize = 36, .outline = 3}},
    {kGrowing, "upgradeGrowing", kStretch, kUpgradeButton},
    {kGrowingCaption, "Caption", kElement, kGrowing, {0, 42}, {600, 90},
     {.text = "GROWING\u2026", .fontSize = 62, .outline = 3}},
    {kGrowingTrack, "GrowingTrack", kElement, kGrowing, {0, -46}, {420, 44},
     {.sprite = sprite::kPill, .color = {0.0f, 0.12f, 0.0f, 0.30f}}},
    {kGrowingFill, "upgradeGrowingFill", kInset, kGrowingTrack, {6, 6}, {-6, -6},
     {.color = palette::kGold, .paint = Paint::EmptyFill}},

    // Auto-tap: the button that offers a video, and the bar of the auto-tap time left.
    {kAuto, "autoPlantUpgradingHide", kElement, kPanel, {-360, -110}, {240, 220}},
    {kAutoButton, "DisplayAutoTapPopup", kButton, kAuto, {0, 20}, {220, 180},
     {.style = &kBlueButton}},
    {kAutoCoin0, "Coin", kElement, kAutoButton, {-38, 28}, {56, 56}, {.sprite = sprite::kCoin}},
    {kAutoCoin1, "Coin", kElement, kAutoButton, {0, 38}, {56, 56}, {.sprite = sprite::kCoin}},
    {kAutoCoin2, "Coin", kElement, kAutoButton, {38, 28}, {56, 56}, {.sprite = sprite::kCoin}},
    {kAutoCaption, "Caption", kElement, kAutoButton, {0, -36}, {200, 70},
     {.text = "AUTO", .fontSize = 52, .outline = 3}},
    {kVideoBadge, "VideoBadge", kElement, kAutoButton, {84, 60}, {56, 56},
     {.sprite = sprite::kCircle, .color = palette::kWhite}},
    {kPlay, "Play", kElement, kAutoButton, {87, 60}, {56, 56},
     {.text = "\u25B6", .fontSize = 36, .ink = palette::kBlueDark}},
    {kAutoTrack, "autoTapTrack", kElement, kAuto, {0, -95}, {220, 28},
     {.sprite = sprite::kPill, .color = palette::kTrack}},
    {kAutoFill, "autoTapFillProgress", kInset, kAutoTrack, {4, 4}, {-4, -4},
     {.color = palette::kBlue, .paint = Paint::Fill}},
};
// clang-format on

// One slot of the range row, numbered by its range: the bar of the range's levels, from under
// its marker to under the next one, and the marker's place, so the info popup opens right over
// the marker that asked for it. The stage numbers are filled in per slot.
constexpr float kSlot = 180.0f;
// clang-format off
enum SlotPart : int {
    kSlotRoot, kSlotBar, kSlotFill, kPlace, kStage, kStageNumber, kActive, kActiveRim, kCheck,
    kCurrent, kGlow, kDisc, kRim, kCurrentNumber,
};
constexpr Part kRangeSlot[] = {
    {kSlotRoot, "plantLevelSlot#", kElement, kRootPart, {0, 0}, {kSlot, 110}},
    {kSlotBar, "plantLevelBar#", kElement, kSlotRoot, {48, 0}, {kSlot - 64, 28},
     {.sprite = sprite::kPill, .color = palette::kTrack}},
    {kSlotFill, "plantLevelFill#", kInset, kSlotBar, {5, 5}, {-5, -5},
     {.color = palette::kGreen, .paint = Paint::EmptyFill}},
    {kPlace, "plantLevelPlace#", kElement, kSlotRoot, {kPlaceX, 0}, {96, 96}},
    // Not reached yet: a grey disc with the stage's number.
    {kStage, "Stage", kElement, kPlace, {0, 0}, {66, 66},
     {.sprite = sprite::kCircle, .color = palette::kGrey}},
    {kStageNumber, "Number", kElement, kPlace, {0, 0}, {66, 66}, {.text = "", .fontSize = 42, .ink = palette::kInk}},
    {kActive, "plantLevelActiveNode#", kElement, kPlace, {0, 0}, {70, 70},
     {.sprite = sprite::kCircle, .color = palette::kGreen}},
    {kActiveRim, "Rim", kElement, kActive, {0, 0}, {70, 70},
     {.sprite = sprite::kRing, .color = palette::kGreenDark}},
    {kCheck, "Check", kElement, kActive, {0, 0}, {70, 70}, {.text = "\u2713", .fontSize = 40, .outline = 3}},
    // The current marker opens the info popup for the first level of its range.
    {kCurrent, "plantLevelCurrentNode#", kElement, kPlace, {0, 0}, {140, 140},
     {.color = palette::kClear, .takesPointer = true, .paint = Paint::Plain}},
    {kGlow, "Glow", kElement, kCurrent, {0, 0}, {150, 150},
     {.sprite = sprite::kSoftCircle, .color = {1.0f, 0.85f, 0.30f, 0.7f}}},
    {kDisc, "Disc", kElement, kCurrent, {0, 0}, {92, 92},
     {.sprite = sprite::kCircle, .color = palette::kGold}},
    {kRim, "Rim", kElement, kCurrent, {0, 0}, {92, 92},
     {.sprite = sprite::kRing, .color = palette::kWhite}},
    {kCurrentNumber, "Number", kElement, kCurrent, {0, 0}, {92, 92},
     {.text = "", .fontSize = 46, .ink = kMarkerInk}},
};
// clang-format on

game::HeadMenu& BuildHeadMenu(GameLevelContext& ctx, game::PlantUpgrading& screen) {
    // Components go on a part as soon as it is built, so objects keep their creation order.
    Parts parts(kHead, *ctx.canvas.rectTransform());
    auto& head = parts.To(kStrip).Object(kStrip).AddComponent<game::HeadMenu>();
    screen.moneyAnchor = &parts.To(kMoneyAnchor).Rect(kMoneyAnchor);
    screen.uiMoneyAnimation = &AddPulse(parts.Object(kMoneyAnchor));
    screen.uiMoneyParticle =
        &AddUiBurst(parts.To(kMoneyParticle).Object(kMoneyParticle), palette::kGold, false);
    screen.expAnchor = &parts.To(kStarFace).Rect(kStar);
    screen.uiExpAnimation = &AddPulse(parts.Object(kStar));
    AddUiBurst(parts.To(kExpParticle).Object(kExpParticle), kCyan, true);
    screen.uiExpParticle = &parts.Object(kExpParticle);
    parts.All();

    head.moneyValue = &parts.Text(kMoneyValue);
    head.moneySecondValue = &parts.Text(kMoneySecond);
    head.happyTimeValue = &parts.Text(kHappy);
    head.userLevelImage = &parts.Image(kLevelFill);
    head.userLevelValue = &parts.Text(kLevelValue);
    parts.Button(kSettingButton).onClick.AddListener([&head] { head.SettingClicked(); });
    parts.Object(kHappy).SetActive(false);

    ctx.headMenu = &parts.Object(kStrip);
    game::GameTutorialManager& tutorial = ctx.tutorial;
    tutorial.headerMoneyHide = &parts.Object(kMoney);
    tutorial.headerLevelHide = &parts.Object(kLevel);
    tutorial.headerSettingHide = &parts.Object(kSetting);
    return head;
}

// The range row: one slot per range, as many shown as the plant's kind has ranges; the row
// keeps the shown ones centred.
void BuildRanges(game::PlantUpgrading& screen, RectTransform& parent) {
    parent.gameObject().AddComponent<CentredRow>().spacing = kSlot;
    for (int i = 0; i < kRangeSlots; ++i) {
        const vec2 at{(static_cast<float>(i) - (kRangeSlots - 1) / 2.0f) * kSlot, 0.0f};
        Parts slot(kRangeSlot, parent, std::to_string(i), at);
        RectTransform& current = slot.All().Rect(kCurrent);
        auto& button = current.gameObject().AddComponent<engine::Button>();
        button.onClick.AddListener(
            [&screen, &current] { screen.PlantInfoClicked(current.transform()); });

        const std::string stage = std::to_string(i + 1);
        slot.Text(kStageNumber).text = stage;
        slot.Text(kCurrentNumber).text = stage;
        screen.plantLevelSlot.emplace_back(&slot.Object(kSlotRoot));
        screen.plantLevelFill.emplace_back(&slot.Image(kSlotFill));
        screen.plantLevelActiveNode.emplace_back(&slot.Object(kActive));
        screen.plantLevelCurrentNode.emplace_back(&current.gameObject());
    }
}

// Over the whole screen: a dimming backdrop that takes the pointer, so nothing behind it is
// tapped, and a card with the plant's sale value between Sell and Cancel.
// clang-format off
enum SellPart : int {
    kSellPopup, kSellPanel, kSellTitle, kValueWell, kValueCoin, kSellValue, kSellConfirm,
    kSellCancel,
};
constexpr Part kSellConfirmParts[] = {
    {kSellPopup, "sellConfirmPopup", kStretch, kRootPart, {}, {},
     {.color = palette::kBackdrop, .takesPointer = true, .paint = Paint::Plain}},
    {kSellPanel, "Panel", kCard, kSellPopup, {0, 0}, {820, 600}},
    {kSellTitle, "Title", kElement, kSellPanel, {0, 190}, {760, 90},
     {.text = "Sell this plant?", .fontSize = 62, .ink = palette::kInk}},
    {kValueWell, "ValueWell", kElement, kSellPanel, {0, 50}, {520, 130},
     {.sprite = sprite::kPill, .color = palette::kCardInset}},
    {kValueCoin, "Coin", kElement, kSellPanel, {-170, 50}, {96, 96}, {.sprite = sprite::kCoin}},
    // The object keeps its authored name, typo included: object names are a contract.
    {kSellValue, "sellValuelInfo", kElement, kSellPanel, {50, 50}, {380, 110},
     {.text = "0", .fontSize = 76, .ink = palette::kOrangeInk}},
    {kSellConfirm, "SellClicked", kButton, kSellPanel, {-190, -160}, {340, 156},
     {.text = "Sell", .fontSize = 60, .style = &kGreenButton}},
    {kSellCancel, "HideSellConfirmPopup", kButton, kSellPanel, {190, -160}, {340, 156},
     {.text = "Cancel", .fontSize = 60, .style = &kSlateButton}},
};
// clang-format on

void BuildSellConfirm(game::PlantUpgrading& screen, RectTransform& parent) {
    Parts parts(kSellConfirmParts, parent);
    parts.All();
    screen.sellValueInfo = &parts.Text(kSellValue);
    parts.Button(kSellConfirm).onClick.AddListener([&screen] { screen.SellClicked(); });
    parts.Button(kSellCancel).onClick.AddListener([&screen] { screen.HideSellConfirmPopup(); });
    engine::GameObject& popup = parts.Object(kSellPopup);
    screen.sellConfirmPopup = &popup.AddComponent<game::PopupMenu>();
    popup.SetActive(false);
}

void BuildEffects(game::PlantUpgrading& screen, GameLevelContext& ctx) {
    const auto coin = SoundClip(ctx.sound, clips::kCoin);
    screen.mainUICanvas = &ctx.canvas;
    screen.createMoney = UiEffect("createMoney", {88.0f, 88.0f}, coin, CoinLook);
    screen.createMoneyAmount = UiEffect("createMoneyAmount", {320.0f, 100.0f}, nullptr, AmountLook);
    screen.createMoneyBar = UiEffect("createMoneyBar", {96.0f, 96.0f}, nullptr, IncomeLook);
    screen.createExp = UiEffect("createExp", {84.0f, 84.0f}, coin, ExpLook);
    screen.createReward = UiEffect("createReward", {180.0f, 180.0f}, coin, RewardLook);
    screen.upgradeParticle = UpgradeParticleTemplate();
    screen.levelUpParticle = LevelUpParticleTemplate();
}

}  // namespace

void BuildUpgradeScreen(GameLevelContext& ctx) {
    Parts parts(kUpgradeScreen, *ctx.canvas.rectTransform());
    auto& screen = parts.To(kScreen).Object(kScreen).AddComponent<game::PlantUpgrading>();
    BuildHeadMenu(ctx, screen);
    BuildEffects(screen, ctx);
    BuildRanges(screen, parts.To(kRanges).Rect(kRanges));
    parts.All();
    BuildSellConfirm(screen, parts.Rect(kScreen));

    game::MenuManager& menus = ctx.menus;
    parts.Button(kBack).onClick.AddListener([&menus] { menus.OnBack(); });
    parts.Button(kReward).onClick.AddListener([&screen] { screen.MoneyRewardClicked(); });
    parts.Button(kSellButton).onClick.AddListener([&screen] { screen.DisplaySellConfirmPopup(); });
    parts.Button(kUpgradeButton).onClick.AddListener([&screen] { screen.UpgradeButtonClicked(); });
    parts.Button(kAutoButton).onClick.AddListener([&screen] { screen.DisplayAutoTapPopup(); });

    screen.moneyAmountAnchor = &parts.Rect(kAmountAnchor);
    screen.plantNameText = &parts.Text(kName);
    screen.plantLevelText = &parts.Text(kLevelText);
    screen.btnPlantSell = &parts.Object(kSellButton);
    screen.moneyGen = &parts.Image(kGenFill);
    screen.moneyTime = &parts.Rect(kMoneyTime);
    screen.plantIncomeNow = &parts.Text(kIncomeNow);
    screen.plantIncomeNext = &parts.Text(kIncomeNext);
    screen.plantInfoMPS = &parts.Text(kInfoMps);
    screen.plantInfoMPT = &parts.Text(kInfoMpt);
    screen.plantInfoPopup = &parts.Object(kInfoPopup);
    screen.btnUpgrade = &parts.Button(kUpgradeButton);
    screen.upgradeOffer = &parts.Object(kOffer);
    screen.plantUpgradeCost = &parts.Text(kCost);
    screen.upgradeMax = &parts.Object(kMax);
    screen.upgradeGrowing = &parts.Object(kGrowing);
    screen.upgradeGrowingFill = &parts.Image(kGrowingFill);
    screen.autoTapFillProgress = &parts.Object(kAutoFill);
    menus.plantUpgrading = &screen;

    game::GameTutorialManager& tutorial = ctx.tutorial;
    tutorial.backPlantUpgradingHide = &parts.Object(kBack);
    tutorial.sellPlantUpgradingHide = &parts.Object(kSell);
    tutorial.moneyTimePlantUpgradingHide = &parts.Object(kIncomeRow);
    tutorial.levelPlantUpgradingHide = &parts.Object(kRanges);
    tutorial.upgradePlantUpgradingHide = &parts.Object(kUpgrade);
    tutorial.autoPlantUpgradingHide = &parts.Object(kAuto);

    // Shown by the game when it offers them: the reward by the tutorial, SELL at the top level,
    // the info popup on a marker's tap, the faces by the upgrade state (the info card's tail
    // never).
    for (int hidden : {kReward, kSellButton, kInfoPopup, kTail, kMax, kGrowing, kAutoFill})
        parts.Object(hidden).SetActive(false);
    // Hidden until a plant is selected; the menu manager shows it.
    parts.Object(kScreen).SetActive(false);
}

}  // namespace content
