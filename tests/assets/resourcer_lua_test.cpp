// The resource facade as the scripts see it: the pool members, the asynchronous gets with Lua
// callbacks, the delayed recycles and the statics that reach Lua as tables.
#include <memory>
#include <string>

#include "assetmgr_fixture.h"
#include "engine/AnimationClip.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "presentation/EffectNodeControl.h"

using assettest::AssetsTest;
using Core::Utilities::Resourcer;

namespace {

// Gives each test its own Lua state with the shell's classes bound and R as the short name of the
// facade, plus one installed template bundle, "effect/fire", which the tests share as their
// sample.
class ResourcerLuaTest : public AssetsTest {
public:
    // The order matters: both registrations fill the registry before Bind hands it to the new
    // state, Open then works on that same state, and the alias R can be made once the classes are
    // reachable from Lua.
    void SetUp() override {
        AssetsTest::SetUp();
        kiln::lua::EngineBindings::Register(registry);
        ShellLua::RegisterResourcerLua(registry);
        lua = std::make_unique<kiln::lua::LuaState>();
        lua->Bind(registry);
        kiln::lua::EngineBindings::Open(lua->L());
        lua->DoString("R = Core.Utilities.Resourcer");
        Install("effect/fire", TemplateBundle("effect/fire", "fire"));
    }
    // The map and the hook are statics, so they outlive the fixture. Without putting them back,
    // the next test would start with the values a script left here.
    void TearDown() override {
        lua.reset();
        Resourcer::aimDirMap.clear();
        Resourcer::_effectLoadCompleteDel = &Resourcer::EffectLoadComplete;
        AssetsTest::TearDown();
    }
    // Whether a Lua expression holds.
    bool Holds(const std::string& expression) {
        // Lua's assert raises an error for false and for nil, and DoString passes it on as an
        // exception. A script error reads as false as well, so an expression can be polled while
        // its values are still nil.
        try {
            lua->DoString("assert(" + expression + ")");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Members are destroyed in reverse order, so the registry outlives the state that was bound to
    // it.
    kiln::lua::Registry registry;
    std::unique_ptr<kiln::lua::LuaState> lua;
};

}  // namespace

TEST_F(ResourcerLuaTest, PoolMembersAndTheirTablesFollowTheShellState) {
    // The arguments "Effect" and "fire" meet under the lower-case key "effect/fire". Entry 1 of
    // the keys, the pools and the use times belongs to that key. Taking the object out empties
    // pool 1 but leaves its key in place, so "effect/other" becomes entry 2.
    lua->DoString(R"(
        go = R.Get("Effect", "fire")
        assert(go ~= nil)
        R.Recycle(go)
        assert(#R._poolerKey == 1 and R._poolerKey[1] == "effect/fire")
        assert(#R._pooler == 1 and #R._pooler[1] == 1 and R._pooler[1][1] == go)
        assert(#R._cacheUseTimes == 1 and type(R._cacheUseTimes[1]) == "number")
        assert(R._gameObjectPool ~= nil)
        local mapped
        for k, v in pairs(R._assets) do if k == go then mapped = v end end
        assert(mapped == "effect/fire", tostring(mapped))

        assert(R.GetForPool("Effect/Fire") == go)
        assert(#R._pooler[1] == 0)
        R.AddToPool(go, "effect/other")
        assert(#R._poolerKey == 2 and R._poolerKey[2] == "effect/other")
        assert(R.GetForPool("effect/other") == go)
    )");
    // Moving the instance between pools has not touched the loader's record. This must hold first,
    // or the null check after RemoveAssetRef would prove nothing.
    ASSERT_NE(Mgr().FindInfo("effect/fire"), nullptr);
    // The instance's template reference goes back with its mapping, and comes with a new one.
    lua->DoString(R"(
        R.RemoveAssetRef(go)
        for k in pairs(R._assets) do assert(k ~= go) end
    )");
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);
    // The loop compares keys with == instead of indexing by go, so it does not depend on the table
    // holding the very same Lua value. Counting to exactly 1 also catches a doubled mapping.
    lua->DoString(R"(
        R.AddAssetRef("effect/fire", go)
        local n = 0
        for k, v in pairs(R._assets) do if k == go and v == "effect/fire" then n = n + 1 end end
        assert(n == 1)
    )");
    // The pool lists index one another: the scripts read them but cannot replace them.
    for (const char* write :
         {"R._poolerKey = {}", "R._pooler = {}", "R._cacheUseTimes = {}", "R._assets = {}"}) {
        SCOPED_TRACE(write);
        EXPECT_THROW(lua->DoString(write), std::exception);
    }
    // Both keys are still there although their pools are empty, and the refused assignments
    // changed nothing.
    EXPECT_EQ(Resourcer::PoolKeys().size(), 2u);
}

TEST_F(ResourcerLuaTest, AimDirMapIsReadAndWrittenAsATable) {
    // The number key 7 arrives in the map as the string "7", since the C++ side holds strings for
    // both keys and values.
    lua->DoString(R"(R.aimDirMap = { idle = "m_d", [7] = "seven" })");
    EXPECT_EQ(Resourcer::aimDirMap,
              (std::map<std::string, std::string>{{"idle", "m_d"}, {"7", "seven"}}));
    // A change made in C++ shows at the next read from Lua, so the script does not see an old
    // copy.
    Resourcer::aimDirMap["run"] = "m_e";
    EXPECT_TRUE(Holds(R"(R.aimDirMap.run == "m_e" and R.aimDirMap.idle == "m_d")"));
    // Assigning nil empties the map instead of raising an error.
    lua->DoString("R.aimDirMap = nil");
    EXPECT_TRUE(Resourcer::aimDirMap.empty());
}

TEST_F(ResourcerLuaTest, AsyncGetsCallLuaBackAndDelayedRecyclesFollowTheTimer) {
    Install("animations/m_d/animation/idle", TextBundle("animations/m_d/animation/idle", "x"));
    // Request 77 is withdrawn in the same script that made it, before a frame has run, so it is
    // still waiting when RemoveAsync reaches it.
    lua->DoString(R"(
        got = {}
        R.GetPrefabAsync("Effect", "fire", function(t) got.prefab = t end)
        got.id = R.GetPrefabAsync("Effect", "fire", function(t) got.cancelled = true end, 77)
        R._ReuseAsync("Effect", "fire", function(go) got.reuse = go end, nil,
                      Vector3.New(1, 2, 3), Quaternion.New(0, 0, 0, 1), Vector3.New(2, 2, 2))
        R.GetAnimAsync("m_d", "idle", "any", function(c) got.clip = true end)
        R.RemoveAsync(77)
    )");
    EXPECT_TRUE(Holds("got.id == 77"));
    ASSERT_TRUE(FramesUntil([&] { return Holds("got.prefab and got.reuse and got.clip"); }));
    // Checked after the other callbacks have arrived; earlier, nil would merely mean that nothing
    // had been delivered yet.
    EXPECT_TRUE(Holds("got.cancelled == nil"));
    EXPECT_TRUE(Holds("got.reuse.transform.localPosition.y == 2"));
    EXPECT_TRUE(Holds("got.reuse.transform.localScale.x == 2"));

    // A delayed recycle pools the instance once the timer has run its time down.
    lua->DoString(R"(R.RecycleDelay(got.reuse, 1.0))");
    // The script drives the timer by hand, so no real time is involved: 0.6 of the 1.0 leaves 0.4
    // and the pool stays empty, and the second 0.6 passes the end.
    lua->DoString("R.timerHandler(0.6)");
    EXPECT_EQ(Resourcer::PooledCount("effect/fire"), 0u);
    lua->DoString("R.timerHandler(0.6)");
    EXPECT_EQ(Resourcer::PooledCount("effect/fire"), 1u);
}

TEST_F(ResourcerLuaTest, ScriptsReplaceTheSkillEffectHook) {
    Install("effect/skilleffect/slash", TemplateBundle("effect/skilleffect/slash", "slash"));
    // A native hook has no Lua function to show, so it reads as nil.
    EXPECT_TRUE(Holds("R._effectLoadCompleteDel == nil"));  // the shell's own hook
    lua->DoString(R"(
        hooked = {}
        R._effectLoadCompleteDel = function(go) hooked[#hooked + 1] = go end
        assert(type(R._effectLoadCompleteDel) == "function")
        R.GetAsync("Effect/SkillEffect", "slash", function(go) delivered = go end)
    )");
    ASSERT_TRUE(FramesUntil([&] { return Holds("delivered ~= nil"); }));
    // The hook ran once, and it was given the same instance as the request's own callback.
    EXPECT_TRUE(Holds("#hooked == 1 and hooked[1] == delivered"));
    // The script's hook replaced the shell's: no effect component was added.
    auto* slash = kiln::engine::SceneObject::Find("slash");
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->GetComponent<EffectNodeControl>(), nullptr);
}

TEST_F(ResourcerLuaTest, EveryPlacementFormOfTheGetsAndClones) {
    // The parent stands at x = 10 so that local and world placement give different numbers. In the
    // asynchronous form the callback comes between the parent and the placement values.
    lua->DoString(R"(
        parent = SceneObject.Create("parent").transform
        parent.position = Vector3.New(10, 0, 0)
        local p, r, s = Vector3.New(1, 2, 3), Quaternion.New(0, 0, 0, 1), Vector3.New(2, 2, 2)
        placed = R.Get("Effect", "fire", p, r)
        under = R.Get("Effect", "fire", parent, p, r)
        scaled = R.Get("Effect", "fire", parent, p, r, s)
        reused = R._Reuse("Effect", "fire")
        local prefab = R.GetPrefab("Effect", "fire")
        c1 = R.Clone(prefab, p, r)
        c2 = R.Clone(prefab, parent, p, r)
        c3 = R.Clone(prefab, parent, p, r, s)
        got = {}
        R.GetAsync("Effect", "fire", parent, function(go) got.async = go end, p, r, s)
    )");
    EXPECT_TRUE(Holds("placed.transform.position == Vector3.New(1, 2, 3)"));
    EXPECT_TRUE(Holds("placed.transform.parent == nil"));
    EXPECT_TRUE(Holds("under.transform.parent == parent"));
    // The position is local to the parent: 10 + 1 = 11 in world space.
    EXPECT_TRUE(Holds("under.transform.position == Vector3.New(11, 2, 3)"));
    // Without a scale argument the instance keeps scale one.
    EXPECT_TRUE(Holds("under.transform.localScale == Vector3.one"));
    EXPECT_TRUE(Holds("scaled.transform.localScale == Vector3.New(2, 2, 2)"));
    EXPECT_TRUE(Holds("reused ~= nil and reused.name == 'fire'"));
    EXPECT_TRUE(Holds("c1.transform.position == Vector3.New(1, 2, 3)"));
    EXPECT_TRUE(Holds("c2.transform.parent == parent and c2.transform.localPosition.z == 3"));
    EXPECT_TRUE(Holds("c3.transform.localScale.y == 2"));
    ASSERT_TRUE(FramesUntil([&] { return Holds("got.async ~= nil"); }));
    EXPECT_TRUE(Holds("got.async.transform.parent == parent"));
    EXPECT_TRUE(Holds("got.async.transform.localScale.z == 2"));
}
