// The small shared utilities: GameUtility from a script on a headless scene, MessagePack bytes,
// parse-with-default tables, the self-mirroring dictionary, the quit-action holder and the local
// address lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/CallAllCodeManager.h"
#include "core/GameUtility.h"
#include "core/MsgPackSerializeHelp.h"
#include "core/MyRunTime.h"
#include "core/NetUtil.h"
#include "core/SafeParse.h"
#include "core/SerializableDictionary.h"
#include "engine/SceneObject.h"
#include "scene_lua_fixture.h"

using CommonComponent::SafeParse;
using kiln::engine::SceneObject;
using Tovi::Utils::GameUtility;

namespace {

// Adds nothing to the scene fixture. It gives these tests their own suite name and inherits the
// Run and RunSteps helpers they use.
class GameUtilityLuaTest : public scenelua::SceneLuaTest {};

// root -> a -> (x -> target, target); root -> b -> target
constexpr const char* kTree = R"(
GU = Tovi.Utils.GameUtility
function make(name, parent)
  local o = SceneObject.Create(name)
  if parent then o.transform.parent = parent.transform end
  return o
end
root = make("root"); a = make("a", root); x = make("x", a); deep = make("target", x)
shallow = make("target", a); b = make("b", root); other = make("target", b)
)";

// The steps share one Lua state and run in order, so the globals from kTree and the positions,
// layers and parents set by one step are what the next one sees. The lookups have to come before x
// is moved under b, because that move changes which subtree holds the deep target.
TEST_F(GameUtilityLuaTest, EveryMemberFromAScript) {
    ASSERT_EQ(Run(kTree), "");
    // Each pair is a script and the error text it must give, with an empty text for success.
    // Distance leaves height out: (0, 5, 0) to (3, -2, 4) gives sqrt(9 + 16) = 5, where counting y
    // would give about 8.6. After AddChildToTarget, x and deep drop from layer 3 to 0, which is
    // b's layer, so the child's whole subtree takes the new parent's layer.
    RunSteps({
        {"assert(GU.New() ~= nil)", ""},
        // Depth first: the first child's subtree before the second child; the direct lookup
        // under a child comes before that child's own children.
        {"assert(GU.FindChild(root, 'target') == shallow.transform)", ""},
        {"assert(GU.FindChild(x, 'target') == deep.transform)", ""},
        {"assert(GU.FindChild(root, 'x/target') == deep.transform)", ""},
        {"assert(GU.FindChild(b, 'target') == other.transform)", ""},
        {"assert(GU.FindChild(root, 'nobody') == nil)", ""},
        {"GU.FindChild(nil, 'x')", "GameUtility.FindChild: target is missing"},
        {"root.transform.position = Vector3(0, 5, 0); b.transform.position = Vector3(3, -2, 4)",
         ""},
        {"assert(math.abs(GU.Distance(root.transform, b.transform) - 5) < 1e-5)", ""},
        {"root.layer = 7; GU.SetChildLayer(a.transform, 3)", ""},
        {"assert(a.layer == 3 and x.layer == 3 and deep.layer == 3 and shallow.layer == 3)", ""},
        {"assert(root.layer == 7 and b.layer == 0)", ""},
        // A child from another parent, moved and turned, is reset under its new parent.
        {R"(x.transform.localPosition = Vector3(4, 4, 4)
            x.transform.localEulerAngles = Vector3(10, 20, 30)
            x.transform.localScale = Vector3(2, 2, 2)
            b.transform.localScale = Vector3(3, 3, 3)
            GU.AddChildToTarget(b.transform, x.transform))",
         ""},
        {"assert(x.transform.parent == b.transform)", ""},
        {"assert(x.transform.localPosition == Vector3.zero and x.transform.localScale == "
         "Vector3.one)",
         ""},
        {"assert(x.transform.localEulerAngles == Vector3.zero)", ""},
        {"assert(x.layer == 0 and deep.layer == 0)", ""},
        {"GU.AddChildToTarget(b.transform, nil)", "GameUtility.AddChildToTarget: child is missing"},
        {"GU.Distance(1, 2)", "invalid arguments to method: Tovi.Utils.GameUtility.Distance"},
    });
}

// The template form returns the component on the object it finds, or null when no name matches.
// Since x sits under a, finding it from root shows that this form also searches below the direct
// children.
TEST_F(GameUtilityLuaTest, TypedFindChildGivesTheComponent) {
    ASSERT_EQ(Run(kTree), "");
    SceneObject* root = SceneObject::Find("root");
    ASSERT_NE(root, nullptr);
    auto* t = GameUtility::FindChild<kiln::engine::Transform>(root, "x");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetSceneObject()->GetName(), "x");
    EXPECT_EQ(GameUtility::FindChild<kiln::engine::Transform>(root, "none"), nullptr);
}

TEST(MsgPackSerializeHelpTest, StandardBytes) {
    EXPECT_EQ(MsgPackSerializeHelp::Serialize(std::map<std::string, int>{}),
              std::vector<std::uint8_t>{0x80});
    // One pair is 0x81, the key is 0xa1 for a string of one byte followed by 't', and the value 0
    // fits in the single byte 0x00.
    const std::vector<std::uint8_t> logout = {0x81, 0xa1, 't', 0x00};
    EXPECT_EQ(MsgPackSerializeHelp::Serialize(std::map<std::string, int>{{"t", 0}}), logout);
    const auto back = MsgPackSerializeHelp::Deserialize<std::map<std::string, int>>(logout);
    EXPECT_EQ(back, (std::map<std::string, int>{{"t", 0}}));
    // A codec failure reaches the caller.
    using Map = std::map<std::string, int>;
    // The alias keeps the comma of the map type from splitting the macro's arguments. MessagePack
    // leaves 0xc1 unassigned, so no value can start with it, while the bytes in the next check
    // form a valid string that is not an int.
    EXPECT_ANY_THROW(MsgPackSerializeHelp::Deserialize<Map>({0xc1}));
    EXPECT_ANY_THROW(MsgPackSerializeHelp::Deserialize<int>({0xa1, 't'}));
}

// The value is 64 bits wide so that one row type serves both tables: 4294967295 fits a uint32_t
// but not an int32_t.
struct IntCase {
    const char* text;
    bool ok;
    int64_t value;  // the stored value (the default 7 on failure)
};

TEST(SafeParseTest, IntegersOfEveryWidth) {
    const IntCase cases[] = {
        {"12", true, 12},
        {" 12\t", true, 12},
        {"-12", true, -12},
        {"+12", true, 12},
        {"12a", false, 7},
        {"", false, 7},
        {" ", false, 7},
        {"1 2", false, 7},
        {"--1", false, 7},
        {"0x10", false, 7},
        {"1.5", false, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 7},
    };
    // The output starts at 0, so finding 7 after a failure proves that the default was written and
    // not that the variable was left alone. The 64-bit parser must agree on each row but
    // 2147483648, which is one past the 32-bit maximum and well within 64 bits.
    for (const IntCase& c : cases) {
        int32_t out = 0;
        EXPECT_EQ(SafeParse::ParseToInt(c.text, 7, out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
        int64_t out64 = 0;
        EXPECT_EQ(SafeParse::ParseToInt64(c.text, 7, out64),
                  c.ok || std::string(c.text) == "2147483648")
            << c.text;
    }
    // A sign is refused here even when it is a plus, unlike in the signed parsers, where "+12"
    // gives 12. Surrounding blanks are still accepted.
    const IntCase unsignedCases[] = {
        {"4294967295", true, 4294967295LL}, {"-1", false, 7}, {"+1", false, 7},
        {"4294967296", false, 7},           {" 5 ", true, 5},
    };
    for (const IntCase& c : unsignedCases) {
        uint32_t out = 0;
        EXPECT_EQ(SafeParse::ParseToUint(c.text, 7, out), c.ok) << c.text;
        EXPECT_EQ(out, static_cast<uint32_t>(c.value)) << c.text;
    }
    // The last value in range and the first one outside it are parsed into the same variable, so
    // the 7 has to replace the extreme value stored just before.
    int64_t i64 = 0;
    EXPECT_TRUE(SafeParse::ParseToInt64("-9223372036854775808", 7, i64));
    EXPECT_EQ(i64, INT64_MIN);
    EXPECT_FALSE(SafeParse::ParseToInt64("9223372036854775808", 7, i64));
    EXPECT_EQ(i64, 7);
    uint64_t u64 = 0;
    EXPECT_TRUE(SafeParse::ParseToUint64("18446744073709551615", 7, u64));
    EXPECT_EQ(u64, UINT64_MAX);
    EXPECT_FALSE(SafeParse::ParseToUint64("18446744073709551616", 7, u64));
    EXPECT_EQ(u64, 7u);
}

TEST(SafeParseTest, FloatsBooleansAndEnums) {
    struct FloatCase {
        const char* text;
        bool ok;
        float value;
    } floats[] = {{"1.5", true, 1.5f},   {" -2.25 ", true, -2.25f}, {"1e3", true, 1000.0f},
                  {"+.5", true, 0.5f},   {"abc", false, 7.0f},      {"1.5x", false, 7.0f},
                  {"1e99", false, 7.0f}, {"", false, 7.0f}};
    // 1e99 is well formed but beyond the largest float, about 3.4e38, so it must count as a
    // failure and give the default rather than infinity.
    for (const FloatCase& c : floats) {
        float out = 0;
        EXPECT_EQ(SafeParse::ParseToFloat(c.text, 7.0f, out), c.ok) << c.text;
        EXPECT_FLOAT_EQ(out, c.value) << c.text;
    }
    struct BoolCase {
        const char* text;
        bool ok, value;
    } bools[] = {{"True", true, true}, {"false", true, false}, {" TRUE ", true, true},
                 {"yes", false, true}, {"1", false, true},     {"", false, true}};
    // The default is true while the output starts false, so a refused text such as "1" is told
    // apart from an untouched output.
    for (const BoolCase& c : bools) {
        bool out = false;
        EXPECT_EQ(SafeParse::ParseToBool(c.text, true, out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
    enum class Mode { None, Fast, Slow };
    const std::vector<std::pair<std::string_view, Mode>> names = {
        {"None", Mode::None}, {"Fast", Mode::Fast}, {"Slow", Mode::Slow}};
    Mode m = Mode::None;
    // The second argument turns on case-insensitive matching: "slow" fails without it and gives
    // Slow with it. Each failing call passes a default that differs from what m holds, so the
    // check shows that m was overwritten.
    EXPECT_TRUE(SafeParse::ParseToEnum("Fast", false, Mode::None, m, names));
    EXPECT_EQ(m, Mode::Fast);
    EXPECT_FALSE(SafeParse::ParseToEnum("slow", false, Mode::None, m, names));
    EXPECT_EQ(m, Mode::None);
    EXPECT_TRUE(SafeParse::ParseToEnum("slow", true, Mode::None, m, names));
    EXPECT_EQ(m, Mode::Slow);
    EXPECT_FALSE(SafeParse::ParseToEnum("Medium", true, Mode::Fast, m, names));
    EXPECT_EQ(m, Mode::Fast);
}

TEST(SerializableDictionaryTest, MirrorsIntoTwoListsAndBack) {
    SerializableDictionary<std::string, int> d;
    d.Add("b", 2);
    d.Add("a", 1);
    d["c"] = 3;
    d.OnBeforeSerialize();
    // The lists keep insertion order, b, a, c, and the entry made through the index operator comes
    // last like any other new key.
    EXPECT_EQ(d._keys, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(d._values, (std::vector<int>{2, 1, 3}));

    // Three keys and two values restore two pairs.
    d._keys = {"x", "y", "z"};
    d._values = {10, 20};
    // Restoring replaces the old entries and pairs the lists by index up to the shorter one, so z
    // has no value and is dropped.
    d.OnAfterDeserialize();
    EXPECT_EQ(d.Count(), 2u);
    ASSERT_NE(d.Find("y"), nullptr);
    EXPECT_EQ(*d.Find("y"), 20);
    EXPECT_FALSE(d.ContainsKey("z"));

    d._keys = {"k", "k"};
    d._values = {1, 2};
    EXPECT_THROW(d.OnAfterDeserialize(), std::invalid_argument);

    // Made from another dictionary: only the lists are filled.
    SerializableDictionary<std::string, int> copy({{"p", 1}, {"q", 2}});
    EXPECT_EQ(copy.Count(), 0u);
    EXPECT_EQ(copy._keys, (std::vector<std::string>{"p", "q"}));
    // Lookups see nothing until this call builds the entries from the lists.
    copy.OnAfterDeserialize();
    EXPECT_EQ(copy.Count(), 2u);
}

TEST(MyRunTimeTest, HoldsTheQuitAction) {
    int runs = 0;
    EXPECT_FALSE(MyRunTime::HasQuitAction());
    EXPECT_FALSE(MyRunTime::DisableQuit());
    // The action captures a local by reference and is held in static state, so it has to be
    // cleared before the test returns.
    MyRunTime::SetQuitAction([&runs] { ++runs; });
    EXPECT_TRUE(MyRunTime::HasQuitAction());
    MyRunTime::AddQuitWait();
    MyRunTime::RemoveQuitWait();
    EXPECT_EQ(runs, 0);
    // DisableQuit runs the action before it returns, yet its result stays false with or without
    // one.
    EXPECT_FALSE(MyRunTime::DisableQuit());
    EXPECT_EQ(runs, 1);
    MyRunTime::ClearQuitAction();
    EXPECT_FALSE(MyRunTime::DisableQuit());
    EXPECT_EQ(runs, 1);
    Shell::Framework::CallAllCodeManager::CallMainGameCode();
}

TEST(NetUtilTest, LastIPv4AddressOfTheLocalHostOrEmpty) {
    const std::string ip = Core::NetUtil::GetAddressIP();
    if (ip.empty()) GTEST_SKIP() << "the local host name has no IPv4 address here";
    int a, b, c, d;
    char tail;
    EXPECT_EQ(std::sscanf(ip.c_str(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &tail), 4) << ip;
}

}  // namespace
