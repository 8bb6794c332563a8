#include "content/ui/ShopStatsLayout.h"

#include <string>

#include "content/ui/LayoutKit.h"
#include "content/ui/PartTable.h"
#include "game/ui/MenuManager.h"
#include "game/ui/ShopMenu.h"

// On the shop's card (980 x 1500, reference canvas units from its centre): a row of two wells
// under the buy button (y -380, 172 tall), over Back (y -725), each wide enough that a time
// such as "11 min 42 s" stays on one line at a size a phone shows.

namespace content {

namespace {

using engine::RectTransform;
using glm::vec2;
using namespace layout;

constexpr float kRowY = -560.0f;
constexpr float kWellX = 235.0f;
constexpr vec2 kWellSize{450.0f, 150.0f};
constexpr float kTextWidth = kWellSize.x - 24.0f;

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
    {kIncomeCaption, "Caption", kElement, kIncome, {0, 36}, {kTextWidth, 54},
     {.text = "Income", .fontSize = 38, .ink = palette::kSoftInk}},
    {kIncomeValue, "IncomeValue", kElement, kIncome, {0, -26}, {kTextWidth, 70},
     {.text = "", .fontSize = 44, .ink = palette::kInk}},
    {kPayback, "Payback", kElement, kStats, {kWellX, kRowY}, kWellSize, kWell},
    {kPaybackCaption, "Caption", kElement, kPayback, {0, 36}, {kTextWidth, 54},
     {.text = "Pays back", .fontSize = 38, .ink = palette::kSoftInk}},
    {kPaybackValue, "PaybackValue", kElement, kPayback, {0, -26}, {kTextWidth, 70},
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
