// Instance ids and weak references.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/host/HeadlessHost.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;

class Marker : public Component {
  public:
    std::function<void()> onDestroy;
    void OnDestroy() override {
        // Tests that set no hook leave it empty, and calling an empty std::function would throw.
        if (onDestroy)
            onDestroy();
    }
};

// The host is built on the runtime and so must be declared after it. Destruction is deferred in
// this world, so tests call host.Frame() before they expect an object to be gone.
class Objects : public ::testing::Test {
  protected:
    engine::Runtime rt{engine::testing::QuietOptions()};
    engine::HeadlessHost host{rt};
    engine::World& world() { return rt.world(); }
};

TEST_F(Objects, InstanceIdsAreUniqueAndNeverZero) {
    std::vector<const engine::Object*> objects;
    for (int i = 0; i < 200; ++i) {
        GameObject& go = world().CreateObject("o");
        objects.push_back(&go);
        // Objects and their components draw on the same ids, so both go into one list. With the
        // template and its instance added below, 402 ids have to differ.
        objects.push_back(&go.AddComponent<Marker>());
    }
    auto tpl = engine::MakeTemplate("t", nullptr);
    objects.push_back(tpl.get());
    objects.push_back(&tpl->Instantiate(nullptr));
    std::set<int32_t> ids;
    for (const engine::Object* o : objects) {
        EXPECT_NE(o->GetInstanceID(), 0);
        ids.insert(o->GetInstanceID());
    }
    EXPECT_EQ(ids.size(), objects.size());

    // Ids are not reused after a destroy.
    for (const auto& root : world().roots())
        world().Destroy(*root);
    // Destroy only marks the roots, which is why the loop above can walk the list while destroying
    // its entries. They are gone once this frame ends.
    host.Frame();
    // The set still holds the ids of the dead objects, so a count of 0 means that none of them was
    // handed out again.
    EXPECT_EQ(ids.count(world().CreateObject("later").GetInstanceID()), 0u);
}

TEST_F(Objects, RefEmptiesAtTheEndOfTheFrameOfTheDestroy) {
    GameObject& go = world().CreateObject("go");
    Marker& marker = go.AddComponent<Marker>();
    Ref<GameObject> object(go);
    Ref<Marker> typed(marker);
    // A reference to a derived class converts to one of its base, and both must empty together.
    Ref<Component> base = typed;
    bool aliveInOwnDestroyStep = false;
    // The hook captures locals by reference, so it has to run before this test returns; the frame
    // below sees to that. Since the flag starts as false, finding it true also proves that
    // OnDestroy ran.
    marker.onDestroy = [&] { aliveInOwnDestroyStep = object && base && typed; };

    // This schedules the destruction and nothing more. Until the frame ends the object is
    // reachable and active, with destroying() as the sign of what is coming.
    world().Destroy(go);
    ASSERT_TRUE(object);
    EXPECT_EQ(object.get(), &go);
    EXPECT_EQ(base.get(), &marker);
    EXPECT_TRUE(go.activeInHierarchy());  // still live until the frame ends
    EXPECT_TRUE(go.destroying());

    host.Frame();
    EXPECT_TRUE(aliveInOwnDestroyStep);
    EXPECT_FALSE(object);
    EXPECT_FALSE(typed);
    EXPECT_FALSE(base);
    EXPECT_EQ(object.get(), nullptr);
    // Calling the operator by name reads the pointer without following it, which an ordinary arrow
    // on an empty reference would do.
    EXPECT_EQ(typed.operator->(), nullptr);
}

TEST_F(Objects, EmptyRefsReadAsEmpty) {
    Ref<GameObject> none;
    // A reference made from a null pointer has to behave just like a default one.
    Ref<GameObject> null(nullptr);
    EXPECT_FALSE(none);
    EXPECT_FALSE(null.alive());
    EXPECT_TRUE(none == null);
    Ref<GameObject> some(world().CreateObject("x"));
    // Resetting empties this reference at once, with no destroy and no frame.
    some.reset();
    EXPECT_FALSE(some);
}

TEST_F(Objects, ListsKeepDeadRefsThatReadAsEmpty) {
    std::vector<Ref<GameObject>> list;
    for (char c : std::string("012345"))
        list.emplace_back(world().CreateObject(std::string("o") + c));
    // Children die with their parent.
    GameObject& child = world().CreateObject("child", &list[4]->transform());
    // The child takes index 6 and is never destroyed directly: it has to go because its parent,
    // o4, does.
    list.emplace_back(child);
    world().Destroy(*list[1]);
    world().Destroy(*list[4]);
    world().Destroy(*list[4]);  // twice is once

    host.Frame();
    std::vector<std::string> alive;
    // The list keeps its seven entries, as dead references are not removed. Code that walks such a
    // list has to test each one before using it.
    for (const auto& ref : list)
        if (ref)
            alive.push_back(ref->name());
    EXPECT_EQ(alive, (std::vector<std::string>{"o0", "o2", "o3", "o5"}));
    // Seven were created, and o1, o4 and the child are gone. The second destroy of o4 must not
    // lower the count again.
    EXPECT_EQ(world().objectCount(), 4u);
}

TEST_F(Objects, DestroyingAComponentEmptiesOnlyItsRefs) {
    GameObject& go = world().CreateObject("go");
    Ref<Marker> doomed(go.AddComponent<Marker>());
    Ref<Marker> kept(go.AddComponent<Marker>());
    world().Destroy(*doomed);
    // A component destroyed alone also stays reachable until the frame ends.
    EXPECT_TRUE(doomed);
    host.Frame();
    EXPECT_FALSE(doomed);
    ASSERT_TRUE(kept);
    // With the first of the two gone, the lookup must pass over it and find the survivor on the
    // same object.
    EXPECT_EQ(go.GetComponent<Marker>(), kept.get());
}

}  // namespace

namespace {

TEST_F(Objects, FindInHierarchyIsDepthFirstFromTheObjectAndSeesInactiveOnes) {
    engine::GameObject& root = world().CreateObject("root");
    engine::GameObject& a = world().CreateObject("a", &root.transform());
    engine::GameObject& deep = world().CreateObject("x", &a.transform());
    engine::GameObject& later = world().CreateObject("x", &root.transform());
    // Making the first child inactive puts the expected match below an inactive parent, so a
    // search that skipped such branches would return the later "x" instead.
    a.SetActive(false);
    // The search starts with the object itself, before any child.
    EXPECT_EQ(root.FindInHierarchy("root"), &root);
    EXPECT_EQ(root.FindInHierarchy("x"), &deep);  // under the first child before the second
    EXPECT_EQ(later.FindInHierarchy("x"), &later);
    EXPECT_EQ(a.FindInHierarchy("root"), nullptr);  // never upwards
    EXPECT_EQ(root.FindInHierarchy("missing"), nullptr);
}

}  // namespace

namespace {

// Lookups by a base or a second base (at an offset inside the object), asked many times: every
// component of a class answers as its first one did.
struct Speaker {
    virtual ~Speaker() = default;
    virtual int Say() const = 0;
};
struct Base : Component {
    int weight = 1;
};
// Speaker is the second base here, so a Speaker pointer to this object differs from its Component
// pointer. A lookup has to adjust the address and not merely reinterpret it.
struct Loud : Base, Speaker {
    int Say() const override { return 7; }
};
struct Soft : Component, Speaker {
    double pad = 0.0;  // another layout: Speaker sits elsewhere than in Loud
    int Say() const override { return 3; }
};
// Neither a Base nor a Speaker, so lookups by those types have to leave it out.
struct Plain : Component {};

TEST_F(Objects, ComponentLookupsByBaseAndInterfaceAgreeWithTheObjectsClasses) {
    GameObject& a = world().CreateObject("a");
    Plain& plain = a.AddComponent<Plain>();
    Loud& loud1 = a.AddComponent<Loud>();
    Soft& soft = a.AddComponent<Soft>();
    Loud& loud2 = a.AddComponent<Loud>();
    GameObject& b = world().CreateObject("b");
    Soft& other = b.AddComponent<Soft>();
    // Later rounds ask the same questions again, so an answer that is only right the first time
    // fails.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Speaker*> speakers = a.GetComponents<Speaker>();
        // Results come in the order the components were added, even when other classes stand
        // between two of the same class. Each address in the expected list is converted to its
        // Speaker part by the compiler.
        ASSERT_EQ(speakers, (std::vector<Speaker*>{&loud1, &soft, &loud2}));
        std::vector<int> said;
        for (const Speaker* s : speakers)
            said.push_back(s->Say());
        EXPECT_EQ(said, (std::vector<int>{7, 3, 7}));
        EXPECT_EQ(a.GetComponents<Base>(), (std::vector<Base*>{&loud1, &loud2}));
        EXPECT_EQ(a.GetComponent<Plain>(), &plain);
        // The same class on another object has to yield that object's own component, not the one
        // found on the first.
        EXPECT_EQ(b.GetComponent<Speaker>(), static_cast<Speaker*>(&other));
        EXPECT_EQ(b.GetComponent<Base>(), nullptr);
        EXPECT_EQ(b.GetComponent<Plain>(), nullptr);
        EXPECT_EQ(a.GetComponents<Component>().size(), a.components().size());
    }
    // A component made outside an object has no known class and is cast as it is.
    Loud loose;
    // The cast starts from a plain Component pointer, so the Speaker part has to be found from the
    // object's real type at run time.
    EXPECT_EQ(engine::ComponentCast<Speaker>(static_cast<Component*>(&loose)),
              static_cast<Speaker*>(&loose));
    EXPECT_EQ(engine::ComponentCast<Soft>(static_cast<Component*>(&loose)), nullptr);
}

}  // namespace
