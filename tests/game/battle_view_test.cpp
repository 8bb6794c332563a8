// A battle as a phone shows it: for every battle the camera goes to that battle's shot, which
// shows its castle whole and clear of the head-up strip, its island, and soldiers that read on
// a small phone, above the banner that says how it went; after the battle the view is the
// island view's again, where the player left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/render/Mesh.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/ui/Graphic.h"
#include "game/progression/LevelManager.h"

namespace {

// Screens in CSS pixels: three phones (9:16, 9:19.5, 9:20), the window's 9:16 and two landscape
// desktop windows.
struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kScreens[] = {{360, 640}, {390, 844},  {360, 800},
                                   {540, 960}, {1280, 720}, {1920, 1080}};
// The shortest a soldier may stand on screen, in CSS pixels.
constexpr float kMinSoldierPx = 24.0f;

// A box on the screen, in pixels from the lower left.
struct ScreenBox {
    glm::vec2 lo{1e30f}, hi{-1e30f};
    void Add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    float Height() const { return hi.y - lo.y; }
};

class BattleViewTest : public game::testing::GameTest {
  protected:
    game::LevelManager& levels() { return *hub().LevelManager(); }
    engine::Camera& camera() { return *engine::Camera::main(); }
    engine::VirtualCamera* LiveShot() {
        auto* brain = camera().gameObject().GetComponent<engine::CameraBrain>();
        return brain ? brain->activeVirtualCamera() : nullptr;
    }

    // A returning player at level 1 (every battle lost) with islands 0..`unlockMap` open, on a
    // screen of `size`.
    void Start(int unlockMap, ScreenSize size) {
        MakeRuntime();
        std::string save = ReturningSave();
        const std::string from = R"("UnlockMap":0)";
        save.replace(save.find(from), from.size(), "\"UnlockMap\":" + std::to_string(unlockMap));
        StartReturningPlayer(save);
        engine::Screen::SetSize(size.width, size.height);
        Frames(2);
    }

    glm::vec2 OnScreen(const glm::vec3& world) {
        return glm::vec2(camera().WorldToScreenPoint(world));
    }

    // Where every vertex of the object's meshes (those named `mesh`, or all) lands.
    ScreenBox Drawn(engine::GameObject& go, const std::string& mesh = {}) {
        ScreenBox box;
        std::vector<engine::MeshRenderer*> parts;
        go.GetComponentsInChildren(parts, true);
        for (const engine::MeshRenderer* r : parts)
            if (r->mesh && (mesh.empty() || r->mesh->name == mesh))
                for (const engine::Vertex& v : r->mesh->vertices)
                    box.Add(OnScreen(r->transform().TransformPoint(v.position)));
        return box;
    }

    // The lowest edge of what the head-up strip draws.
    float HudBottom() {
        float bottom = 1e30f;
        runtime->world().ForEachObject([&](engine::GameObject& go) {
            if (go.name() != "HeadMenu" || !go.activeInHierarchy())
                return;
            std::vector<engine::Graphic*> drawn;
            go.GetComponentsInChildren(drawn);
            for (const engine::Graphic* g : drawn)
                if (g->isActiveAndEnabled())
                    bottom = std::min(bottom, g->rectTransform()->ScreenRect().y);
        });
        return bottom;
    }

    static bool Inside(const ScreenBox& box, ScreenSize s) {
        return box.lo.x >= 0.0f && box.lo.y >= 0.0f && box.hi.x <= static_cast<float>(s.width) &&
               box.hi.y <= static_cast<float>(s.height);
    }
};

TEST_F(BattleViewTest, EveryBattleFramesItsCastleAndIslandClearOfTheHudWithReadableSoldiers) {
    for (int b = 0; b < 4; ++b)
        for (const ScreenSize size : kScreens) {
            SCOPED_TRACE(testing::Message()
                         << "battle " << b << " at " << size.width << "x" << size.height);
            Start(b, size);
            ASSERT_EQ(static_cast<int>(levels().battleCamera.size()), 4);
            engine::GameObject& rig = *hub().ScrollCamera();
            engine::VirtualCamera* islandView = LiveShot();
            ASSERT_NE(islandView, nullptr);
            ASSERT_EQ(&islandView->gameObject(), &rig);
            const glm::vec3 rigAt = rig.transform().position();
            const float hud = HudBottom();
            ASSERT_LT(hud, static_cast<float>(size.height));

            levels().Battle();
            Seconds(2.0);  // the blend to the battle's shot is over
            engine::VirtualCamera* shot = LiveShot();
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(&shot->gameObject(), levels().battleCamera[b].get());

            const ScreenBox castle = Drawn(*levels().Castle[b], "Castle");
            EXPECT_TRUE(Inside(castle, size))
                << castle.lo.x << "," << castle.lo.y << " - " << castle.hi.x << "," << castle.hi.y;
            EXPECT_LT(castle.hi.y, hud) << "the castle's top reaches under the head-up strip";
            engine::Transform& island = levels().GetIslandBlock(b).transform();
            for (const glm::vec3 p :
                 {glm::vec3(0, 0, 0), glm::vec3(-7.5f, 0, 7.5f), glm::vec3(7.5f, 0, 7.5f)}) {
                ScreenBox at;
                at.Add(OnScreen(island.TransformPoint(p)));
                EXPECT_TRUE(Inside(at, size)) << "island point " << p.x << "," << p.z;
            }

            // At the clash, the soldiers stand farthest, by the castle.
            Seconds(8.0);
            float shortest = 1e30f;
            engine::GameObject& view = *levels().FightLoseIsland[b];
            for (size_t k = 0; k < view.transform().childCount(); ++k) {
                engine::GameObject& soldier = view.transform().GetChild(k).gameObject();
                if (soldier.name().rfind("Soldier", 0) != 0)
                    continue;
                const ScreenBox drawn = Drawn(soldier);
                EXPECT_TRUE(Inside(drawn, size)) << soldier.name();
                EXPECT_LT(drawn.hi.y, hud) << soldier.name();
                shortest = std::min(shortest, drawn.Height());
            }
            EXPECT_GE(shortest, kMinSoldierPx);
            if (size.width == 360 && b == 1)
                RecordProperty("shortest_soldier_px_360x640", std::to_string(shortest));

            // Once the banner shows, the fight and the castle stand above it.
            Seconds(3.0);
            ASSERT_TRUE(levels().defeatBanner->activeInHierarchy());
            const auto* banner = levels().defeatBanner->GetComponent<engine::RectTransform>();
            const float bannerTop = banner->ScreenRect().y + banner->ScreenRect().height;
            EXPECT_GT(castle.lo.y, bannerTop);
            for (size_t k = 0; k < view.transform().childCount(); ++k)
                EXPECT_GT(Drawn(view.transform().GetChild(k).gameObject()).lo.y, bannerTop)
                    << view.transform().GetChild(k).gameObject().name();

            // After the battle, the island view where the player left it.
            Seconds(11.0);
            ASSERT_FALSE(levels().IsBattle());
            EXPECT_EQ(LiveShot(), islandView);
            EXPECT_EQ(rig.transform().position(), rigAt);
            EXPECT_LT(glm::distance(camera().transform().position(), rigAt), 1e-3f);
        }
}

}  // namespace
