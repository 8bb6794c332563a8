#include "content/ui/WelcomeBackLayout.h"

#include <cmath>
#include <string>

#include "content/ui/Icons.h"
#include "content/ui/LayoutKit.h"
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

// A slow breathing scale, as on the other popups' art.
void Breathe(engine::GameObject& go) {
    auto& anim = go.AddComponent<engine::Animation>();
    anim.AddClip({"Breathe", 1.6f, engine::WrapMode::Loop, [](engine::GameObject& o, float t) {
                      const float s = 1.0f + 0.05f * std::sin(t / 1.6f * 6.2831853f);
                      o.transform().SetLocalScale({s, s, 1.0f});
                  }});
    anim.playAutomatically = true;
}

}  // namespace

void BuildWelcomeBack(GameLevelContext& ctx) {
    RectTransform& root = Stretch("welcomeBackPopup", PopupsRoot(ctx));
    root.gameObject().SetActive(false);
    auto& popup = root.gameObject().AddComponent<game::WelcomeBackPopupMenu>();
    AddImage(Stretch("Backdrop", root), palette::kBackdrop, true);

    RectTransform& card = Card("Card", root, {0.0f, -20.0f}, {880.0f, 1080.0f});
    TitleRibbon(card, "Welcome back!", palette::kOrange, 600.0f);
    Sprite("Glow", card, {0.0f, 300.0f}, {480.0f, 480.0f}, sprite::kSoftCircle,
           {1.0f, 0.86f, 0.30f, 0.6f});
    RectTransform& art = Element("Coins", card, {0.0f, 300.0f}, {300.0f, 250.0f});
    icons::CoinShower(art, {0.0f, 0.0f}, 250.0f);
    Breathe(art.gameObject());

    popup.awayTime =
        &Label("awayTime", card, {0.0f, 130.0f}, {800.0f, 70.0f}, "", 46, palette::kSoftInk);
    Label("Earned", card, {0.0f, 68.0f}, {800.0f, 60.0f}, "Your grove earned", 46, palette::kInk);
    Sprite("AmountWell", card, {0.0f, -45.0f}, {640.0f, 150.0f}, sprite::kPill,
           palette::kCardInset);
    CoinIcon("Coin", card, {-220.0f, -45.0f}, 110.0f);
    popup.moneyValue = &Label("moneyValue", card, {50.0f, -45.0f}, {440.0f, 140.0f}, "", 100,
                              palette::kOrangeDark);
    popup.capNote =
        &Label("capNote", card, {0.0f, -152.0f}, {800.0f, 56.0f}, "", 36, palette::kSoftInk);

    // Twice as much for a video: the bigger, brighter choice.
    engine::Button& twice = MakeButton("DoubleClicked", card, {0.0f, -275.0f}, {600.0f, 160.0f},
                                       kPurpleButton, "", 60, [&popup] { popup.DoubleClicked(); });
    RectTransform& face = ButtonFace(twice);
    Sprite("VideoBadge", face, {-200.0f, 0.0f}, {76.0f, 76.0f}, sprite::kCircle, palette::kWhite);
    Label("Play", face, {-196.0f, 0.0f}, {76.0f, 76.0f}, "\u25B6", 38, palette::kPurpleDark);
    Outlined(Label("Label", face, {40.0f, 0.0f}, {400.0f, 120.0f}, "Double it", 62), 2.5f);
    popup.doubleButton = &twice;
    popup.collectButton =
        &MakeButton("CollectClicked", card, {0.0f, -445.0f}, {600.0f, 130.0f}, kGreenButton,
                    "Collect", 56, [&popup] { popup.CollectClicked(); });

    auto& watcher = ctx.hubObject.AddComponent<game::WelcomeBack>();
    watcher.popup = &popup;
    ctx.menus.welcomeBackPopup = &popup;
}

}  // namespace content
