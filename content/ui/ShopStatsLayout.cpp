#include "content/ui/ShopStatsLayout.h"

#include <string>

#include "content/ui/LayoutKit.h"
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

// A well with a caption over a value; returns the value.
engine::Text& StatWell(const std::string& name, RectTransform& parent, float x,
                       const std::string& caption) {
    RectTransform& well = Element(name, parent, {x, kRowY}, kWellSize);
    AddSprite(well, sprite::kRounded, palette::kCardInset);
    Label("Caption", well, {0.0f, 36.0f}, {kWellSize.x - 12.0f, 50.0f}, caption, 32,
          palette::kSoftInk);
    return Label(name + "Value", well, {0.0f, -22.0f}, {kWellSize.x - 12.0f, 70.0f}, "", 44,
                 palette::kInk);
}

}  // namespace

void BuildShopStats(GameLevelContext& ctx) {
    game::ShopMenu* shop = ctx.menus.shopMenu.get();
    engine::GameObject* cardObject = ctx.shopCard.get();
    RectTransform* card = cardObject ? cardObject->GetComponent<RectTransform>() : nullptr;
    if (shop == nullptr || card == nullptr)
        return;
    // Centred on the card and as large, so the wells keep the card's coordinates.
    RectTransform& stats = Stretch("stats", *card);
    shop->stats = &stats.gameObject();
    shop->Income = &StatWell("Income", stats, -kWellX, "Income");
    shop->Payback = &StatWell("Payback", stats, kWellX, "Pays back");
}

}  // namespace content
