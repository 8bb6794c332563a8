#include "content/ui/UpgradeScreenLayout.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ui/LayoutKit.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Template.h"
#include "engine/services/AudioClip.h"
#include "engine/ui/UI.h"
#include "game/feedback/SoundHandler.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/upgrading/HeadMenu.h"
#include "game/upgrading/PlantUpgrading.h"

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using glm::vec4;
using layout::AddImage;
using layout::Element;
using layout::Stretch;

// Palette of the screen.
const vec4 kPanel{0.11f, 0.16f, 0.13f, 0.92f};
const vec4 kStrip{0.08f, 0.12f, 0.10f, 0.85f};
const vec4 kGreen{0.30f, 0.72f, 0.28f, 1.0f};
const vec4 kRed{0.86f, 0.24f, 0.26f, 1.0f};
const vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
const vec4 kBlue{0.30f, 0.62f, 1.0f, 1.0f};
const vec4 kTrack{0.25f, 0.28f, 0.26f, 1.0f};
const vec4 kWhite{1.0f};
const vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};

constexpr int kRangeSlots = 5;  // the catalogue's kinds have at most five models

// An element stretched over its whole parent.
// A horizontal fill bar on a track; the fill is the returned image.
engine::Image& AddBar(RectTransform& rect, vec4 fillColor, const std::string& fillName) {
    AddImage(rect, kTrack, false);
    RectTransform& fill = Stretch(fillName, rect);
    engine::Image& image = AddImage(fill, fillColor, false);
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Horizontal;
    image.SetFillAmount(0.0f);
    return image;
}

// Labels never take the pointer, so they do not count as "over the interface".
engine::Text& AddLabel(RectTransform& rect, const std::string& text, int fontSize,
                       vec4 color = kWhite) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::Text::Alignment::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

engine::Text& Label(const std::string& name, RectTransform& parent, vec2 position, vec2 size,
                    const std::string& text, int fontSize, vec4 color = kWhite) {
    return AddLabel(Element(name, parent, position, size), text, fontSize, color);
}

engine::Button& AddButton(RectTransform& rect, vec4 color, std::function<void()> onClick) {
    AddImage(rect, color, true);
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    button.onClick.AddListener(std::move(onClick));
    return button;
}

engine::Button& Button(const std::string& name, RectTransform& parent, vec2 position, vec2 size,
                       vec4 color, const std::string& caption, int fontSize,
                       std::function<void()> onClick) {
    RectTransform& rect = Element(name, parent, position, size);
    engine::Button& button = AddButton(rect, color, std::move(onClick));
    if (!caption.empty())
        AddLabel(Stretch("Label", rect), caption, fontSize);
    return button;
}

// A short bright blip for the coins' sound hooks.
std::shared_ptr<engine::AudioClip> CoinClip() {
    constexpr int kRate = 22050;
    std::vector<float> samples(kRate / 12);
    for (size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        samples[i] = 0.4f * std::sin(2.0f * 3.14159265f * 1320.0f * t) * std::exp(-t * 40.0f);
    }
    return std::make_shared<engine::AudioClip>("Coin", std::move(samples), kRate);
}

// Interface effect templates: centre-anchored, never a pointer target.
engine::TemplateRef UiEffect(const std::string& name, vec2 size, vec4 color,
                             std::shared_ptr<engine::AudioClip> sound, bool withLabel = false) {
    return engine::MakeTemplate(name, [size, color, sound, withLabel](engine::GameObject& root) {
        auto& rect = root.AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        if (withLabel) {
            AddLabel(rect, "0", 56, color).bold = true;
        } else {
            AddImage(rect, color, false);
        }
        if (sound)
            root.AddComponent<game::SoundHandler>()._audio = sound;
    });
}

engine::TemplateRef WorldParticle(const std::string& name, int count, float speed, vec4 color) {
    return engine::MakeTemplate(name, [count, speed, color](engine::GameObject& root) {
        auto& ps = root.AddComponent<engine::ParticleSystem>();
        ps.bursts = {{0.0f, count}};
        ps.startSpeed = speed;
        ps.startLifetime = 1.2f;
        ps.startSize = 0.3f;
        ps.startColor = color;
        ps.gravity = {0.0f, -2.0f, 0.0f};
        ps.shapeRadius = 0.8f;
    });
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
    ps.bursts = {{0.0f, 12}};
    ps.startSpeed = 240.0f;
    ps.startLifetime = 0.5f;
    ps.startSize = 18.0f;
    ps.startColor = color;
    return ps;
}

// The strip along the top: money and income on the left, level in the middle, settings right.
game::HeadMenu& BuildHeadMenu(GameLevelContext& ctx, game::PlantUpgrading& screen) {
    RectTransform& canvas = *ctx.canvas.rectTransform();
    RectTransform& strip = engine::ui::MakeElement("HeadMenu", canvas);
    strip.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    strip.SetPivot({0.5f, 1.0f});
    strip.SetSizeDelta({0.0f, 200.0f});
    strip.SetAnchoredPosition({0.0f, 0.0f});
    AddImage(strip, kStrip, false);
    auto& head = strip.gameObject().AddComponent<game::HeadMenu>();

    RectTransform& money = Element("headerMoneyHide", strip, {-300.0f, 0.0f}, {440.0f, 170.0f});
    RectTransform& coin = Element("moneyAnchor", money, {-160.0f, 20.0f}, {90.0f, 90.0f});
    AddImage(coin, kGold, false);
    screen.moneyAnchor = &coin;
    screen.uiMoneyAnimation = &AddPulse(coin.gameObject());
    RectTransform& burst = Element("uiMoneyParticle", coin, {0.0f, 0.0f}, {10.0f, 10.0f});
    screen.uiMoneyParticle = &AddUiBurst(burst.gameObject(), kGold, false);
    head.moneyValue = &Label("moneyValue", money, {60.0f, 20.0f}, {300.0f, 80.0f}, "0", 64);
    head.moneySecondValue =
        &Label("moneySecondValue", money, {60.0f, -50.0f}, {300.0f, 50.0f}, "(+0/s)", 36, kGold);
    // Below the strip, under the money: only while happy time runs.
    head.happyTimeValue =
        &Label("happyTimeValue", strip, {-300.0f, -120.0f}, {300.0f, 60.0f}, "x2 0:00", 44, kGold);
    head.happyTimeValue->gameObject().SetActive(false);

    RectTransform& level = Element("headerLevelHide", strip, {160.0f, 0.0f}, {420.0f, 170.0f});
    RectTransform& star = Element("expAnchor", level, {-150.0f, 0.0f}, {110.0f, 110.0f});
    AddImage(star, kBlue, false);
    screen.expAnchor = &star;
    screen.uiExpAnimation = &AddPulse(star.gameObject());
    RectTransform& expBurst = Element("uiExpParticle", star, {0.0f, 0.0f}, {10.0f, 10.0f});
    AddUiBurst(expBurst.gameObject(), kBlue, true);
    screen.uiExpParticle = &expBurst.gameObject();
    head.userLevelValue = &Label("userLevelValue", star, {0.0f, 0.0f}, {110.0f, 110.0f}, "1", 56);
    head.userLevelImage = &AddBar(Element("userLevelBar", level, {60.0f, 0.0f}, {280.0f, 40.0f}),
                                  kBlue, "userLevelImage");

    RectTransform& setting = Element("headerSettingHide", strip, {440.0f, 0.0f}, {150.0f, 150.0f});
    Button("SettingClicked", setting, {0.0f, 0.0f}, {130.0f, 130.0f}, kTrack, "||", 56,
           [&head] { head.SettingClicked(); });
    return head;
}

// The range row: one bar per range with its reached and current markers.
void BuildRanges(game::PlantUpgrading& screen, RectTransform& parent) {
    constexpr float kSlot = 180.0f;
    for (int i = 0; i < kRangeSlots; ++i) {
        const std::string n = std::to_string(i);
        const float x = (static_cast<float>(i) - (kRangeSlots - 1) / 2.0f) * kSlot;
        RectTransform& bar =
            Element("plantLevelBar" + n, parent, {x, 0.0f}, {kSlot - 30.0f, 28.0f});
        screen.plantLevelFill.emplace_back(&AddBar(bar, kGreen, "plantLevelFill" + n));
        RectTransform& active = Element("plantLevelActiveNode" + n, parent,
                                        {x - kSlot / 2.0f + 15.0f, 0.0f}, {44.0f, 44.0f});
        AddImage(active, kGreen, false);
        screen.plantLevelActiveNode.emplace_back(&active.gameObject());
        // The current marker opens the info popup for the first level of its range.
        RectTransform& current = Element("plantLevelCurrentNode" + n, parent,
                                         {x - kSlot / 2.0f + 15.0f, 0.0f}, {70.0f, 70.0f});
        AddButton(current, kGold,
                  [&screen, &current] { screen.PlantInfoClicked(current.transform()); });
        screen.plantLevelCurrentNode.emplace_back(&current.gameObject());
    }
}

void BuildInfoPopup(game::PlantUpgrading& screen, RectTransform& parent) {
    RectTransform& popup = Element("plantInfoPopup", parent, {0.0f, 0.0f}, {320.0f, 150.0f});
    popup.SetPivot({0.5f, 0.0f});
    AddImage(popup, kPanel, false);
    screen.plantInfoMPS = &Label("plantInfoMPS", popup, {0.0f, 110.0f}, {300.0f, 60.0f}, "", 40);
    screen.plantInfoMPT = &Label("plantInfoMPT", popup, {0.0f, 45.0f}, {300.0f, 60.0f}, "", 40);
    screen.plantInfoPopup = &popup.gameObject();
    popup.gameObject().SetActive(false);
}

void BuildSellConfirm(game::PlantUpgrading& screen, RectTransform& parent) {
    RectTransform& popup = Stretch("sellConfirmPopup", parent);
    AddImage(popup, kDim, true);  // takes the pointer: nothing behind it is tapped
    RectTransform& panel = Element("Panel", popup, {0.0f, 0.0f}, {820.0f, 560.0f});
    AddImage(panel, kPanel, true);
    Label("Title", panel, {0.0f, 180.0f}, {760.0f, 90.0f}, "Sell this plant?", 60);
    screen.sellValuelInfo =
        &Label("sellValuelInfo", panel, {0.0f, 60.0f}, {760.0f, 90.0f}, "0", 72, kGold);
    Button("SellClicked", panel, {-190.0f, -150.0f}, {340.0f, 150.0f}, kGreen, "Sell", 56,
           [&screen] { screen.SellClicked(); });
    Button("HideSellConfirmPopup", panel, {190.0f, -150.0f}, {340.0f, 150.0f}, kRed, "Cancel", 56,
           [&screen] { screen.HideSellConfirmPopup(); });
    screen.sellConfirmPopup = &popup.gameObject().AddComponent<game::PopupMenu>();
    popup.gameObject().SetActive(false);
}

void BuildEffects(game::PlantUpgrading& screen, GameLevelContext& ctx) {
    const auto coin = CoinClip();
    screen.mainUICanvas = &ctx.canvas;
    screen.createMoney = UiEffect("createMoney", {80.0f, 80.0f}, kGold, coin);
    screen.createMoneyAmount = UiEffect("createMoneyAmount", {300.0f, 90.0f}, kGold, nullptr, true);
    screen.createMoneyBar = UiEffect("createMoneyBar", {220.0f, 36.0f}, kGreen, nullptr);
    screen.createExp = UiEffect("createExp", {70.0f, 70.0f}, kBlue, coin);
    screen.createReward = UiEffect("createReward", {180.0f, 180.0f}, kGold, coin);
    screen.upgradeParticle = WorldParticle("upgradeParticle", 24, 3.0f, kGreen);
    screen.levelUpParticle = WorldParticle("levelUpParticle", 60, 5.0f, kGold);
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
    Button("backPlantUpgradingHide", root, {-430.0f, 640.0f}, {160.0f, 130.0f}, kTrack, "<", 72,
           [&menus] { menus.OnBack(); });
    RectTransform& amount = Element("moneyAmountAnchor", root, {0.0f, 260.0f}, {10.0f, 10.0f});
    screen.moneyAmountAnchor = &amount;
    Button("MoneyRewardClicked", root, {0.0f, -120.0f}, {520.0f, 150.0f}, kGold, "+500", 64,
           [&screen] { screen.MoneyRewardClicked(); })
        .gameObject()
        .SetActive(false);  // offered by the tutorial

    // The bottom panel: income, ranges, upgrade and sell, auto-tap.
    RectTransform& panel = engine::ui::MakeElement("BottomPanel", root);
    panel.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    panel.SetPivot({0.5f, 0.0f});
    panel.SetSizeDelta({0.0f, 640.0f});
    panel.SetAnchoredPosition({0.0f, 0.0f});
    AddImage(panel, kPanel, true);

    RectTransform& income =
        Element("moneyTimePlantUpgradingHide", panel, {0.0f, 250.0f}, {700.0f, 60.0f});
    screen.moneyGen =
        &AddBar(Element("moneyGenBar", income, {0.0f, 0.0f}, {700.0f, 36.0f}), kGold, "moneyGen");
    screen.moneyTime = &Element("moneyTime", income, {350.0f, 0.0f}, {10.0f, 10.0f});

    RectTransform& ranges =
        Element("levelPlantUpgradingHide", panel, {0.0f, 140.0f}, {960.0f, 80.0f});
    BuildRanges(screen, ranges);
    BuildInfoPopup(screen, ranges);

    RectTransform& upgrade =
        Element("upgradePlantUpgradingHide", panel, {120.0f, -130.0f}, {620.0f, 220.0f});
    engine::Button& btnUpgrade = Button("btnUpgrade", upgrade, {0.0f, 0.0f}, {620.0f, 220.0f},
                                        kGreen, "", 0, [&screen] { screen.UpgradeClicked(); });
    RectTransform& upgradeRect = *btnUpgrade.gameObject().GetComponent<RectTransform>();
    Label("Caption", upgradeRect, {0.0f, 45.0f}, {600.0f, 90.0f}, "UPGRADE", 64).bold = true;
    screen.btnUpgrade = &btnUpgrade;
    screen.plantUpgradeCost =
        &Label("plantUpgradeCost", upgradeRect, {0.0f, -45.0f}, {600.0f, 80.0f}, "0", 56, kGold);

    RectTransform& sell =
        Element("sellPlantUpgradingHide", panel, {120.0f, -130.0f}, {620.0f, 220.0f});
    engine::Button& btnSell = Button("btnPlantSell", sell, {0.0f, 0.0f}, {620.0f, 220.0f}, kRed,
                                     "SELL", 64, [&screen] { screen.DisplaySellConfirmPopup(); });
    screen.btnPlantSell = &btnSell.gameObject();
    btnSell.gameObject().SetActive(false);

    RectTransform& autoTap =
        Element("autoPlantUpgradingHide", panel, {-360.0f, -130.0f}, {240.0f, 220.0f});
    Button("DisplayAutoTapPopup", autoTap, {0.0f, 20.0f}, {220.0f, 180.0f}, kBlue, "AUTO", 52,
           [&screen] { screen.DisplayAutoTapPopup(); });
    RectTransform& autoTrack = Element("autoTapTrack", autoTap, {0.0f, -95.0f}, {220.0f, 26.0f});
    AddImage(autoTrack, kTrack, false);
    RectTransform& autoBar = Stretch("autoTapFillProgress", autoTrack);
    engine::Image& autoFill = AddImage(autoBar, kBlue, false);
    autoFill.type = engine::Image::Type::Filled;
    autoFill.fillMethod = engine::Image::FillMethod::Horizontal;
    screen.autoTapFillProgress = &autoBar.gameObject();
    autoBar.gameObject().SetActive(false);

    BuildSellConfirm(screen, root);

    menus.plantUpgrading = &screen;
    // Hidden until a plant is selected; the menu manager shows it.
    root.gameObject().SetActive(false);
}

}  // namespace content
