#include "content/ui/ShopStatsLayout.h"

#include <string>

#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "game/ui/MenuManager.h"
#include "game/ui/ShopMenu.h"

// On the shop's card (980 x 1420, reference canvas units from its centre): one small well on
// each side of the buy button, which sits at y -395 and is 580 wide.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using namespace layout;

constexpr float kRowY = -395.0f;
constexpr float kWellX = 392.0f;
constexpr vec2 kWellSize{172.0f, 160.0f};
constexpr float kTextWidth = kWellSize.x - 12.0f;

// Centred on the card and as large, so the wells keep the card's coordinates. Each well has a
// caption over its value.
// clang-format off
enum StatsPart : int {
    kStats, kIncome, kIncomeCaption, kIncomeValue, kPayback, kPaybackCaption, kPaybackValue,
};
constexpr Look kWell{.sprite = sprite::kRounded, .color = palette::kCardInset};
constexpr Part kStatsParts[] = {
    {kStats, "stats", kStretch, kRootPart},
    {kIncome, "Income", kElement, kStats, {-kWellX, kRowY}, kWellSize, kWell},
    {kIncomeCaption, "Caption", kElement, kIncome, {0, 36}, {kTextWidth, 50},
     {.text = "Income", .fontSize = 32, .ink = palette::kSoftInk}},
    {kIncomeValue, "IncomeValue", kElement, kIncome, {0, -22}, {kTextWidth, 70},
     {.text = "", .fontSize = 44, .ink = palette::kInk}},
    {kPayback, "Payback", kElement, kStats, {kWellX, kRowY}, kWellSize, kWell},
    {kPaybackCaption, "Caption", kElement, kPayback, {0, 36}, {kTextWidth, 50},
     {.text = "Pays back", .fontSize = 32, .ink = palette::kSoftInk}},
    {kPaybackValue, "PaybackValue", kElement, kPayback, {0, -22}, {kTextWidth, 70},
     {.text = "", .fontSize = 44, .ink = palette::kInk}},
};
// clang-format on

}  // namespace

void BuildShopStats(GameLevelContext& ctx) {
    game::ShopMenu* shop = ctx.menus.shopMenu.get();
    engine::GameObject* cardObject = ctx.shopCard.get();
    RectTransform* card = cardObject ? cardObject->GetComponent<RectTransform>() : nullptr;
    if (shop == nullptr || card == nullptr)
        return;
    Parts parts(kStatsParts, *card);
    parts.All();
    shop->stats = &parts.Object(kStats);
    shop->Income = &parts.Text(kIncomeValue);
    shop->Payback = &parts.Text(kPaybackValue);
}

}  // namespace content
