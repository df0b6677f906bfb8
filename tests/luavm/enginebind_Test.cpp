/*
 * Drives the engine's Lua bindings by running script text in a live VM and comparing what the
 * script sees with what the C++ engine holds. Scripts leave their results in Lua globals that
 * later evaluations read back, so the steps inside a test depend on their order. Frames are
 * advanced by hand, and that is when deferred destruction and injected input take effect. Calls
 * meant to fail are judged by their error text. The preferences tests run on a fixture of their
 * own, because the player needs a folder for its stored data before it starts.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Screen.h"
#include "enginebind_Fixture.h"
#include "support/TempDir.h"

using kiln::engine::Object;
using kiln::engine::SceneObject;

namespace kiln::test {
namespace {

class EngineBindTest : public EngineLuaTest {};

// The script takes its handles while the objects live and keeps them past the destruction. The
// globals aren't cleared, so a script has to ask IsNull; touching a member of a stale handle
// raises an error that names the member.
TEST_F(EngineBindTest, DestroyedSceneObjectHandleFailsMemberAccessAndTestsNull) {
    SceneObject* target = SceneObject::Create("Target");
    // These are globals because each later Eval is a chunk of its own and couldn't reach a local
    // of this one.
    Run(R"(
        obj = SceneObject.Find("Target")
        tr = obj.transform
        looper = SceneObject.Find("LuaHost"):GetComponent("LuaLooper")
    )");
    EXPECT_EQ(Eval<std::string>("obj.name"), "Target");
    EXPECT_FALSE(Eval<bool>("IsNull(obj)"));
    Object::DestroyImmediate(target);
    Object::DestroyImmediate(looper);
    EXPECT_TRUE(Eval<bool>("IsNull(obj)"));
    // Only the scene object was destroyed, yet the handle to its transform is dead as well.
    EXPECT_TRUE(Eval<bool>("IsNull(tr)"));
    struct Case {
        const char* code;
        const char* error;
    };
    // Read, write and method call on a scene object, then a read on a transform and on a
    // component. The message names the member and not the variable: obj.tag = 'x' gives "attempt
    // to index tag on a nil value".
    const Case cases[] = {
        {"return obj.name", "attempt to index name on a nil value"},
        {"obj.tag = 'x'", "attempt to index tag on a nil value"},
        {"obj:SetActive(false)", "attempt to index SetActive on a nil value"},
        {"return tr.position", "attempt to index position on a nil value"},
        {"return looper.enabled", "attempt to index enabled on a nil value"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.code), c.error) << c.code;
}

// Objects go from C++ into Lua as call arguments here, so the check falls on the push itself and
// not on a lookup made by a script.
TEST_F(EngineBindTest, PushingANullOrDestroyedObjectGivesNil) {
    SceneObject* gone = SceneObject::Create("Gone");
    Object::DestroyImmediate(gone);  // memory kept until the end of the frame
    Run("function kind(x) return type(x) end");
    lua::LuaFunction kind = lua.GetFunction("kind");
    EXPECT_EQ(kind.Invoke<std::string>(gone), "nil");
    // The cast matters: a bare nullptr has a type of its own and wouldn't go through the push for
    // scene objects.
    EXPECT_EQ(kind.Invoke<std::string>(static_cast<SceneObject*>(nullptr)), "nil");
    // The counter-check: a live object arrives as userdata, so the two nil results above don't
    // come from the function itself.
    EXPECT_EQ(kind.Invoke<std::string>(host), "userdata");
    EXPECT_TRUE(Eval<bool>("SceneObject.Find('Gone') == nil"));
}

// Builds a small tree in Lua, reads it back through other members, then switches it off and
// destroys it to see what the child and the component inherit.
TEST_F(EngineBindTest, SceneObjectMembersFromLua) {
    Run(R"(
        a = SceneObject.Create("A")
        a.tag = "Player"
        a.layer = 5
        a.name = "Renamed"
        child = SceneObject.Create("Child")
        child.transform.parent = a.transform
        looper = a:AddComponent("LuaLooper")
    )");
    EXPECT_EQ(Eval<std::string>("a.tag"), "Player");
    EXPECT_TRUE(Eval<bool>("a:CompareTag('Player')"));
    EXPECT_EQ(Eval<int>("a.layer"), 5);
    EXPECT_TRUE(Eval<bool>("SceneObject.Find('Renamed') == a"));
    // The path resolves only if both the renaming and the parent assignment have reached the
    // engine.
    EXPECT_TRUE(Eval<bool>("SceneObject.Find('Renamed/Child') == child"));
    EXPECT_TRUE(Eval<bool>("SceneObject.FindWithTag('Player') == a"));
    EXPECT_TRUE(Eval<bool>("a:GetComponent('LuaLooper') == looper"));
    EXPECT_TRUE(Eval<bool>("looper.sceneObject == a and looper.transform == a.transform"));
    // An unknown component name yields nil, not an error, so scripts can probe for a component.
    EXPECT_TRUE(Eval<bool>("a:GetComponent('NoSuchThing') == nil"));
    EXPECT_EQ(Eval<std::string>("looper.name"), "Renamed");

    Run("a:SetActive(false)");
    EXPECT_FALSE(Eval<bool>("a.activeSelf"));
    EXPECT_FALSE(Eval<bool>("child.activeInHierarchy"));
    // Switching the parent off leaves the child's own flag alone; only the state worked out over
    // the hierarchy changes.
    EXPECT_TRUE(Eval<bool>("child.activeSelf"));
    EXPECT_FALSE(Eval<bool>("looper.isActiveAndEnabled"));
    // The object is switched on again first, so the component's own flag is the one thing left
    // off.
    Run("a:SetActive(true); looper.enabled = false");
    EXPECT_FALSE(Eval<bool>("looper.enabled"));

    Run("Object.Destroy(a)");
    EXPECT_FALSE(Eval<bool>("IsNull(a)"));  // destruction happens at the end of the frame
    Step();
    // Destroying the parent takes the child and the added component with it.
    EXPECT_TRUE(Eval<bool>("IsNull(a) and IsNull(child) and IsNull(looper)"));
    EXPECT_TRUE(Eval<bool>("SceneObject.Find('Renamed') == nil"));
    // The handle is stale by now, so the assignment has to fail whatever the value; the check asks
    // only that some error is raised.
    EXPECT_NE(ErrorOf("a.layer = 'high'"), "");
}

TEST_F(EngineBindTest, TransformMembersFromLua) {
    // Nothing is rotated yet, so both kinds of Translate move along the same axes: local (1, 2, 3)
    // becomes (1, 2, 4), then (1, 3, 4). With the root at (10, 0, 0) the world position is (11, 3,
    // 4).
    Run(R"(
        root = SceneObject.Create("Root").transform
        kid = SceneObject.Create("Kid").transform
        root.position = Vector3.New(10, 0, 0)
        kid:SetParent(root, false)
        kid.localPosition = Vector3(1, 2, 3)
        kid:Translate(0, 0, 1)
        kid:Translate(Vector3.up, Space.World)
    )");
    EXPECT_EQ(Eval<int>("root.childCount"), 1);
    // Child indices start at 0, unlike Lua's own tables, and an index past the end gives nil.
    EXPECT_TRUE(Eval<bool>("root:GetChild(0) == kid and root:GetChild(1) == nil"));
    EXPECT_TRUE(Eval<bool>("root:Find('Kid') == kid and kid.parent == root"));
    EXPECT_TRUE(Eval<bool>("kid.localPosition == Vector3.New(1, 3, 4)"));
    EXPECT_TRUE(Eval<bool>("kid.position == Vector3.New(11, 3, 4)"));
    EXPECT_TRUE(Eval<bool>("kid.root == root"));

    // The kid's local (1, 3, 4) is scaled to (2, 6, 8), the quarter turn about y takes (x, y, z)
    // to (z, y, -x), giving (8, 6, -2), and the root's position adds 10 to x: (18, 6, -2).
    Run("root.eulerAngles = Vector3.New(0, 90, 0); root.localScale = Vector3.one * 2");
    EXPECT_NEAR(Eval<double>("root.eulerAngles.y"), 90.0, 1e-3);
    EXPECT_NEAR(Eval<double>("kid.position.x"), 18.0, 1e-3);  // 10 + rotated (4 * 2)
    EXPECT_NEAR(Eval<double>("kid.position.z"), -2.0, 1e-3);
    EXPECT_TRUE(Eval<bool>("root.rotation == Quaternion.Euler(0, 90, 0)"));
    EXPECT_TRUE(Eval<bool>("(root.rotation * Vector3.forward) == root.forward"));

    Run("kid.parent = nil");
    EXPECT_EQ(Eval<int>("root.childCount"), 0);
    // A plain table with an x field isn't taken for a vector, and a number isn't taken for a
    // parent. The error names the type and the method.
    EXPECT_EQ(ErrorOf("kid:Translate({x = 1})"),
              "invalid arguments to method: Transform.Translate");
    EXPECT_EQ(ErrorOf("kid:SetParent(1)"), "invalid arguments to method: Transform.SetParent");
}

TEST_F(EngineBindTest, ValueTypesFromLua) {
    struct Case {
        const char* expression;
        bool expected;
    };
    // Some rows hold a rule worth knowing. Two reads of Vector3.zero are equal but not the same
    // object, hence the one false. Color.New with three numbers sets alpha to 1, and scaling a
    // colour scales alpha too: red times 0.5 has alpha 0.5. The dot product is 4 + 10 + 18 = 32.
    const Case cases[] = {
        {"Vector3.New(1, 2, 3) + Vector3.New(1, 1, 1) == Vector3.New(2, 3, 4)", true},
        {"Vector3.New(1, 2, 3) - Vector3.one == Vector3.New(0, 1, 2)", true},
        {"2 * Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3) * 2", true},
        {"Vector3.New(2, 4, 6) / 2 == Vector3.New(1, 2, 3)", true},
        {"-Vector3.right == Vector3.left", true},
        {"Vector3.New(3, 4, 0).magnitude == 5", true},
        {"Vector3.New(0, 0, 9).normalized == Vector3.forward", true},
        {"Vector3.Cross(Vector3.right, Vector3.up) == Vector3.forward", true},
        {"Vector3.Dot(Vector3.New(1, 2, 3), Vector3.New(4, 5, 6)) == 32", true},
        {"Vector3.Lerp(Vector3.zero, Vector3.New(10, 0, 0), 0.5) == Vector3.New(5, 0, 0)", true},
        {"Vector3.zero ~= Vector3.zero or rawequal(Vector3.zero, Vector3.zero)", false},
        {"tostring(Vector3.New(1, 2, 3)) == '(1.00, 2.00, 3.00)'", true},
        {"Vector2.New(3, 4).magnitude == 5 and Vector2(1, 1) + Vector2.one == Vector2(2, 2)", true},
        {"Vector4.New(1, 2, 3, 4) * 2 == Vector4.New(2, 4, 6, 8)", true},
        {"Color.New(1, 0.5, 0).a == 1 and Color.red * 0.5 == Color.New(0.5, 0, 0, 0.5)", true},
        {"Quaternion.identity * Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3)", true},
        {"(Quaternion.Euler(0, 90, 0) * Vector3.forward) == Vector3.right", true},
        {"Quaternion.AngleAxis(90, Vector3.up) == Quaternion.Euler(0, 90, 0)", true},
        {"Quaternion.Inverse(Quaternion.Euler(0, 90, 0)) * Quaternion.Euler(0, 90, 0) == "
         "Quaternion.identity",
         true},
        {"math.abs(Quaternion.Euler(10, 20, 30).eulerAngles.z - 30) < 1e-3", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval<bool>(c.expression), c.expected) << c.expression;
}

TEST_F(EngineBindTest, TimeApplicationInputScreenAndLogFromLua) {
    // Three frames of 0.125 s make 0.375 s. Both are exact in binary, so the times can be compared
    // without a tolerance.
    Step(3);
    EXPECT_EQ(Eval<int>("Time.frameCount"), 3);
    EXPECT_DOUBLE_EQ(Eval<double>("Time.time"), 0.375);
    EXPECT_DOUBLE_EQ(Eval<double>("Time.realtimeSinceStartup"), 0.375);
    EXPECT_DOUBLE_EQ(Eval<double>("Time.deltaTime"), 0.125);
    Run("Time.timeScale = 0.5");
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
    // The frame count can be read but not assigned from a script.
    EXPECT_NE(ErrorOf("Time.frameCount = 1"), "");

    EXPECT_TRUE(Eval<bool>("Application.platform == RuntimePlatform.LinuxPlayer"));
    EXPECT_FALSE(Eval<bool>("Application.isEditor"));
    Run("Application.targetFrameRate = 30");
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_EQ(Eval<int>("Screen.width"), engine::Screen::Width());

    engine::Input::InjectKey(engine::KeyCode::A, true);
    engine::Input::InjectTouch({7, {10, 20}, {1, 0}, engine::TouchPhase::Moved});
    engine::Input::InjectMousePosition({3, 4});
    // Input injected from C++ shows only after this step.
    Step();
    EXPECT_TRUE(Eval<bool>("Input.GetKeyDown(KeyCode.A) and Input.GetKey(KeyCode.A)"));
    EXPECT_FALSE(Eval<bool>("Input.GetKeyUp(KeyCode.A) or Input.GetKey(KeyCode.B)"));
    EXPECT_EQ(Eval<int>("Input.touchCount"), 1);
    // The argument is the place in the touch list, 0, while fingerId is the 7 given at injection.
    EXPECT_TRUE(
        Eval<bool>("Input.GetTouch(0).fingerId == 7 and "
                   "Input.GetTouch(0).position == Vector2.New(10, 20) and "
                   "Input.GetTouch(0).phase == TouchPhase.Moved"));
    EXPECT_TRUE(Eval<bool>("Input.mousePosition == Vector2.New(3, 4)"));
    // What a script injects is the next frame's input.
    Run("Input.InjectMousePosition(Vector2.New(30, 40)); Input.InjectMouseButton(0, true); "
        "Input.InjectKey(KeyCode.B, true)");
    EXPECT_FALSE(Eval<bool>("Input.GetMouseButton(0) or Input.GetKey(KeyCode.B)"));
    Step();
    EXPECT_TRUE(
        Eval<bool>("Input.GetMouseButtonDown(0) and Input.GetKeyDown(KeyCode.B) and "
                   "Input.mousePosition == Vector2.New(30, 40)"));
    // The up state belongs to the one frame in which the release arrives, so it is read after the
    // next step.
    Run("Input.InjectMouseButton(0, false); Input.InjectKey(KeyCode.B, false)");
    Step();
    EXPECT_TRUE(Eval<bool>("Input.GetMouseButtonUp(0) and Input.GetKeyUp(KeyCode.B)"));

    // Cleared so that the indices below count only the three lines of this script.
    logs.clear();
    Run("Log.Info('hello'); Log.Warning('careful'); Log.Error('bad')");
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0].type, engine::LogType::Log);
    EXPECT_EQ(logs[1].type, engine::LogType::Warning);
    EXPECT_EQ(logs[2].message, "bad");
}

// The data folder is made before the player that keeps its preferences there.
struct DataFolder {
    TempDir dir;
};

// Bases are built in the order they are listed, so the folder exists when the player's options ask
// for its path, and it outlives the player on the way down. As a member of this class it would be
// built after the player.
class PreferencesBindTest : protected DataFolder, public EngineLuaTest {
protected:
    PreferencesBindTest() : EngineLuaTest(engine::PlayerOptions{"", dir.Path().string()}) {}
};

TEST_F(PreferencesBindTest, PreferencesFromLua) {
    Run(R"(
        Preferences.SetInt("level", 7)
        Preferences.SetFloat("volume", 0.25)
        Preferences.SetString("name", "hero")
    )");
    // C++ reads what the script wrote: both sides work on one store.
    EXPECT_EQ(engine::Preferences::GetInt("level"), 7);
    EXPECT_EQ(Eval<int>("Preferences.GetInt('level')"), 7);
    // A missing key gives the caller's fallback, or 0 when none is passed.
    EXPECT_EQ(Eval<int>("Preferences.GetInt('missing', 3)"), 3);
    EXPECT_EQ(Eval<int>("Preferences.GetInt('missing')"), 0);
    EXPECT_DOUBLE_EQ(Eval<double>("Preferences.GetFloat('volume')"), 0.25);
    EXPECT_EQ(Eval<std::string>("Preferences.GetString('name')"), "hero");
    EXPECT_EQ(Eval<std::string>("Preferences.GetString('nobody', 'anon')"), "anon");
    EXPECT_TRUE(Eval<bool>("Preferences.HasKey('name')"));
    Run("Preferences.DeleteKey('name')");
    EXPECT_FALSE(Eval<bool>("Preferences.HasKey('name')"));
    EXPECT_TRUE(Eval<bool>("Preferences.Save()"));
    // The file is read only after Save has reported success; finding the key's name in it is
    // enough here.
    EXPECT_NE(dir.Read("preferences.json").find("level"), std::string::npos);
    Run("Preferences.DeleteAll()");
    EXPECT_FALSE(Eval<bool>("Preferences.HasKey('level')"));
    // A number is refused as a key, although Lua itself converts numbers to strings readily.
    EXPECT_EQ(ErrorOf("Preferences.SetInt(1, 2)"),
              "invalid arguments to method: Preferences.SetInt");
}

}  // namespace
}  // namespace kiln::test
