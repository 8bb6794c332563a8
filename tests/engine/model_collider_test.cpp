// Rays against the drawn model: a model collider keeps its box for bounds and overlaps, but a
// ray takes it only where a triangle of its meshes is, where the mesh's transform puts it now.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TestRuntime.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VisiblePoint.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/physics/ModelCollider.h"
#include "engine/physics/Physics.h"

namespace {

using engine::GameObject;
using engine::ModelCollider;
using engine::Ray;
using engine::RaycastHit;

// A box mesh from `lo` to `hi`: twelve triangles, wound any way (both faces count).
engine::MeshRef BoxMesh(glm::vec3 lo, glm::vec3 hi) {
    auto mesh = std::make_shared<engine::Mesh>("box");
    for (int i = 0; i < 8; ++i) {
        engine::Vertex v;
        v.position = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        mesh->vertices.push_back(v);
    }
    mesh->indices = {0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5};
    return mesh;
}

class ModelColliderTest : public ::testing::Test {
  protected:
    engine::Runtime rt{engine::testing::QuietOptions()};

    // A "tree" at `at`: a 3-unit box around a trunk 0.4 wide and 2 tall, on a child "Model".
    ModelCollider& Tree(const std::string& name, glm::vec3 at) {
        GameObject& root = rt.world().CreateObject(name);
        root.transform().SetLocalPosition(at);
        GameObject& model = rt.world().CreateObject("Model", &root.transform());
        model.AddComponent<engine::MeshRenderer>().mesh =
            BoxMesh({-0.2f, 0.0f, -0.2f}, {0.2f, 2.0f, 0.2f});
        auto& c = root.AddComponent<ModelCollider>();
        c.center = {0.0f, 1.5f, 0.0f};
        c.size = glm::vec3(3.0f);
        c.GatherModel();
        return c;
    }
};

struct Case {
    const char* what;
    float x;          // the ray runs along -z at height 1 from z = 10, this far across
    float stretchX;   // the model's scale across (a pose)
    bool modelShown;  // the model child active
    float distance;   // -1: a miss
};

TEST_F(ModelColliderTest, RaysTakeTheDrawnTrianglesNotTheBox) {
    const Case cases[] = {
        {"through the trunk", 0.0f, 1.0f, true, 9.8f},
        {"past the trunk, inside the box", 1.0f, 1.0f, true, -1.0f},
        {"the pose widens the trunk to meet it", 0.5f, 3.0f, true, 9.8f},
        {"a hidden model takes nothing", 0.0f, 1.0f, false, -1.0f},
    };
    ModelCollider& tree = Tree("tree", {0, 0, 0});
    GameObject& model = *tree.gameObject().FindInHierarchy("Model");
    for (const Case& c : cases) {
        model.transform().SetLocalScale({c.stretchX, 1.0f, 1.0f});
        model.SetActive(c.modelShown);
        RaycastHit hit;
        const Ray ray{{c.x, 1.0f, 10.0f}, {0.0f, 0.0f, -1.0f}};
        const bool got = tree.Raycast(ray, hit, 100.0f);
        EXPECT_EQ(got, c.distance >= 0.0f) << c.what;
        if (got && c.distance >= 0.0f) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
            EXPECT_NEAR(hit.normal.z, 1.0f, 1e-4f) << c.what;  // faces the ray
            EXPECT_EQ(hit.collider, &tree) << c.what;
        }
        // The box is what it was: bounds and overlaps see the whole model.
        EXPECT_EQ(tree.bounds().size, glm::vec3(3.0f)) << c.what;
        RaycastHit boxHit;
        EXPECT_TRUE(tree.BoxCollider::Raycast(ray, boxHit, 100.0f)) << c.what;
    }
    RaycastHit hit;
    EXPECT_FALSE(tree.Raycast({{0, 1, 10}, {0, 0, -1}}, hit, 9.0f)) << "beyond the distance";
}

TEST_F(ModelColliderTest, ARayPastTheFrontTreesTrunkTakesTheTreeBehind) {
    Tree("front", {0, 0, 3});
    ModelCollider& back = Tree("back", {0, 0, 0});
    // Through the front tree's box beside its trunk, on to the back tree's trunk.
    const glm::vec3 from(0.9f, 1.0f, 10.0f), to(0.0f, 1.0f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({from, glm::normalize(to - from)}, hit));
    EXPECT_EQ(hit.collider, &back);
}

// Where a tree shows on the screen: the point asked for when a tap there takes the tree, else
// the nearest point that does, with a margin; none when its model is hidden. What the game's
// hints and the drivers' taps aim at.
TEST_F(ModelColliderTest, VisibleScreenPointIsWhereTheTreeIsDrawn) {
    engine::Screen::SetSize(800, 600);
    GameObject& eye = rt.world().CreateObject("camera");
    eye.transform().SetPosition({0.0f, 1.0f, -10.0f});  // looking along +z at the tree
    const auto& camera = eye.AddComponent<engine::Camera>();
    ModelCollider& tree = Tree("tree", {0, 0, 0});
    const auto at = [&](glm::vec3 world) { return glm::vec2(camera.WorldToScreenPoint(world)); };
    const auto takes = [&](glm::vec2 p) {
        RaycastHit hit;
        return engine::Physics::Raycast(camera.ScreenPointToRay({p, 0.0f}), hit) &&
               hit.collider == &tree;
    };
    const glm::vec2 trunk = at({0.0f, 1.0f, 0.0f}), beside = at({1.2f, 1.0f, 0.0f});
    ASSERT_TRUE(takes(trunk));
    ASSERT_FALSE(takes(beside));  // inside the box, off the model

    EXPECT_EQ(engine::VisibleScreenPoint(camera, tree, ~0, trunk), trunk);
    const auto found = engine::VisibleScreenPoint(camera, tree, ~0, beside);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(takes(*found) && takes(*found + glm::vec2(2.0f, 0.0f)) &&
                takes(*found - glm::vec2(2.0f, 0.0f)))
        << found->x << ", " << found->y << " is not well on the trunk";
    EXPECT_LT(std::abs(found->x - trunk.x), std::abs(beside.x - trunk.x));

    tree.gameObject().FindInHierarchy("Model")->SetActive(false);
    EXPECT_FALSE(engine::VisibleScreenPoint(camera, tree, ~0, trunk).has_value());
}

}  // namespace
