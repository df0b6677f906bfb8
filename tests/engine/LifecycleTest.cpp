/*
 * Checks when components receive their callbacks and when objects die. Many tests attach Recorder
 * components, which write their callbacks into one static journal, then drive frames with
 * Player::Step and compare the journal with an expected list, so the order of entries is what is
 * tested. Clearing the journal after the preparation keeps earlier entries out of that list.
 * Handles tell whether an object is still alive where a raw pointer would dangle.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTestSupport.h"
#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

using namespace kiln::engine;
using enginetest::Recorder;
using kiln::test::LogCatcher;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleSink(false);
        // The journal is static and still holds the entries of the test before.
        Recorder::Journal().clear();
        // SetUp runs after the Player member is constructed, so this value is the later one.
        Time::SetFixedDeltaTime(100.0f);  // keep fixed steps out of the journals
    }
    std::vector<std::string>& J() { return Recorder::Journal(); }
    Player player;
};

using Strings = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndEnableRunInsideAddStartBeforeFirstUpdateLateAfterAllUpdates) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    a->AddComponent<Recorder>("a");
    EXPECT_EQ(J(), (Strings{"a:Awake", "a:OnEnable"}));
    b->AddComponent<Recorder>("b");
    J().clear();
    // Fixed time adds up over frames: the first 0.5 s is short of a step, the second brings the
    // total to 1.0 and releases one FixedUpdate, ahead of Update.
    Time::SetFixedDeltaTime(1.0f);  // no fixed step in a 0.5 s frame
    player.Step(0.5f);
    // Phases go across the components: both Start calls come before either Update, and both Update
    // calls before either LateUpdate.
    EXPECT_EQ(J(), (Strings{"a:Start", "b:Start", "a:Update", "b:Update", "a:LateUpdate",
                            "b:LateUpdate"}));
    J().clear();
    player.Step(0.5f);
    EXPECT_EQ(J(), (Strings{"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update",
                            "a:LateUpdate", "b:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesAtFirstActivation) {
    SceneObject* o = SceneObject::Create("o");
    o->SetActive(false);
    o->AddComponent<Recorder>("r");
    EXPECT_TRUE(J().empty());
    // A frame that passes while the object is inactive must not wake the component.
    player.Step(0.1f);
    EXPECT_TRUE(J().empty());
    o->SetActive(true);
    // Waking happens inside SetActive. Start is missing from the list because no frame has run
    // since.
    EXPECT_EQ(J(), (Strings{"r:Awake", "r:OnEnable"}));
}

TEST_F(LifecycleTest, EnableAndDisableOnEveryChangeButStartOnce) {
    SceneObject* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>("r");
    player.Step(0.1f);
    // Start ran in the step above, so a second one would show up in the list below.
    J().clear();
    r->SetEnabled(false);
    player.Step(0.1f);  // no update while disabled
    r->SetEnabled(true);
    // Switching the object reaches the component just as SetEnabled does, and at once, without a
    // step in between.
    o->SetActive(false);
    o->SetActive(true);
    player.Step(0.1f);
    EXPECT_EQ(J(), (Strings{"r:OnDisable", "r:OnEnable", "r:OnDisable", "r:OnEnable", "r:Update",
                            "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DeferredDestroyWaitsForFrameEndImmediateDoesNot) {
    SceneObject* deferred = SceneObject::Create("deferred");
    SceneObject* immediate = SceneObject::Create("immediate");
    deferred->AddComponent<Recorder>("d");
    immediate->AddComponent<Recorder>("i");
    // Taken while both objects live; after the destroy calls the raw pointers must not be
    // followed, but a handle can still be asked.
    auto hd = deferred->GetHandle<SceneObject>();
    auto hi = immediate->GetHandle<SceneObject>();
    player.Step(0.1f);
    J().clear();

    Object::Destroy(deferred);
    EXPECT_TRUE(hd);  // still alive until the end of the frame
    Object::DestroyImmediate(immediate);
    EXPECT_EQ(J(), (Strings{"i:OnDisable", "i:OnDestroy"}));
    EXPECT_FALSE(hi);
    EXPECT_TRUE(hi == nullptr);
    J().clear();
    player.Step(0.1f);
    // The doomed object still takes part in the whole frame and is torn down after LateUpdate.
    EXPECT_EQ(J(), (Strings{"d:Update", "d:LateUpdate", "d:OnDisable", "d:OnDestroy"}));
    EXPECT_EQ(hd, nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesScaledTime) {
    SceneObject* o = SceneObject::Create("o");
    auto h = o->GetHandle<SceneObject>();
    // The delay counts scaled time: 0.6 s leaves the object alive, 5 s at scale 0 adds nothing,
    // and another 0.6 s makes 1.2 s, past the 1.0 s asked for.
    Object::Destroy(o, 1.0f);
    player.Step(0.6f);
    EXPECT_TRUE(h);
    Time::SetTimeScale(0.0f);
    player.Step(5.0f);
    EXPECT_TRUE(h);
    Time::SetTimeScale(1.0f);
    player.Step(0.6f);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildrenAndDisablesAllFirst) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child");
    SceneObject* grandchild = SceneObject::Create("grandchild");
    child->GetTransform()->SetParent(parent->GetTransform());
    grandchild->GetTransform()->SetParent(child->GetTransform());
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    auto* g = grandchild->AddComponent<Recorder>("g");
    Handle<Component> hg(g);
    auto hc = child->GetHandle<SceneObject>();
    J().clear();
    Object::DestroyImmediate(parent);
    // Teardown makes two passes over the tree, parent first in both. By the time the first
    // OnDestroy runs, the whole tree has had its OnDisable.
    EXPECT_EQ(J(), (Strings{"p:OnDisable", "c:OnDisable", "g:OnDisable", "p:OnDestroy",
                            "c:OnDestroy", "g:OnDestroy"}));
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    // The children went with the parent and were not left behind as new roots.
    EXPECT_TRUE(player.Roots().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    SceneObject* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>("r");
    Handle<Recorder> h(r);
    // Passing the component instead of its object limits the destruction to that component.
    Object::DestroyImmediate(r);
    EXPECT_FALSE(h);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(o->GetComponent<Transform>(), nullptr);
    // The transform cannot go on its own.
    LogCatcher log;
    Object::DestroyImmediate(o->GetTransform());
    // The refused call leaves the transform alive, so it can still be reached through its object
    // here.
    EXPECT_FALSE(o->GetTransform()->IsDestroyed());
    EXPECT_TRUE(log.Has(LogType::Error, "cannot be destroyed"));
}

// Throws from Awake and Update. Update counts before it throws, so the counter shows that it was
// entered.
class Thrower : public Component {
public:
    int updates = 0;

protected:
    void Awake() override { throw std::runtime_error("awake failed"); }
    void Update() override {
        ++updates;
        throw std::runtime_error("update failed");
    }
};

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    LogCatcher log;
    SceneObject* o = SceneObject::Create("o");
    auto* t = o->AddComponent<Thrower>();
    // Awake threw inside AddComponent, yet the component is still added and returned.
    ASSERT_NE(t, nullptr);
    o->AddComponent<Recorder>("after");
    EXPECT_TRUE(log.Has(LogType::Exception, "awake failed"));
    J().clear();
    player.Step(0.1f);
    player.Step(0.1f);
    // A throw does not switch the component off: Update is entered again in the second frame.
    EXPECT_EQ(t->updates, 2);
    int thrown = 0;
    for (auto& l : log.lines)
        if (l.type == LogType::Exception && l.message == "update failed") {
            ++thrown;
            // For an exception from a callback, the stack text names the component type and the
            // callback.
            EXPECT_EQ(l.stack, "Thrower.Update");
        }
    EXPECT_EQ(thrown, 2);
    // The component after the thrower still ran each frame.
    EXPECT_EQ(std::count(J().begin(), J().end(), "after:Update"), 2);
}

TEST_F(LifecycleTest, PauseFocusAndQuitReachEveryComponentAndQuitDestroys) {
    SceneObject* kept = SceneObject::Create("kept");
    kept->KeepAcrossLoads();
    kept->AddComponent<Recorder>("k");
    SceneObject::Create("plain")->AddComponent<Recorder>("p");
    player.Step(0.1f);
    J().clear();
    player.SetPaused(true);
    player.SetFocused(false);
    EXPECT_EQ(J(), (Strings{"k:Pause", "p:Pause", "k:Blur", "p:Blur"}));
    J().clear();
    // Only asks for the end; the teardown happens inside the next Step, which then returns false.
    Application::Quit();
    EXPECT_FALSE(player.Step(0.1f));  // the frame runs, then the quit sequence
    // Quit reaches both components before any teardown starts. Objects are then destroyed one
    // after the other, and being kept across loads does not spare the first one.
    EXPECT_EQ(J(), (Strings{"k:Update", "p:Update", "k:LateUpdate", "p:LateUpdate", "k:Quit",
                            "p:Quit", "k:OnDisable", "k:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
    EXPECT_TRUE(player.HasShutDown());
    EXPECT_FALSE(player.Step(0.1f));
}

TEST_F(LifecycleTest, ComponentsAddedDuringAFrameStartNextFrame) {
    class Spawner : public Component {
    protected:
        void Update() override {
            // Adds to the object's component list while a frame's updates are running. The flag
            // limits this to one new component.
            if (!done) GetSceneObject()->AddComponent<Recorder>("late");
            done = true;
        }
        bool done = false;
    };
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<Spawner>();
    player.Step(0.1f);
    // Awake and OnEnable run inside AddComponent, but the newcomer gets no Start, Update or
    // LateUpdate in the frame that created it.
    EXPECT_EQ(J(), (Strings{"late:Awake", "late:OnEnable"}));
    J().clear();
    player.Step(0.1f);
    EXPECT_EQ(J(), (Strings{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, TimeScaleScalesDeltaButNotUnscaledOrRealTime) {
    Time::SetTimeScale(0.5f);
    player.Step(0.2f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.2f);
    Time::SetTimeScale(0.0f);
    player.Step(0.2f);
    // Scaled time is 0.2 * 0.5 + 0.2 * 0 = 0.1, while real time is 0.2 + 0.2 = 0.4. The frame at
    // scale 0 still counts as a frame.
    EXPECT_NEAR(Time::TimeSinceStart(), 0.1, 1e-6);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.4, 1e-6);
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(LifecycleTest, HandlesCompareByObjectAndTextFormNamesType) {
    SceneObject* o = SceneObject::Create("thing");
    auto* r = o->AddComponent<Recorder>();
    Handle<Component> a(r);
    Handle<Recorder> b(r);
    // Handles of different static types are equal when they refer to the same object.
    EXPECT_TRUE(a == b);
    EXPECT_EQ(HandleCast<Recorder>(a).Get(), r);
    // A cast to a type the object does not have gives an empty handle.
    EXPECT_EQ(HandleCast<Transform>(a), nullptr);
    EXPECT_EQ(o->ToString(), "thing (SceneObject)");
    // A component is printed with the name of its object and its own type; the recorder's label
    // plays no part.
    EXPECT_EQ(r->ToString(), "thing (Recorder)");
    EXPECT_NE(o->GetInstanceID(), r->GetInstanceID());
    EXPECT_EQ(o->GetComponent("Recorder"), r);
}

}  // namespace
