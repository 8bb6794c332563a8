// Every authored reference the managers list is bound by the content that builds the level, so
// a renamed or dropped object fails here rather than at run time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/plants/PlantManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/upgrading/PlantUpgrading.h"

namespace {

using game::testing::FindBelow;
using game::testing::GameTest;

struct Walk {
    std::vector<std::string> unbound;
    std::vector<std::string> managers;
    int fields = 0;
};

Walk WalkAuthoredRefs(const game::GameManager& hub) {
    Walk walk;
    hub.ForEachAuthoredRef([&walk](std::string_view manager, std::string_view field, bool bound) {
        ++walk.fields;
        if (walk.managers.empty() || walk.managers.back() != manager)
            walk.managers.emplace_back(manager);
        if (!bound)
            walk.unbound.push_back(std::string(manager) + "." + std::string(field));
    });
    return walk;
}

class AuthoredRefsTest : public GameTest {};

TEST_F(AuthoredRefsTest, TheGameLevelBindsEveryAuthoredReferenceOfEveryManager) {
    StartGame();
    Frames(1);
    const Walk walk = WalkAuthoredRefs(hub());
    EXPECT_EQ(walk.managers, (std::vector<std::string>{"GameManager", "MenuManager", "LevelManager",
                                                       "GameAdsManager", "GameTutorialManager",
                                                       "PlantManager", "PlantUpgrading"}));
    EXPECT_TRUE(walk.unbound.empty()) << "unbound: " << ::testing::PrintToString(walk.unbound);
}

// The walk reports a reference the content left out (an object or a template), and a destroyed
// object (with its text, a child of it) as unbound.
TEST_F(AuthoredRefsTest, AnUnboundOrDestroyedReferenceIsReportedByManagerAndField) {
    StartGame();
    Frames(1);
    hub().GameTutorialManager()->battleIcon = {};
    hub().PlantManager()->sellPlantEffect = {};
    hub().MenuManager()->plantUpgrading->createReward = {};
    engine::GameObject* notice = hub().MenuManager()->notice.get();
    ASSERT_NE(notice, nullptr);
    runtime->world().Destroy(*notice);
    Frames(1);
    EXPECT_EQ(WalkAuthoredRefs(hub()).unbound,
              (std::vector<std::string>{
                  "MenuManager.notice", "MenuManager.noticeText", "GameTutorialManager.battleIcon",
                  "PlantManager.sellPlantEffect", "PlantUpgrading.createReward"}));
}

// The parts a menu or popup holds are listed under it, a popup's through its own kind.
TEST_F(AuthoredRefsTest, AMenusOrPopupsOwnPartIsReportedUnderIt) {
    StartGame();
    Frames(1);
    game::MenuManager& menus = *hub().MenuManager();
    engine::GameObject* price = FindBelow(menus.shopMenu->gameObject(), "Price");
    ASSERT_NE(price, nullptr);
    runtime->world().Destroy(*price);
    auto* balloon = menus.balloonPopup->gameObject().GetComponent<game::BalloonPopupMenu>();
    ASSERT_NE(balloon, nullptr);
    balloon->videoBadge = {};
    engine::GameObject* explain =
        FindBelow(*hub().GameTutorialManager()->loseConversation, "explain");
    ASSERT_NE(explain, nullptr);
    runtime->world().Destroy(*explain);
    Frames(1);
    EXPECT_EQ(WalkAuthoredRefs(hub()).unbound,
              (std::vector<std::string>{"MenuManager.shopMenu.Price",
                                        "MenuManager.balloonPopup.videoBadge",
                                        "GameTutorialManager.loseConversation.explain"}));
}

}  // namespace
