// Local and world values with parenting, reparenting, point round trips and look-ups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "TestRuntime.h"
#include "engine/core/Errors.h"
#include "engine/core/World.h"

namespace {

using engine::GameObject;
using engine::Transform;

// Shared by both comparisons below: scaled by vector size in Near, used as it stands in Same.
constexpr float kEps = 1e-5f;

// Equal within float error, relative to the vector's largest component.
::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected) {
    glm::vec3 mag = glm::abs(expected);
    // The 1 keeps the tolerance from shrinking to nothing near the origin. For an expected (100,
    // -200, 0.25) it is 1e-5 * 200 = 0.002 for each component.
    float tolerance = kEps * std::max({1.0f, mag.x, mag.y, mag.z});
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// The same rotation (q and -q are one rotation).
::testing::AssertionResult Same(const glm::quat& actual, const glm::quat& expected) {
    // The dot product of two unit quaternions is 1 or -1 when they are the same rotation, so its
    // absolute value is compared with 1. A result that has lost its unit length fails as well.
    if (std::abs(std::abs(glm::dot(actual, expected)) - 1.0f) <= kEps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

// The axis must have unit length, since angleAxis does not normalize it; a caller with a diagonal
// axis normalizes it first.
glm::quat About(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

class Transforms : public ::testing::Test {
  protected:
    // The runtime is a member, so each test gets a new world, and it exists before SetUp creates
    // objects in it.
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::World& world() { return rt.world(); }

    // parent at (1,2,3), a quarter turn about y, scale 2; child at local (1,0,0), a quarter
    // turn about x, scale (1,3,1).
    void SetUp() override {
        parent = &world().CreateObject("parent").transform();
        parent->SetLocalPosition({1, 2, 3});
        parent->SetLocalRotation(About(90, {0, 1, 0}));
        parent->SetLocalScale({2, 2, 2});
        child = &world().CreateObject("child", parent).transform();
        child->SetLocalPosition({1, 0, 0});
        child->SetLocalRotation(About(90, {1, 0, 0}));
        child->SetLocalScale({1, 3, 1});
    }

    // Set by SetUp to transforms that belong to the world's objects; the fixture does not own
    // them.
    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_F(Transforms, WorldValuesComposeThroughTheParent) {
    // Local +x, scaled by 2 and turned about y, points to world -z.
    EXPECT_TRUE(Near(child->position(), {1, 2, 1}));
    // The parent's rotation stands on the left because it is applied last: the child turns about x
    // first, then the parent turns the result about y.
    EXPECT_TRUE(Same(child->rotation(), About(90, {0, 1, 0}) * About(90, {1, 0, 0})));
    // Scales multiply by component: 2 * 1, 2 * 3 and 2 * 1.
    EXPECT_TRUE(Near(child->lossyScale(), {2, 6, 2}));
    // A direction takes the rotation but neither scale nor position, so it equals the rotated
    // vector even under a scaled parent.
    EXPECT_TRUE(Near(child->TransformDirection({0, 0, 1}), child->rotation() * glm::vec3(0, 0, 1)));
    // Forward is local +z, which a quarter turn about y carries to world +x.
    EXPECT_TRUE(Near(parent->forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->localPosition(), {1, 0, 0}));
}

TEST_F(Transforms, SettingWorldValuesSolvesForLocalOnes) {
    child->SetPosition({5, -1, 2});
    EXPECT_TRUE(Near(child->position(), {5, -1, 2}));
    // Undoing the parent step by step: (5, -1, 2) - (1, 2, 3) = (4, -3, -1), turned back about y
    // gives (1, -3, 4), and halving gives local (0.5, -1.5, 2).
    EXPECT_TRUE(Near(child->localPosition(), parent->InverseTransformPoint({5, -1, 2})));
    glm::quat target = About(30, glm::normalize(glm::vec3(1, 1, 0)));
    // The target is a world rotation, so the parent's quarter turn has to be taken out before it
    // is stored as a local one.
    child->SetRotation(target);
    EXPECT_TRUE(Same(child->rotation(), target));
    EXPECT_TRUE(Near(child->position(), {5, -1, 2}));  // rotation leaves the position
}

TEST_F(Transforms, PointsRoundTripThroughWorldSpace) {
    // Covers the origin, an axis, a mixed point and large values, the last of which needs the
    // relative tolerance in Near.
    const glm::vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {-3.5f, 2, 7}, {100, -200, 0.25f}};
    for (const glm::vec3& p : points) {
        glm::vec3 world = child->TransformPoint(p);
        EXPECT_TRUE(Near(child->InverseTransformPoint(world), p));
        // The same values serve as directions here, and their length must survive although they
        // are not unit vectors.
        EXPECT_TRUE(Near(child->InverseTransformDirection(child->TransformDirection(p)), p));
    }
    EXPECT_TRUE(Near(child->TransformPoint({0, 0, 0}), child->position()));
    // Local +y of the child: scaled by 3 then 2, turned about x (to +z) then about y (to +x).
    EXPECT_TRUE(Near(child->TransformPoint({0, 1, 0}), child->position() + glm::vec3(6, 0, 0)));
}

TEST_F(Transforms, SetParentKeepsWorldValuesWhenAsked) {
    Transform& other = world().CreateObject("other").transform();
    other.SetLocalPosition({-4, 0, 1});
    other.SetLocalRotation(About(-45, {0, 0, 1}));
    // A uniform scale lets the child's world scale be kept exactly: its local scale becomes (2, 6,
    // 2) / 0.5 = (4, 12, 4). An uneven scale on a turned parent could shear the child, which a
    // local scale can't undo.
    other.SetLocalScale({0.5f, 0.5f, 0.5f});
    // Position and rotation are copied before the move, because the same child is read again after
    // it.
    const glm::vec3 pos = child->position();
    const glm::quat rot = child->rotation();

    child->SetParent(&other);  // worldPositionStays defaults to true
    EXPECT_EQ(child->parent(), &other);
    EXPECT_TRUE(Near(child->position(), pos));
    EXPECT_TRUE(Same(child->rotation(), rot));
    EXPECT_TRUE(Near(child->lossyScale(), {2, 6, 2}));
    // Both ends of the link must change: the old parent loses the child and the new one lists it.
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(&other.GetChild(0), child);

    child->SetParent(nullptr, true);
    EXPECT_EQ(child->parent(), nullptr);
    // With no parent, local and world values are the same, so the old world values must now be
    // stored as local ones.
    EXPECT_TRUE(Near(child->localPosition(), pos));
    EXPECT_TRUE(Near(child->localScale(), {2, 6, 2}));
    EXPECT_EQ(&child->root(), child);
}

TEST_F(Transforms, SetParentKeepsLocalValuesOtherwise) {
    Transform& other = world().CreateObject("other").transform();
    other.SetLocalPosition({10, 0, 0});
    child->SetParent(&other, false);
    EXPECT_TRUE(Near(child->localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->localScale(), {1, 3, 1}));
    EXPECT_TRUE(Same(child->localRotation(), About(90, {1, 0, 0})));
    // The new parent has no turn or scale, so the kept local x of 1 is simply added to its 10.
    EXPECT_TRUE(Near(child->position(), {11, 0, 0}));
}

TEST_F(Transforms, AParentCannotMoveUnderItsOwnChild) {
    // Either move would close a loop in the hierarchy, which walks up to the root or down through
    // children could not leave.
    EXPECT_THROW(parent->SetParent(child), engine::EngineError);
    EXPECT_THROW(parent->SetParent(parent), engine::EngineError);
    // The refused calls must leave the hierarchy as it was, not half changed.
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_TRUE(child->IsChildOf(*parent));
    EXPECT_FALSE(parent->IsChildOf(*child));
    // The parent has one child, so index 1 is just past the end.
    EXPECT_THROW(parent->GetChild(1), engine::EngineError);
}

TEST_F(Transforms, FindWalksNamesAndPaths) {
    Transform& a = world().CreateObject("a").transform();
    Transform& b = world().CreateObject("b", &a).transform();
    Transform& c = world().CreateObject("c", &b).transform();
    // The first twin has no children, so the search below must not give up after the first name
    // that matches.
    world().CreateObject("twin", &a);
    Transform& twin = world().CreateObject("twin", &a).transform();
    Transform& leaf = world().CreateObject("leaf", &twin).transform();

    EXPECT_EQ(a.Find("b"), &b);
    EXPECT_EQ(a.Find("b/c"), &c);
    EXPECT_EQ(a.Find("c"), nullptr);  // direct children only
    EXPECT_EQ(a.Find("b/x"), nullptr);
    EXPECT_EQ(a.Find("B"), nullptr);        // names match exactly
    EXPECT_EQ(a.Find("twin/leaf"), &leaf);  // the path goes on through the second twin

    EXPECT_EQ(world().Find("c"), &c.gameObject());
    // Switching off b also hides c beneath it: the plain world search skips c although c itself
    // was not switched off. Passing true includes such objects.
    b.gameObject().SetActive(false);
    EXPECT_EQ(world().Find("c"), nullptr);
    EXPECT_EQ(world().Find("c", true), &c.gameObject());
    EXPECT_EQ(world().Find("nothing", true), nullptr);
}

// Later siblings draw over earlier ones: moving one last keeps the others' order and its values.
TEST_F(Transforms, SetAsLastSiblingMovesOnlyThatChildToTheEnd) {
    Transform& a = world().CreateObject("a", parent).transform();
    Transform& b = world().CreateObject("b", parent).transform();
    // Gives the moved child a child of its own, to show that its subtree goes with it.
    Transform& grandchild = world().CreateObject("grandchild", child).transform();
    const glm::vec3 at = child->position();
    // The child was made in SetUp, before a and b, so the order starts as child, a, b and must end
    // as a, b, child.
    child->SetAsLastSibling();
    ASSERT_EQ(parent->childCount(), 3u);
    EXPECT_EQ(&parent->GetChild(0), &a);
    EXPECT_EQ(&parent->GetChild(1), &b);
    EXPECT_EQ(&parent->GetChild(2), child);
    EXPECT_EQ(&child->GetChild(0), &grandchild);
    EXPECT_TRUE(Near(child->position(), at));
    child->SetAsLastSibling();  // already last
    EXPECT_EQ(&parent->GetChild(2), child);
    parent->SetAsLastSibling();  // a root stays
    EXPECT_EQ(parent->parent(), nullptr);
}

}  // namespace
