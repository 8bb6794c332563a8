#include "content/ui/UpgradeScreenLayout.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/audio/SoundContent.h"
#include "content/plants/PlantEffects.h"
#include "content/ui/CentredRow.h"
#include "content/ui/LayoutKit.h"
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

// The strip along the top: money and income on the left, level in the middle, settings right.
game::HeadMenu& BuildHeadMenu(GameLevelContext& ctx, game::PlantUpgrading& screen) {
    RectTransform& canvas = *ctx.canvas.rectTransform();
    RectTransform& strip = engine::ui::MakeElement("HeadMenu", canvas);
    ctx.headMenu = &strip.gameObject();
    strip.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    strip.SetPivot({0.5f, 1.0f});
    strip.SetSizeDelta({0.0f, 200.0f});
    strip.SetAnchoredPosition({0.0f, 0.0f});
    // A soft shade from the top edge keeps the counters readable over a bright sky.
    AddSprite(strip, sprite::kGradient, {0.02f, 0.08f, 0.20f, 0.5f});
    auto& head = strip.gameObject().AddComponent<game::HeadMenu>();

    game::GameTutorialManager& tutorial = ctx.tutorial;
    RectTransform& money = Element("headerMoneyHide", strip, {-300.0f, 0.0f}, {440.0f, 170.0f});
    tutorial.headerMoneyHide = &money.gameObject();
    Sprite("MoneyPill", money, {30.0f, 24.0f}, {390.0f, 92.0f}, sprite::kPill, palette::kGlass);
    RectTransform& coin = Element("moneyAnchor", money, {-165.0f, 24.0f}, {116.0f, 116.0f});
    AddSprite(coin, sprite::kCoin, palette::kWhite);
    screen.moneyAnchor = &coin;
    screen.uiMoneyAnimation = &AddPulse(coin.gameObject());
    RectTransform& burst = Element("uiMoneyParticle", coin, {0.0f, 0.0f}, {10.0f, 10.0f});
    screen.uiMoneyParticle = &AddUiBurst(burst.gameObject(), palette::kGold, false);
    head.moneyValue =
        &Outlined(Label("moneyValue", money, {55.0f, 24.0f}, {290.0f, 84.0f}, "0", 62), 3.0f);
    Sprite("IncomePill", money, {40.0f, -46.0f}, {300.0f, 50.0f}, sprite::kPill, palette::kGlass);
    head.moneySecondValue = &Outlined(
        Label("moneySecondValue", money, {40.0f, -46.0f}, {290.0f, 46.0f}, "(+0/s)", 34, kIncome),
        2.0f);
    // Below the strip, under the money: only while happy time runs.
    RectTransform& happy = Element("happyTimeValue", strip, {-260.0f, -122.0f}, {300.0f, 64.0f});
    AddSprite(happy, sprite::kPill, palette::kPink);
    head.happyTimeValue = &Outlined(AddText(happy, "x2 0:00", 40), 2.0f);
    happy.gameObject().SetActive(false);

    RectTransform& level = Element("headerLevelHide", strip, {150.0f, 0.0f}, {420.0f, 170.0f});
    tutorial.headerLevelHide = &level.gameObject();
    RectTransform& track = Element("userLevelBar", level, {50.0f, 24.0f}, {290.0f, 56.0f});
    head.userLevelImage = &Bar(track, "userLevelImage", palette::kGlass, kCyan, 8.0f);
    RectTransform& star = Element("expAnchor", level, {-125.0f, 24.0f}, {136.0f, 136.0f});
    AddSprite(Element("StarShadow", star, {0.0f, -6.0f}, {136.0f, 136.0f}), sprite::kStar,
              {0.40f, 0.22f, 0.0f, 0.45f});
    AddSprite(star, sprite::kStar, palette::kGold);
    screen.expAnchor = &star;
    screen.uiExpAnimation = &AddPulse(star.gameObject());
    RectTransform& expBurst = Element("uiExpParticle", star, {0.0f, 0.0f}, {10.0f, 10.0f});
    AddUiBurst(expBurst.gameObject(), kCyan, true);
    screen.uiExpParticle = &expBurst.gameObject();
    head.userLevelValue =
        &Outlined(Label("userLevelValue", star, {0.0f, -8.0f}, {110.0f, 80.0f}, "1", 46), 3.0f);

    RectTransform& setting = Element("headerSettingHide", strip, {440.0f, 24.0f}, {150.0f, 150.0f});
    tutorial.headerSettingHide = &setting.gameObject();
    MakeButton("SettingClicked", setting, {0.0f, 0.0f}, {130.0f, 130.0f},
               {palette::kSlate, palette::kSlateDark, sprite::kCircle}, "\u2699", 72,
               [&head] { head.SettingClicked(); });
    return head;
}

// The range row: one slot per range, holding the range's markers and the bar of its levels.
// The screen shows as many slots as the plant's kind has ranges, and the row keeps the shown
// ones centred. The markers sit in a place of their own inside the slot, so the info popup
// opens right over the marker that asked for it.
void BuildRanges(game::PlantUpgrading& screen, RectTransform& parent) {
    constexpr float kSlot = 180.0f;
    constexpr float kMarker = 96.0f;
    parent.gameObject().AddComponent<CentredRow>().spacing = kSlot;
    for (int i = 0; i < kRangeSlots; ++i) {
        const std::string n = std::to_string(i);
        const std::string stage = std::to_string(i + 1);
        RectTransform& slot = Element(
            "plantLevelSlot" + n, parent,
            {(static_cast<float>(i) - (kRangeSlots - 1) / 2.0f) * kSlot, 0.0f}, {kSlot, 110.0f});
        screen.plantLevelSlot.emplace_back(&slot.gameObject());
        const float markerX = -0.5f * kSlot + 0.5f * kMarker;
        // From under this marker to under the next one.
        RectTransform& bar = Element("plantLevelBar" + n, slot, {markerX + 0.5f * kSlot, 0.0f},
                                     {kSlot - 64.0f, 28.0f});
        screen.plantLevelFill.emplace_back(
            &Bar(bar, "plantLevelFill" + n, palette::kTrack, palette::kGreen, 5.0f));

        RectTransform& place =
            Element("plantLevelPlace" + n, slot, {markerX, 0.0f}, {kMarker, kMarker});
        // Not reached yet: a grey disc with the stage's number.
        Sprite("Stage", place, {0.0f, 0.0f}, {66.0f, 66.0f}, sprite::kCircle, palette::kGrey);
        Label("Number", place, {0.0f, 0.0f}, {66.0f, 66.0f}, stage, 36);
        RectTransform& active =
            Element("plantLevelActiveNode" + n, place, {0.0f, 0.0f}, {70.0f, 70.0f});
        AddSprite(active, sprite::kCircle, palette::kGreen);
        AddSprite(Element("Rim", active, {0.0f, 0.0f}, {70.0f, 70.0f}), sprite::kRing,
                  palette::kGreenDark);
        Label("Check", active, {0.0f, 0.0f}, {70.0f, 70.0f}, "\u2713", 40);
        screen.plantLevelActiveNode.emplace_back(&active.gameObject());
        // The current marker opens the info popup for the first level of its range.
        RectTransform& current =
            Element("plantLevelCurrentNode" + n, place, {0.0f, 0.0f}, {kMarker, kMarker});
        AddImage(current, palette::kClear, true);
        Sprite("Glow", current, {0.0f, 0.0f}, {150.0f, 150.0f}, sprite::kSoftCircle,
               {1.0f, 0.85f, 0.30f, 0.7f});
        Sprite("Disc", current, {0.0f, 0.0f}, {92.0f, 92.0f}, sprite::kCircle, palette::kGold);
        Sprite("Rim", current, {0.0f, 0.0f}, {92.0f, 92.0f}, sprite::kRing, palette::kWhite);
        Label("Number", current, {0.0f, 0.0f}, {92.0f, 92.0f}, stage, 46,
              {0.55f, 0.30f, 0.02f, 1.0f});
        auto& button = current.gameObject().AddComponent<engine::Button>();
        button.onClick.AddListener(
            [&screen, &current] { screen.PlantInfoClicked(current.transform()); });
        screen.plantLevelCurrentNode.emplace_back(&current.gameObject());
    }
}

// A speech bubble over the marker it is opened at (the popup's own point).
void BuildInfoPopup(game::PlantUpgrading& screen, RectTransform& parent) {
    RectTransform& popup = Element("plantInfoPopup", parent, {0.0f, 0.0f}, {0.0f, 0.0f});
    RectTransform& bubble = Element("Bubble", popup, {60.0f, 150.0f}, {330.0f, 150.0f});
    DropShadow(bubble, {0.0f, 0.0f}, {330.0f, 150.0f}, 8.0f, 0.35f);
    AddSprite(Stretch("Back", bubble), sprite::kRounded, {0.10f, 0.14f, 0.26f, 0.95f});
    Label("Tail", bubble, {-60.0f, -88.0f}, {60.0f, 40.0f}, "\u25BC", 40,
          {0.10f, 0.14f, 0.26f, 0.95f});
    screen.plantInfoMPS =
        &Label("plantInfoMPS", bubble, {0.0f, 34.0f}, {300.0f, 60.0f}, "", 40, kIncome);
    screen.plantInfoMPT =
        &Label("plantInfoMPT", bubble, {0.0f, -30.0f}, {300.0f, 60.0f}, "", 40, palette::kGold);
    screen.plantInfoPopup = &popup.gameObject();
    popup.gameObject().SetActive(false);
}

void BuildSellConfirm(game::PlantUpgrading& screen, RectTransform& parent) {
    RectTransform& popup = Stretch("sellConfirmPopup", parent);
    AddImage(popup, palette::kBackdrop, true);  // takes the pointer: nothing behind it is tapped
    RectTransform& card = Card("Panel", popup, {0.0f, 0.0f}, {820.0f, 600.0f});
    Label("Title", card, {0.0f, 190.0f}, {760.0f, 90.0f}, "Sell this plant?", 62, palette::kInk);
    Sprite("ValueWell", card, {0.0f, 50.0f}, {520.0f, 130.0f}, sprite::kPill, palette::kCardInset);
    CoinIcon("Coin", card, {-170.0f, 50.0f}, 96.0f);
    // The object keeps its authored name, typo included: object names are a contract.
    screen.sellValueInfo = &Label("sellValuelInfo", card, {50.0f, 50.0f}, {380.0f, 110.0f}, "0", 76,
                                  palette::kOrangeDark);
    MakeButton("SellClicked", card, {-190.0f, -160.0f}, {340.0f, 156.0f}, kGreenButton, "Sell", 60,
               [&screen] { screen.SellClicked(); });
    MakeButton("HideSellConfirmPopup", card, {190.0f, -160.0f}, {340.0f, 156.0f}, kSlateButton,
               "Cancel", 60, [&screen] { screen.HideSellConfirmPopup(); });
    screen.sellConfirmPopup = &popup.gameObject().AddComponent<game::PopupMenu>();
    popup.gameObject().SetActive(false);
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

engine::Text& Aligned(engine::Text& text, engine::Text::Alignment alignment) {
    text.alignment = alignment;
    return text;
}

// The plant's name and level on the left of the panel's top row; SELL, at the top level only,
// on its right, far from UPGRADE.
void BuildHeader(game::PlantUpgrading& screen, game::GameTutorialManager& tutorial,
                 RectTransform& panel) {
    using Align = engine::Text::Alignment;
    screen.plantNameText = &Aligned(
        Label("plantNameText", panel, {-250.0f, 282.0f}, {460.0f, 76.0f}, "", 60, palette::kInk),
        Align::MiddleLeft);
    RectTransform& level = Element("plantLevelPill", panel, {-372.0f, 222.0f}, {216.0f, 50.0f});
    AddSprite(level, sprite::kPill, palette::kGreen);
    screen.plantLevelText =
        &Outlined(Label("plantLevelText", level, {0.0f, 0.0f}, {210.0f, 50.0f}, "", 34), 2.0f);

    RectTransform& sell =
        Element("sellPlantUpgradingHide", panel, {320.0f, 252.0f}, {320.0f, 130.0f});
    tutorial.sellPlantUpgradingHide = &sell.gameObject();
    engine::Button& btnSell =
        MakeButton("btnPlantSell", sell, {0.0f, 0.0f}, {320.0f, 130.0f}, kRedButton, "", 0,
                   [&screen] { screen.DisplaySellConfirmPopup(); });
    RectTransform& sellFace = ButtonFace(btnSell);
    CoinIcon("Coin", sellFace, {-90.0f, 0.0f}, 76.0f);
    Outlined(Label("Caption", sellFace, {40.0f, 0.0f}, {200.0f, 90.0f}, "SELL", 60), 3.0f);
    screen.btnPlantSell = &btnSell.gameObject();
    btnSell.gameObject().SetActive(false);
}

// The income row: the bar of the current income second, then the income now and after the
// next upgrade.
void BuildIncome(game::PlantUpgrading& screen, game::GameTutorialManager& tutorial,
                 RectTransform& panel) {
    using Align = engine::Text::Alignment;
    RectTransform& income =
        Element("moneyTimePlantUpgradingHide", panel, {0.0f, 152.0f}, {960.0f, 70.0f});
    tutorial.moneyTimePlantUpgradingHide = &income.gameObject();
    CoinIcon("Coin", income, {-440.0f, 0.0f}, 70.0f);
    screen.moneyGen = &Bar(Element("moneyGenBar", income, {-205.0f, 0.0f}, {380.0f, 36.0f}),
                           "moneyGen", palette::kTrack, palette::kGold, 6.0f);
    screen.moneyTime = &Element("moneyTime", income, {-15.0f, 0.0f}, {10.0f, 10.0f});
    screen.plantIncomeNow = &Aligned(
        Label("plantIncomeNow", income, {95.0f, 0.0f}, {210.0f, 64.0f}, "", 44, palette::kInk),
        Align::MiddleRight);
    engine::Text& next = Aligned(Label("plantIncomeNext", income, {400.0f, 0.0f}, {240.0f, 64.0f},
                                       "", 44, palette::kGreenDark),
                                 Align::MiddleLeft);
    // The arrow belongs to the next figure, so both go at the top level.
    Label("Arrow", *next.rectTransform(), {-160.0f, 0.0f}, {60.0f, 64.0f}, "\u2192", 44,
          palette::kSoftInk);
    screen.plantIncomeNext = &next;
}

// The faces of the upgrade button, one at a time: the offer, MAX, and the growing lock.
void BuildUpgradeFaces(game::PlantUpgrading& screen, RectTransform& face) {
    RectTransform& offer = Stretch("upgradeOffer", face);
    Outlined(Label("Caption", offer, {0.0f, 42.0f}, {600.0f, 90.0f}, "UPGRADE", 66), 3.0f);
    Sprite("CostPill", offer, {0.0f, -46.0f}, {420.0f, 74.0f}, sprite::kPill,
           {0.0f, 0.20f, 0.0f, 0.25f});
    CoinIcon("Coin", offer, {-150.0f, -46.0f}, 64.0f);
    screen.plantUpgradeCost = &Outlined(
        Label("plantUpgradeCost", offer, {30.0f, -46.0f}, {320.0f, 74.0f}, "0", 54), 2.5f);
    screen.upgradeOffer = &offer.gameObject();

    RectTransform& max = Stretch("upgradeMax", face);
    Sprite("StarLeft", max, {-165.0f, 18.0f}, {96.0f, 96.0f}, sprite::kStar, palette::kGold);
    Sprite("StarRight", max, {165.0f, 18.0f}, {96.0f, 96.0f}, sprite::kStar, palette::kGold);
    Outlined(Label("Caption", max, {0.0f, 18.0f}, {260.0f, 110.0f}, "MAX", 92), 3.5f);
    Outlined(Label("Note", max, {0.0f, -62.0f}, {560.0f, 50.0f}, "Fully grown", 36), 2.0f);
    screen.upgradeMax = &max.gameObject();
    max.gameObject().SetActive(false);

    RectTransform& growing = Stretch("upgradeGrowing", face);
    Outlined(Label("Caption", growing, {0.0f, 42.0f}, {600.0f, 90.0f}, "GROWING\u2026", 62), 3.0f);
    RectTransform& track = Element("GrowingTrack", growing, {0.0f, -46.0f}, {420.0f, 44.0f});
    screen.upgradeGrowingFill =
        &Bar(track, "upgradeGrowingFill", {0.0f, 0.12f, 0.0f, 0.30f}, palette::kGold, 6.0f);
    screen.upgradeGrowing = &growing.gameObject();
    growing.gameObject().SetActive(false);
}

// The bottom panel's content: name and level (and SELL), income, ranges, upgrade, auto-tap.
void BuildPanel(game::PlantUpgrading& screen, game::GameTutorialManager& tutorial,
                RectTransform& panel) {
    BuildHeader(screen, tutorial, panel);
    BuildIncome(screen, tutorial, panel);

    RectTransform& ranges =
        Element("levelPlantUpgradingHide", panel, {0.0f, 62.0f}, {960.0f, 110.0f});
    tutorial.levelPlantUpgradingHide = &ranges.gameObject();
    BuildRanges(screen, ranges);
    BuildInfoPopup(screen, panel);

    RectTransform& upgrade =
        Element("upgradePlantUpgradingHide", panel, {120.0f, -110.0f}, {620.0f, 220.0f});
    tutorial.upgradePlantUpgradingHide = &upgrade.gameObject();
    engine::Button& btnUpgrade =
        MakeButton("btnUpgrade", upgrade, {0.0f, 0.0f}, {620.0f, 220.0f}, kGreenButton, "", 0,
                   [&screen] { screen.UpgradeButtonClicked(); });
    BuildUpgradeFaces(screen, ButtonFace(btnUpgrade));
    screen.btnUpgrade = &btnUpgrade;

    RectTransform& autoTap =
        Element("autoPlantUpgradingHide", panel, {-360.0f, -110.0f}, {240.0f, 220.0f});
    tutorial.autoPlantUpgradingHide = &autoTap.gameObject();
    engine::Button& autoButton =
        MakeButton("DisplayAutoTapPopup", autoTap, {0.0f, 20.0f}, {220.0f, 180.0f}, kBlueButton, "",
                   0, [&screen] { screen.DisplayAutoTapPopup(); });
    RectTransform& autoFace = ButtonFace(autoButton);
    CoinIcon("Coin", autoFace, {-38.0f, 28.0f}, 56.0f);
    CoinIcon("Coin", autoFace, {0.0f, 38.0f}, 56.0f);
    CoinIcon("Coin", autoFace, {38.0f, 28.0f}, 56.0f);
    Outlined(Label("Caption", autoFace, {0.0f, -36.0f}, {200.0f, 70.0f}, "AUTO", 52), 2.5f);
    Sprite("VideoBadge", autoFace, {84.0f, 60.0f}, {56.0f, 56.0f}, sprite::kCircle,
           palette::kWhite);
    Label("Play", autoFace, {87.0f, 60.0f}, {56.0f, 56.0f}, "\u25B6", 28, palette::kBlueDark);
    RectTransform& autoTrack = Element("autoTapTrack", autoTap, {0.0f, -95.0f}, {220.0f, 28.0f});
    AddSprite(autoTrack, sprite::kPill, palette::kTrack);
    RectTransform& autoBar = Stretch("autoTapFillProgress", autoTrack);
    autoBar.SetOffsetMin({4.0f, 4.0f});
    autoBar.SetOffsetMax({-4.0f, -4.0f});
    engine::Image& autoFill = AddImage(autoBar, palette::kBlue, false);
    autoFill.sprite = sprite::kPill;
    autoFill.type = engine::Image::Type::Filled;
    autoFill.fillMethod = engine::Image::FillMethod::Horizontal;
    screen.autoTapFillProgress = &autoBar.gameObject();
    autoBar.gameObject().SetActive(false);
}

}  // namespace

void BuildUpgradeScreen(GameLevelContext& ctx) {
    RectTransform& canvas = *ctx.canvas.rectTransform();
    // Full screen, but only its controls take the pointer: a tap anywhere else earns money.
    RectTransform& root = Stretch("PlantUpgrading", canvas);
    auto& screen = root.gameObject().AddComponent<game::PlantUpgrading>();
    BuildHeadMenu(ctx, screen);
    BuildEffects(screen, ctx);

    game::MenuManager& menus = ctx.menus;
    ctx.tutorial.backPlantUpgradingHide =
        &MakeButton("backPlantUpgradingHide", root, {-430.0f, 640.0f}, {160.0f, 140.0f},
                    kBlueButton, "\u25C0", 64, [&menus] { menus.OnBack(); })
             .gameObject();
    RectTransform& amount = Element("moneyAmountAnchor", root, {0.0f, 260.0f}, {10.0f, 10.0f});
    screen.moneyAmountAnchor = &amount;
    engine::Button& reward =
        MakeButton("MoneyRewardClicked", root, {0.0f, -120.0f}, {540.0f, 160.0f}, kGoldButton, "",
                   0, [&screen] { screen.MoneyRewardClicked(); });
    CoinIcon("Coin", ButtonFace(reward), {-150.0f, 0.0f}, 100.0f);
    Outlined(Label("Label", ButtonFace(reward), {50.0f, 0.0f}, {340.0f, 130.0f}, "+500", 72), 3.0f);
    reward.gameObject().SetActive(false);  // offered by the tutorial

    // The bottom panel: a cream sheet whose lower corners run off the screen.
    RectTransform& panel = engine::ui::MakeElement("BottomPanel", root);
    panel.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    panel.SetPivot({0.5f, 0.0f});
    panel.SetSizeDelta({0.0f, 680.0f});
    panel.SetAnchoredPosition({0.0f, -40.0f});
    RectTransform& shade = Stretch("Shadow", panel);
    shade.SetOffsetMin({-20.0f, 0.0f});
    shade.SetOffsetMax({20.0f, 24.0f});
    AddSprite(shade, sprite::kShadow, {0.0f, 0.05f, 0.12f, 0.4f});
    AddSprite(Stretch("Sheet", panel), sprite::kRounded, palette::kCard, true);
    BuildPanel(screen, ctx.tutorial, panel);

    BuildSellConfirm(screen, root);

    menus.plantUpgrading = &screen;
    // Hidden until a plant is selected; the menu manager shows it.
    root.gameObject().SetActive(false);
}

}  // namespace content
