// Rays against box colliders, layer masks, bounds, box overlaps and trigger notices.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/core/World.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = 1e-4f) {
    // Each axis is compared by itself, so the tolerance is per component and not a distance. A NaN
    // component fails, since no comparison with it holds.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Brings the direction to unit length, so hit distances come out in world units: (4, 0, 3) becomes
// (0.8, 0, 0.6). A zero direction has no unit form and must not be passed.
Ray RayFrom(const glm::vec3& origin, const glm::vec3& direction) {
    return {origin, glm::normalize(direction)};
}

class PhysicsTest : public ::testing::Test {
  protected:
    Lines journal;  // trigger notices; outlives the runtime, whose teardown ends pairs
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::World& world() { return rt.world(); }

    // The position is local, so with a parent it is taken in the parent's space.
    BoxCollider& Box(const std::string& name, const glm::vec3& position,
                     const glm::vec3& size = glm::vec3(1.0f), engine::Transform* parent = nullptr) {
        GameObject& o = world().CreateObject(name, parent);
        o.transform().SetLocalPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
};

// Box setups for the ray table; every box is 2 units on a side unless told.
enum class Setup { kPlain, kTurned, kStretchedZ, kNarrowX, kFlat, kSheared };

struct RayCase {
    const char* what;
    Setup setup;
    glm::vec3 origin;
    glm::vec3 direction;
    float distance;  // kMiss: no hit
    glm::vec3 normal{0.0f};
};
constexpr float kMiss = -1.0f;

TEST_F(PhysicsTest, RaysAgainstOneBoxAtTheOrigin) {
    const float r2 = std::sqrt(2.0f);
    // In x-z the turned box is the square |x| + |z| <= sqrt(2). At x = 0.5 the ray meets it at z =
    // -(sqrt(2) - 0.5), so from z = -5 it travels 5.5 - sqrt(2), about 4.09, and strikes the face
    // that looks towards +x and -z.
    const glm::vec3 turnedNormal{r2 / 2, 0, -r2 / 2};
    // The sheared outline is |x| / 2 + |z| = sqrt(2), and the face the ray strikes has its normal
    // along (1, 0, -2). At x = 1 that face lies at z = -(sqrt(2) - 0.5), giving 10.5 - sqrt(2)
    // from z = -10.
    const glm::vec3 shearedNormal = glm::normalize(glm::vec3(1, 0, -2));
    // The slanting ray shows how the face is chosen: it passes z = -1 after 2 / 0.6 = 3.33 units
    // but x = -1 only after 3 / 0.8 = 3.75. The later crossing is where it enters the box, so the
    // x face gives the distance and the normal. A ray that starts inside counts as a miss.
    const RayCase cases[] = {
        {"straight on", Setup::kPlain, {0, 0, -5}, {0, 0, 1}, 4, {0, 0, -1}},
        {"from above", Setup::kPlain, {0.5f, 9, 0.5f}, {0, -1, 0}, 8, {0, 1, 0}},
        {"beside it", Setup::kPlain, {1.5f, 0, -5}, {0, 0, 1}, kMiss},
        {"parallel to faces, inside", Setup::kPlain, {0.9f, 0.9f, -5}, {0, 0, 1}, 4, {0, 0, -1}},
        {"parallel to a face, outside", Setup::kPlain, {-5, 1.01f, 0}, {1, 0, 0}, kMiss},
        {"pointing away", Setup::kPlain, {0, 0, -5}, {0, 0, -1}, kMiss},
        {"starting inside", Setup::kPlain, {0.2f, 0.1f, 0}, {0, 0, 1}, kMiss},
        {"slanting in", Setup::kPlain, {-4, 0, -3}, {4, 0, 3}, 3.75f, {-1, 0, 0}},
        // An eighth of a turn about y puts the corners on the axes, at sqrt(2).
        {"turned", Setup::kTurned, {0.5f, 0, -5}, {0, 0, 1}, 5.5f - r2, turnedNormal},
        {"turned, aside", Setup::kTurned, {0.9f, 0, -5}, {0, 0, 1}, 5.9f - r2, turnedNormal},
        {"turned, past a corner", Setup::kTurned, {1.5f, 0, -5}, {0, 0, 1}, kMiss},
        {"stretched along z", Setup::kStretchedZ, {0, 0, -5}, {0, 0, 1}, 2, {0, 0, -1}},
        {"narrowed in x", Setup::kNarrowX, {0.5f, 0, -5}, {0, 0, 1}, kMiss},
        {"flat, from above", Setup::kFlat, {1, 3, 1}, {0, -1, 0}, 3, {0, 1, 0}},
        {"flat, from below", Setup::kFlat, {1, -3, 1}, {0, 1, 0}, 3, {0, -1, 0}},
        // Turned under a parent stretched along x: a rhombus with corners (+-2.83, 0) and
        // (0, +-1.41) in x-z, whose faces are not square to its stretched axes.
        {"sheared", Setup::kSheared, {1, 0, -10}, {0, 0, 1}, 10.5f - r2, shearedNormal},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new runtime per case keeps one case's box out of the next one's way. Physics::Raycast
        // takes no world, and it has to find this box although the fixture's own runtime is alive
        // too.
        engine::Runtime local{engine::testing::QuietOptions()};
        GameObject& parent = local.world().CreateObject("parent");
        GameObject& o = local.world().CreateObject("box", &parent.transform());
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {2, 2, 2};
        switch (c.setup) {
            case Setup::kPlain:
                break;
            case Setup::kSheared:
                // With the child turned inside this stretched parent, a normal read straight from
                // a box axis would be wrong.
                parent.transform().SetLocalScale({2, 1, 1});
                [[fallthrough]];
            case Setup::kTurned:
                o.transform().SetLocalEulerAngles({0, 45, 0});
                break;
            case Setup::kStretchedZ:
                o.transform().SetLocalScale({1, 1, 3});
                break;
            case Setup::kNarrowX:
                o.transform().SetLocalScale({0.25f, 1, 1});
                break;
            case Setup::kFlat:
                // No height at all: the box must still be hit, with the normal on the side the ray
                // came from.
                box.size = {4, 0, 4};
                break;
        }

        RaycastHit hit;
        Ray ray = RayFrom(c.origin, c.direction);
        ASSERT_EQ(Physics::Raycast(ray, hit), c.distance != kMiss);
        if (c.distance == kMiss)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_TRUE(Near(hit.point, ray.GetPoint(c.distance)));
        EXPECT_TRUE(Near(hit.normal, c.normal));
        EXPECT_EQ(hit.collider, &box);
        // The collider's own test agrees, and a limit short of the hit stops it.
        RaycastHit own;
        EXPECT_TRUE(box.Raycast(ray, own, c.distance + 1e-3f));
        EXPECT_FALSE(box.Raycast(ray, own, c.distance - 1e-3f));
    }
}

// The boxes are made in the order far, near, middle, so neither result can come from creation
// order. The faces that are hit lie half a unit before the centres, at 4.5, 9.5 and 19.5, which is
// why a limit of 12 leaves two.
TEST_F(PhysicsTest, NearestHitWinsAndRaycastAllSortsByDistance) {
    BoxCollider& far = Box("far", {0, 0, 20});
    BoxCollider& near = Box("near", {0, 0, 5});
    BoxCollider& middle = Box("middle", {0, 0, 10});
    Box("aside", {5, 0, 10});
    Ray ray = RayFrom({0, 0, 0}, {0, 0, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    std::vector<Collider*> order;
    for (const RaycastHit& h : Physics::RaycastAll(ray))
        order.push_back(h.collider);
    EXPECT_THAT(order, ElementsAre(&near, &middle, &far));
    EXPECT_EQ(Physics::RaycastAll(ray, 12.0f).size(), 2u);
}

// Layer n is seen when bit n of the mask is set: (1 << 3) | (1 << 6) is 72 and lacks bit 5. Layer
// 2 is outside the default mask but can be asked for by its own bit, and layer 31 sits on the sign
// bit of the int. A trigger is hit only when the last argument allows it.
TEST_F(PhysicsTest, LayerMasksAndTriggersChooseWhatRaysSee) {
    struct Case {
        int layer;
        int mask;
        bool trigger;
        bool hitTriggers;
        bool hits;
    };
    const Case cases[] = {
        {0, engine::LayerMask::kDefaultRaycastLayers, false, true, true},
        {2, engine::LayerMask::kDefaultRaycastLayers, false, true, false},
        {2, 1 << 2, false, true, true},
        {5, (1 << 3) | (1 << 6), false, true, false},
        {31, engine::LayerMask::kAll, false, true, true},
        {0, engine::LayerMask::kDefaultRaycastLayers, true, true, true},
        {0, engine::LayerMask::kDefaultRaycastLayers, true, false, false},
    };
    BoxCollider& box = Box("box", {0, 0, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + ", mask " + std::to_string(c.mask));
        box.gameObject().set_layer(c.layer);
        box.isTrigger = c.trigger;
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(RayFrom({}, {0, 0, 1}), hit, 1e30f, c.mask, c.hitTriggers),
                  c.hits);
    }
}

// Each switch is turned back on and the hit checked again, so a miss is due to that switch alone.
TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreNotHit) {
    GameObject& parent = world().CreateObject("parent");
    BoxCollider& box = Box("box", {0, 0, 5}, glm::vec3(1.0f), &parent.transform());
    Ray ray = RayFrom({}, {0, 0, 1});
    RaycastHit hit;

    parent.SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    parent.SetActive(true);
    EXPECT_TRUE(Physics::Raycast(ray, hit));
    box.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    box.SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(ray, hit));

    world().Destroy(parent);
    // Runs a frame first, so the test does not demand that Destroy take the collider out at once.
    rt.RunFrame(0.02);
    EXPECT_FALSE(Physics::Raycast(ray, hit));
    EXPECT_THAT(Physics::RaycastAll(ray), IsEmpty());
}

TEST_F(PhysicsTest, BoundsEncloseTheTurnedAndScaledBox) {
    // A 3 x 1 x 3 box a quarter of a half turn about y: its footprint's diagonal lies on the
    // axes, so the bounds are 3 * sqrt(2) across, larger than the footprint.
    BoxCollider& box = Box("box", {10, 0, 4}, {3, 1, 3});
    box.center = {0, 0.5f, 0};
    box.transform().SetLocalEulerAngles({0, 45, 0});
    engine::Bounds b = box.bounds();
    const float d = 3 * std::sqrt(2.0f);
    EXPECT_TRUE(Near(b.center, {10, 0.5f, 4}));
    EXPECT_TRUE(Near(b.size, {d, 1, d}));

    // Under a parent scaled by 2, with the centre offset along the turned x axis.
    GameObject& parent = world().CreateObject("parent");
    parent.transform().SetLocalScale({2, 2, 2});
    // With false the local position (10, 0, 4) is kept, and the parent's scale makes it (20, 0,
    // 8). The offset (1, 0, 0) turned by 45 degrees is (0.71, 0, -0.71), doubled to (sqrt(2), 0,
    // -sqrt(2)), and the size doubles on each axis.
    box.transform().SetParent(&parent.transform(), false);
    box.center = {1, 0, 0};
    b = box.bounds();
    EXPECT_TRUE(Near(b.center, glm::vec3(20 + std::sqrt(2.0f), 0, 8 - std::sqrt(2.0f))));
    EXPECT_TRUE(Near(b.size, {2 * d, 2, 2 * d}));
}

TEST(OrientedBoxes, OverlapIsExactAndTouchingIsNotOverlap) {
    auto cube = [](const glm::vec3& at, const glm::vec3& eulerDegrees = glm::vec3(0.0f)) {
        glm::quat q(glm::radians(eulerDegrees));
        engine::OrientedBox b;
        b.center = at;
        for (int i = 0; i < 3; ++i) {
            glm::vec3 axis(0.0f);
            axis[i] = 1.0f;  // half of a 2-unit edge
            b.halfAxes[i] = q * axis;
        }
        return b;
    };
    struct Case {
        const char* what;
        engine::OrientedBox other;
        bool overlaps;
    };
    // A cube reaches 1 unit along its own axes and sqrt(2) towards an edge. So at 2.3 the turned
    // cube comes to 2.3 - 1.41 = 0.89, inside the other, and at 2.45 to 1.04, outside. In the two
    // edge cases both cubes reach sqrt(2) along the diagonal (1, 1, 0), 2.83 together, against
    // centres 2.2 * sqrt(2) = 3.11 or 1.8 * sqrt(2) = 2.55 apart.
    const Case cases[] = {
        {"apart along x", cube({2.5f, 0, 0}), false},
        {"sharing a face", cube({2, 0, 0}), false},
        {"a sliver deep", cube({1.99f, 0, 0}), true},
        {"a turned box's corner reaching in", cube({2.3f, 0, 0}, {0, 45, 0}), true},
        {"a turned box just short", cube({2.45f, 0, 0}, {0, 45, 0}), false},
        // Only an axis made from an edge of each box separates these two.
        {"edge past edge", cube({2.2f, 2.2f, 0}, {0, 45, 45}), false},
        {"edge into edge", cube({1.8f, 1.8f, 0}, {0, 45, 45}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::OrientedBox a = cube({0, 0, 0});
        EXPECT_EQ(a.Overlaps(c.other), c.overlaps);
        // Asked both ways round, as the answer must not depend on which box comes first.
        EXPECT_EQ(c.other.Overlaps(a), c.overlaps);
        // The broad test never rules out a real overlap.
        EXPECT_TRUE(!c.overlaps || a.bounds().Intersects(c.other.bounds()));
    }
}

// Writes "<name> enter <other object>" and "<name> exit <other object>".
class Listener : public engine::Component {
  public:
    // Keeps a reference to the journal, which must outlive this component: exits may still be
    // written while the runtime is torn down.
    Listener(Lines& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void OnTriggerEnter(Collider& other) override {
        journal_.push_back(name_ + " enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        journal_.push_back(name_ + " exit " + other.gameObject().name());
    }

  private:
    Lines& journal_;
    std::string name_;
};

class Triggers : public PhysicsTest {
  protected:
    engine::HeadlessHost host{rt, 50};  // one physics step per frame

    // The body is kinematic, so the test's own SetPosition calls are what move the trigger.
    BoxCollider& Trigger(const std::string& name, const glm::vec3& position, bool body) {
        BoxCollider& t = Box(name, position);
        t.isTrigger = true;
        if (body)
            t.gameObject().AddComponent<engine::Rigidbody>().isKinematic = true;
        t.gameObject().AddComponent<Listener>(journal, name);
        return t;
    }
    // Clears the journal first, so the result holds the lines of this one frame.
    Lines Frame() {
        journal.clear();
        host.Frame();
        return journal;
    }
};

TEST_F(Triggers, ATileMovedIntoAndOutOfABoxHearsEnterAndExitOnce) {
    BoxCollider& tile = Trigger("tile", {3, 0, 0}, true);
    BoxCollider& plant = Box("plant", {0, 0, 0});
    plant.gameObject().AddComponent<Listener>(journal, "plant");
    // A disabled listener beside the active one; any line from it would add a "muted" entry and
    // break the exact lists below.
    plant.gameObject().AddComponent<Listener>(journal, "muted").SetEnabled(false);

    EXPECT_THAT(Frame(), IsEmpty());
    tile.transform().SetPosition({0.5f, 0, 0});
    EXPECT_THAT(Frame(), ElementsAre("tile enter plant", "plant enter tile"));
    EXPECT_THAT(Frame(), IsEmpty());
    tile.transform().SetPosition({1, 0, 0});  // faces touch
    EXPECT_THAT(Frame(), ElementsAre("tile exit plant", "plant exit tile"));
    EXPECT_THAT(Frame(), IsEmpty());

    // Deactivating one side ends the pair at once; only the other side hears of it.
    tile.transform().SetPosition({0.5f, 0, 0});
    Frame();
    // Emptied here so that the lines read next come from SetActive itself, with no frame between.
    journal.clear();
    tile.gameObject().SetActive(false);
    EXPECT_THAT(journal, ElementsAre("plant exit tile"));
    tile.gameObject().SetActive(true);
    EXPECT_THAT(Frame(), ElementsAre("tile enter plant", "plant enter tile"));

    // Destroyed while overlapping: the survivor hears the exit once, at the end of the frame.
    world().Destroy(plant.gameObject());
    // Frame clears the journal after the Destroy call, so the exit must arrive during the frame
    // and not inside Destroy.
    EXPECT_THAT(Frame(), ElementsAre("tile exit plant"));
    EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(Triggers, APairNeedsARigidBodyOnOneOfTwoBodies) {
    enum Body { kNone, kOnTrigger, kOnOthersParent, kOneBodyForBoth, kTwoTriggers };
    struct Case {
        const char* what;
        Body body;
        Lines heard;
    };
    // A body on a parent counts for the boxes below it: the one on holder serves other, and in
    // kOneBodyForBoth also tile, which is then a child of other. Two boxes of one body send
    // nothing. With two triggers each side still hears a single enter.
    const Case cases[] = {
        {"no body", kNone, {}},
        {"body on the trigger", kOnTrigger, {"tile enter other", "other enter tile"}},
        {"body on the other's parent", kOnOthersParent, {"tile enter other", "other enter tile"}},
        {"both parts of one body", kOneBodyForBoth, {}},
        {"two triggers, once", kTwoTriggers, {"tile enter other", "other enter tile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines heard;  // outlives the runtime
        engine::Runtime local{engine::testing::QuietOptions()};
        engine::HeadlessHost localHost{local, 50};
        engine::World& w = local.world();
        GameObject& holder = w.CreateObject("holder");
        GameObject& other = w.CreateObject("other", &holder.transform());
        auto& otherBox = other.AddComponent<BoxCollider>();
        other.AddComponent<Listener>(heard, "other");
        GameObject& tile =
            w.CreateObject("tile", c.body == kOneBodyForBoth ? &other.transform() : nullptr);
        tile.AddComponent<BoxCollider>().isTrigger = true;
        tile.AddComponent<Listener>(heard, "tile");
        // Sets the world position after the parent is chosen, so tile overlaps other by half a
        // unit in every case.
        tile.transform().SetPosition({0.5f, 0, 0});
        if (c.body == kOnTrigger || c.body == kTwoTriggers)
            tile.AddComponent<engine::Rigidbody>();
        if (c.body == kOnOthersParent || c.body == kOneBodyForBoth)
            holder.AddComponent<engine::Rigidbody>();
        otherBox.isTrigger = c.body == kTwoTriggers;

        localHost.RunFrames(3);
        Lines expected = c.heard;
        // The order of the two sides is not checked here, so both lists are sorted. Duplicates
        // survive sorting, so an enter repeated in one of the three frames would still fail.
        std::sort(heard.begin(), heard.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(heard, expected);
    }
}

}  // namespace
