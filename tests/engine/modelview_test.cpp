// The 3D model view: the model on the view's own stage, pictures due every frame or on changes,
// the spin's angle kept in [0, 360), and the framing that fits the model into the rectangle.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "TestRuntime.h"
#include "engine/host/HeadlessHost.h"
#include "engine/modelview/UIModelView.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UI.h"

namespace {

using engine::GameObject;
using engine::UIModelView;

// A mesh whose bounds run from `lo` to `hi`.
engine::MeshRef Box(glm::vec3 lo, glm::vec3 hi) {
    // Two opposite corners are all the vertices the mesh gets, enough to give it bounds of a known
    // size but nothing to draw as a solid.
    auto mesh = std::make_shared<engine::Mesh>("box");
    mesh->vertices = {{lo}, {hi}};
    return mesh;
}

// Members are built from top to bottom and each one relies on those above it, so their order must
// stay: the runtime first, then the host that steps it, then the canvas that parents the views.
// The host's rate of 60 is what the spin test counts on when it turns seconds into frames.
class ModelView : public ::testing::Test {
  protected:
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt, 60};
    engine::Canvas& canvas = engine::ui::MakeCanvas("canvas");
    UIModelView& view = Make("preview");

    // Views pile up under the one canvas. A test that calls this several times keeps the earlier
    // views alive and running beside the new one until it ends.
    UIModelView& Make(const std::string& name) {
        return engine::ui::MakeElement(name, *canvas.rectTransform())
            .gameObject()
            .AddComponent<UIModelView>();
    }
    // A template of a root holding a 2 x 2 x 2 mesh centred 1 above it.
    engine::TemplateRef Tree(const std::string& name) {
        // The mesh sits on a child, not on the root, so its bounds run from 0 to 2 in y. The
        // framing therefore has to follow child offsets and cannot just aim at the model's root.
        return engine::MakeTemplate(name, [](GameObject& root) {
            GameObject& trunk = root.world().CreateObject("trunk", &root.transform());
            trunk.transform().SetLocalPosition({0, 1, 0});
            trunk.AddComponent<engine::MeshRenderer>().mesh = Box({-1, -1, -1}, {1, 1, 1});
        });
    }
};

TEST_F(ModelView, TheModelLivesOnTheViewsOwnStageFarFromTheWorld) {
    view.SetModel(Tree("oak"));
    GameObject* stage = view.stage();
    ASSERT_NE(stage, nullptr);
    // With no parent the stage is a root of the world, not a part of the canvas tree, so the
    // canvas layout cannot move it.
    EXPECT_EQ(stage->transform().parent(), nullptr);
    EXPECT_EQ(stage->transform().position(), UIModelView::kStageOrigin);
    ASSERT_NE(view.model(), nullptr);
    EXPECT_EQ(view.model()->gameObject().name(), "oak");
    EXPECT_EQ(view.model()->parent(), &stage->transform());

    // Another view gets a stage of its own beside the first.
    UIModelView& other = Make("other");
    other.SetModel(Tree("birch"));
    EXPECT_EQ(other.stage()->transform().position(),
              UIModelView::kStageOrigin + glm::vec3(UIModelView::kStageSpacing, 0, 0));

    // A new model replaces the old one, which goes; a live object moves in; nullptr clears.
    engine::Ref<GameObject> oak(&view.model()->gameObject());
    view.SetModel(Tree("maple"));
    // Replaced models are destroyed at the end of a frame, so the weak reference to the old one is
    // read only after a frame has run.
    host.Frame();
    EXPECT_FALSE(oak.alive());
    EXPECT_EQ(view.model()->gameObject().name(), "maple");
    GameObject& loose = rt.world().CreateObject("loose");
    // An offset of its own shows that moving in resets the position: the object must end exactly
    // on the stage's origin, not 5 away from it on each axis.
    loose.transform().SetLocalPosition({5, 5, 5});
    view.SetModel(&loose.transform());
    EXPECT_EQ(view.model(), &loose.transform());
    EXPECT_EQ(loose.transform().position(), UIModelView::kStageOrigin);
    view.SetModel(nullptr);
    host.Frame();
    EXPECT_EQ(view.model(), nullptr);
    // The view owns a live object once it has been handed over: clearing the model destroys that
    // object instead of giving it back to the world.
    EXPECT_EQ(rt.world().Find("loose", true), nullptr);

    // The stage is active while the view is, and goes with it.
    engine::Ref<GameObject> stageRef(stage);
    view.gameObject().SetActive(false);
    // The stage is not a child of the view, so it does not inherit the view's active state. The
    // stage's own flag has to be switched along with it.
    EXPECT_FALSE(stage->activeSelf());
    view.gameObject().SetActive(true);
    EXPECT_TRUE(stage->activeSelf());
    rt.world().Destroy(view.gameObject());
    host.Frame();
    EXPECT_FALSE(stageRef.alive());
}

TEST_F(ModelView, PicturesAreDueEveryFrameOrOnlyWhenTheContentChanges) {
    struct Case {
        const char* what;
        bool everyFrame;
        std::function<void(UIModelView&)> change;  // after the third frame
        long long pictures;                        // over ten frames
    };
    // A change that does nothing keeps the loop free of a check, since calling an empty
    // std::function throws.
    const auto none = [](UIModelView&) {};
    // Each view draws its new model in frame 0, which gives the 1 of the idle case. A single
    // change before frame 3 adds one picture, making 2. Spinning changes the content in each of
    // frames 3 to 9, so 1 + 7 = 8. Hiding adds none.
    const Case cases[] = {
        {"every frame", true, none, 10},
        {"on changes, none", false, none, 1},
        {"on changes, a new model", false, [this](UIModelView& v) { v.SetModel(Tree("oak")); }, 2},
        {"on changes, a new size", false,
         [](UIModelView& v) {
             // A resize counts as a change by itself, with no call to MarkDirty.
             v.rectTransform()->SetSizeDelta({300, 200});
         },
         2},
        {"on changes, a wider view", false, [](UIModelView& v) { v.fieldOfView = 50; }, 2},
        {"on changes, marked", false, [](UIModelView& v) { v.MarkDirty(); }, 2},
        {"on changes, spinning", false, [](UIModelView& v) { v.spinSpeed = 30; }, 8},
        {"on changes, hidden", false, [](UIModelView& v) { v.gameObject().SetActive(false); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIModelView& v = Make(c.what);
        v.renderEveryFrame = c.everyFrame;
        v.SetModel(Tree("birch"));
        long long drawn = 0;  // frames that told the renderer to draw
        for (int frame = 0; frame < 10; ++frame) {
            if (frame == 3)
                c.change(v);
            host.Frame();
            // The flag speaks only of the frame just run, so it is sampled after each one. The sum
            // must then agree with the view's own running count.
            drawn += v.renderedThisFrame() ? 1 : 0;
        }
        EXPECT_EQ(drawn, c.pictures);
        EXPECT_EQ(v.renderCount(), c.pictures);
        // Whatever marked the view has been used up by the end, and hiding it does not leave it
        // marked either.
        EXPECT_FALSE(v.dirty());
    }
}

TEST_F(ModelView, TheSpinTurnsTheModelWithItsAngleKeptInAFullTurn) {
    struct Wrap {
        float degrees, wrapped;
    };
    // For example, -30 + 360 = 330 and 725 - 720 = 5. The last entry guards the open end of the
    // range: -1e-6 + 360 rounds to exactly 360 in float, which must come out as 0.
    for (const Wrap& w : {Wrap{-30, 330}, Wrap{725, 5}, Wrap{360, 0}, Wrap{-360, 0}, Wrap{0, 0},
                          Wrap{359.5f, 359.5f}, Wrap{-1e-6f, 0}}) {
        SCOPED_TRACE(w.degrees);
        EXPECT_FLOAT_EQ(engine::ui::WrapDegrees(w.degrees), w.wrapped);
    }
    EXPECT_EQ(engine::ui::WrapDegrees(glm::vec3(-90, 450, 720)), glm::vec3(270, 90, 0));

    struct Spin {
        float speed, seconds, base, angle;
    };
    // 90 degrees a second for 5 seconds is 450, which wraps to 90. The third case makes one full
    // turn on top of a base of 30, so a sum that rounding leaves just under 360 still reads close
    // to 30.
    for (const Spin& s : {Spin{90, 5, 0, 90}, Spin{-90, 1, 0, 270}, Spin{120, 3, 30, 30}}) {
        SCOPED_TRACE(s.speed);
        UIModelView& v = Make("spinner");
        v.SetModel(Tree("palm"));
        v.modelRotation = {0, s.base, 0};
        v.spinSpeed = s.speed;
        // Both start at the far end of the range, so the first sampled angle replaces them.
        float lowest = 360, highest = 0;
        for (int i = 0; i < static_cast<int>(s.seconds * 60); ++i) {
            host.Frame();
            lowest = std::min(lowest, v.spinAngle());
            highest = std::max(highest, v.spinAngle());
        }
        EXPECT_GE(lowest, 0.0f);
        EXPECT_LT(highest, 360.0f);
        // This angle includes the base rotation, while spinAngle is the turning alone.
        const glm::vec3 euler = v.modelEulerAngles();
        EXPECT_NEAR(euler.y, s.angle, 1e-2);
        const glm::quat expected(glm::radians(glm::vec3(0, s.angle, 0)));
        // A quaternion and its negative are the same rotation, so only the size of the dot product
        // counts; 1 means equal.
        EXPECT_NEAR(std::abs(glm::dot(v.model()->localRotation(), expected)), 1.0f, 1e-5);
    }
}

TEST_F(ModelView, TheFramingFitsTheModelsSphereIntoTheNarrowerFieldOfView) {
    // Half the diagonal of a cube with side 2: the root of 1 + 1 + 1.
    const float radius = std::sqrt(3.0f);  // around the 2 x 2 x 2 mesh, no padding
    struct Case {
        glm::vec2 size;
        float distance;
    };
    const float tan30 = std::tan(glm::radians(30.0f));
    // The distance is the radius over the sine of half the narrower field of view. At 60 degrees
    // that is radius / sin 30, or twice the radius, and a wider rectangle leaves it so. At 100 x
    // 200 the width decides: atan(0.577 * 0.5) is about 16.1 degrees, giving about 6.24.
    const Case cases[] = {
        {{200, 200}, 2 * radius},
        {{400, 200}, 2 * radius},
        {{100, 200}, radius / std::sin(std::atan(tan30 * 0.5f))},
    };
    view.SetModel(Tree("pine"));
    view.padding = 1;
    view.fieldOfView = 60;
    // Without elevation the eye is level with the target, so the expected offset below lies on the
    // z axis alone.
    view.elevation = 0;
    const glm::vec3 centre = UIModelView::kStageOrigin + glm::vec3(0, 1, 0);
    for (const Case& c : cases) {
        view.rectTransform()->SetSizeDelta(c.size);
        // No frame runs between the resize and this call, so the framing has to be worked out from
        // the current rectangle and not from the last picture.
        const UIModelView::Framing f = view.framing();
        EXPECT_NEAR(f.radius, radius, 1e-4);
        EXPECT_NEAR(f.distance, c.distance, 1e-3);
        EXPECT_LT(glm::length(f.target - centre), 1e-4);
        EXPECT_LT(glm::length(f.eye - (centre - glm::vec3(0, 0, c.distance))), 1e-3);
        EXPECT_FLOAT_EQ(f.aspect, c.size.x / c.size.y);
    }
    // A scaled model frames a larger sphere.
    view.model()->SetLocalScale(glm::vec3(2));
    EXPECT_NEAR(view.framing().radius, 2 * radius, 1e-4);
}

}  // namespace
