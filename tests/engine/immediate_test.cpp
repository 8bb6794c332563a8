// The immediate-mode pass: who draws, in which order, and where the commands land.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"
#include "engine/immediate/ImmediateGui.h"

namespace {

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes its name as a label at (0, 0), then runs its extra drawing.
class Drawer : public Component, public IImmediateGui {
  public:
    explicit Drawer(std::string name, std::function<void(ImmediateGui&)> extra = {})
        : name_(std::move(name)), extra_(std::move(extra)) {}
    void OnImmediateGui(ImmediateGui& gui) override {
        gui.Label({0, 0, 10, 10}, name_);
        if (extra_)
            extra_(gui);
    }

  private:
    std::string name_;
    std::function<void(ImmediateGui&)> extra_;
};

// Reduces each command to one string, with the texture name used when the text is empty, so labels
// and textures can be compared in a single ordered list.
std::vector<std::string> Texts(const ImmediateGui& gui) {
    std::vector<std::string> out;
    for (const GuiCommand& c : gui.commands())
        out.push_back(c.text.empty() ? c.texture : c.text);
    return out;
}

struct ImmediateTest : ::testing::Test {
    // The host is built on the runtime and `world` refers into it, so `rt` has to be declared
    // first.
    Runtime rt{engine::testing::QuietOptions()};
    HeadlessHost host{rt, 4};
    World& world = rt.world();
};

// World order is depth first: "a", then its child, then the next root. Drawers on one object keep
// the order in which they were added, so b1 comes before b2 with the disabled one between them
// left out.
TEST_F(ImmediateTest, PassCollectsActiveEnabledDrawersInWorldOrder) {
    GameObject& a = world.CreateObject("a");
    a.AddComponent<Drawer>("a");
    GameObject& child = world.CreateObject("child", &a.transform());
    child.AddComponent<Drawer>("child");
    world.CreateObject("inactiveChild", &child.transform()).AddComponent<Drawer>("hidden");
    child.transform().Find("inactiveChild")->gameObject().SetActive(false);
    GameObject& off = world.CreateObject("off");
    off.AddComponent<Drawer>("off");
    off.SetActive(false);
    GameObject& b = world.CreateObject("b");
    b.AddComponent<Drawer>("b1");
    b.AddComponent<Drawer>("disabled").SetEnabled(false);
    b.AddComponent<Drawer>("b2");

    ImmediateGui& gui = rt.GetService<ImmediateGui>();
    gui.RunPass();
    EXPECT_THAT(Texts(gui), ElementsAre("a", "child", "b1", "b2"));
}

TEST_F(ImmediateTest, GroupsOffsetAndClipTheirContent) {
    GuiStyle style{20, kGuiBlack, TextAlignment::MiddleCenter};
    world.CreateObject("bar").AddComponent<Drawer>("outside", [&](ImmediateGui& gui) {
        // A group's rectangle is relative to the group around it. The inner group starts at (0, 0)
        // inside one at (100, 200), so its clip is (100, 200, 45, 10). Drawing is moved but not
        // resized: the fill keeps its width of 90 and the clip cuts it to 45.
        gui.BeginGroup({100, 200, 90, 10});
        gui.DrawTexture({0, 0, 90, 10}, "background");
        gui.BeginGroup({0, 0, 45, 10});
        gui.DrawTexture({0, 0, 90, 10}, "fill", {1, 0, 0, 1});
        gui.EndGroup();
        gui.EndGroup();
        // Both groups are closed here, so this label has neither offset nor clip.
        gui.Label({145, 195, 90, 75}, "8", style);
        gui.BeginGroup({5, 5, 1, 1});  // left open: closed after this drawer
    });
    world.CreateObject("next").AddComponent<Drawer>("next");

    ImmediateGui& gui = rt.GetService<ImmediateGui>();
    gui.RunPass();
    const auto& c = gui.commands();
    ASSERT_THAT(Texts(gui), ElementsAre("outside", "background", "fill", "8", "next"));
    EXPECT_FALSE(c[0].clipped);
    EXPECT_EQ(c[1].rect, (GuiRect{100, 200, 90, 10}));
    EXPECT_EQ(c[1].clip, (GuiRect{100, 200, 90, 10}));
    EXPECT_EQ(c[2].rect, (GuiRect{100, 200, 90, 10}));
    EXPECT_EQ(c[2].clip, (GuiRect{100, 200, 45, 10}));  // the fill shows its left half
    EXPECT_EQ(c[2].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(c[3].kind, GuiCommandKind::Label);
    EXPECT_FALSE(c[3].clipped);
    EXPECT_EQ(c[3].style.fontSize, 20);
    // The label was given no colour of its own; the command takes it from the style.
    EXPECT_EQ(c[3].color, kGuiBlack);
    // Without the automatic close, the group left open at (5, 5) would shift and clip this label
    // of the next drawer.
    EXPECT_EQ(c[4].rect, (GuiRect{0, 0, 10, 10}));
    EXPECT_FALSE(c[4].clipped);
}

TEST_F(ImmediateTest, FramesRunThePassOnceTheServiceExists) {
    int draws = 0;
    world.CreateObject("counter").AddComponent<Drawer>("n", [&](ImmediateGui&) { ++draws; });
    host.RunFrames(2);
    // Frames alone do not create the service, and FindService returns null instead of creating it.
    // GetService does create it, and from then on each frame runs one pass.
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(rt.FindService<ImmediateGui>(), nullptr);

    ImmediateGui& gui = rt.GetService<ImmediateGui>();
    host.RunFrames(3);
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(gui.passCount(), 3);
    EXPECT_EQ(gui.commands().size(), 1u);  // each pass starts empty
}

TEST_F(ImmediateTest, ThrowingDrawerIsLoggedAndThePassGoesOn) {
    // The capture has to exist before the pass that logs the error.
    LogCapture log;
    world.CreateObject("bad").AddComponent<Drawer>(
        "bad", [](ImmediateGui&) { throw std::runtime_error("no texture"); });
    world.CreateObject("good").AddComponent<Drawer>("good");
    ImmediateGui& gui = rt.GetService<ImmediateGui>();
    gui.RunPass();
    // The "bad" label was issued before its drawer threw, and commands already collected are kept,
    // so it is still in the list ahead of "good".
    EXPECT_THAT(Texts(gui), ElementsAre("bad", "good"));
    EXPECT_TRUE(log.Contains("no texture", LogLevel::Error));
}

}  // namespace
