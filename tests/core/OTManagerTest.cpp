// The text table: parsing of key=value assets (comments, escapes, keys of any script),
// placeholders, duplicates, the default table through the resource facade, and the Lua table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/assetmgr_fixture.h"
#include "core/CoreLua.h"
#include "core/OTManager.h"
#include "luavm/Lua.h"
#include "support/LogCatcher.h"
#include "support/ScriptVm.h"

using Core::Manager::OTManager;

namespace {

class OTManagerTest : public ::testing::Test {
protected:
    void SetUp() override { OTManager::instance().Clear(); }
    void TearDown() override { OTManager::instance().Clear(); }
    OTManager& ot = OTManager::instance();
};

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<std::pair<std::string, std::string>> pairs;
};
// Tests show the case by its name.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class OTParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OTParseTest, ReadsThePairsInFileOrder) {
    EXPECT_EQ(OTManager::Parse(GetParam().text), GetParam().pairs);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OTParseTest,
    ::testing::Values(
        ParseCase{"CommentLineAndEscape",
                  "TITLE=Hello\n// a comment line\nMSG=Line one\\nLine two\n",
                  {{"TITLE", "Hello"}, {"MSG", "Line one\nLine two"}}},
        // The white space before a comment and every blank line after it go with it.
        ParseCase{"CommentTakesItsWhiteSpace",
                  "A=one   // note\n\n\n   \tB=two",
                  {{"A", "one"}, {"B", "two"}}},
        ParseCase{"ValueOverTwoLinesIsOneLine",
                  "LONG=first half\n\tsecond half\r\nNEXT=x",
                  {{"LONG", "first halfsecond half"}, {"NEXT", "x"}}},
        // Blanks stay, also at the ends of a value.
        ParseCase{"BlanksStay", "K= padded \n", {{"K", " padded "}}},
        ParseCase{"WebAddressIsCutAtItsSlashes",
                  "URL=http://example.invalid/x\nOTHER=y",
                  {{"URL", "http:"}, {"OTHER", "y"}}},
        // A word followed by '=' inside a value starts a new entry; other '=' stay.
        ParseCase{"WordAndEqualsInsideAValue", "EXPR=a = b c=d", {{"EXPR", "a = b "}, {"c", "d"}}},
        ParseCase{"TextBeforeTheFirstKeyIsIgnored", "junk text\n= also junk\nK=v", {{"K", "v"}}},
        // Text after a comment belongs to a new piece: a value does not continue across it.
        ParseCase{
            "ValueDoesNotContinueOverAComment", "A=foo // c\nbar\nB=x", {{"A", "foo"}, {"B", "x"}}},
        ParseCase{
            "UnicodeWordKeys",
            "名字=张三\nприветствие=здравствуйте\nनमस्ते=hi\nKEY_2=two",
            {{"名字", "张三"}, {"приветствие", "здравствуйте"}, {"नमस्ते", "hi"}, {"KEY_2", "two"}}},
        ParseCase{"OnlyComments", "// one\n//two\n   // three", {}}, ParseCase{"Empty", "", {}},
        ParseCase{"EmptyValue", "A=\nB=b", {{"A", ""}, {"B", "b"}}},
        ParseCase{"IllFormedBytesAreNoWordCharacters",
                  "A=\xff\xfe x\n\xc3=no\nB=\xe4\xb8",
                  {{"A", "\xff\xfe x\xc3=no"}, {"B", "\xe4\xb8"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST_F(OTManagerTest, PlaceholdersTakeOneDigitEach) {
    ot.AddOT("P=#1 has #2\nDIGITS=#12 and #9#1\nNONE=#0 #x #");
    EXPECT_EQ(ot.GetOT("P", {"a", "b"}), "a has b");
    EXPECT_EQ(ot.GetOT("P", {}), "#1 has #2");           // no arguments: the stored text
    EXPECT_EQ(ot.GetOT("DIGITS", {"a"}), "a2 and #9a");  // #9 has no argument and stays
    EXPECT_EQ(ot.GetOT("NONE", {"a"}), "#0 #x #");
    EXPECT_EQ(ot.GetOT("MISSING", {"a"}), "");
    EXPECT_EQ(OTManager::Get("P", {"x", "y"}), "x has y");
}

TEST_F(OTManagerTest, AllNinePlaceholders) {
    ot.AddOT("NINE=#9#8#7#6#5#4#3#2#1");
    EXPECT_EQ(ot.GetOT("NINE", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}), "987654321");
}

TEST_F(OTManagerTest, ParsingReplacesAndAddingKeepsWithAnError) {
    kiln::test::LogCatcher log;
    ot.AddOT("K=first\nK=second");
    EXPECT_EQ(ot.GetOT("K", {}), "second");
    EXPECT_FALSE(log.Has("Duplicate"));
    ot.AddOT(std::string("K"), std::string("third"));
    EXPECT_EQ(ot.GetOT("K", {}), "second");
    EXPECT_TRUE(log.Has(kiln::engine::LogType::Error, "AddOT - Error: Duplicate K in OT files"));
    ot.AddOT(std::string("NEW"), std::string("v"));
    EXPECT_TRUE(ot.ContainsOT("NEW"));
    ot.Clear();
    EXPECT_FALSE(ot.ContainsOT("K"));
    EXPECT_EQ(ot.Count(), 0u);
}

// The default table "CONFIG"/"OT" (the logical path "config/ot") comes through the resource facade,
// which gives its reference back; a missing asset leaves the table as it was.
class OTLoadTest : public assettest::AssetsTest {
protected:
    void TearDown() override {
        OTManager::instance().Clear();
        AssetsTest::TearDown();
    }
};

TEST_F(OTLoadTest, DefaultTableFromTheConfigBundle) {
    OTManager& ot = OTManager::instance();
    ot.Clear();
    Install("config/ot", TextBundle("config/ot", "TITLE=Hello // greeting\nBYE=Bye #1"));
    ot.AddOT("OLD=kept");
    ot.LoadDefaultOT();
    EXPECT_EQ(ot.GetOT("TITLE", {}), "Hello");
    EXPECT_EQ(ot.GetOT("BYE", {"you"}), "Bye you");
    EXPECT_EQ(ot.GetOT("OLD", {}), "kept");
    EXPECT_EQ(Mgr().FindInfo("config/ot"), nullptr);

    ot.LoadOT("CONFIG", "NOPE");
    EXPECT_EQ(ot.Count(), 3u);
}

class OTLuaTest : public OTManagerTest {
protected:
    void SetUp() override {
        OTManagerTest::SetUp();
        Core::CoreLua::RegisterOTManagerLua(registry);
        lua = std::make_unique<kiln::lua::LuaState>();
        lua->Bind(registry);
    }
    void TearDown() override {
        lua.reset();
        // LoadOT without a bundle marks the path missing in the bundle loader.
        Core::AssetMgr::instance()->Clear();
        OTManagerTest::TearDown();
    }
    std::string Run(const std::string& code) { return kiln::test::ChunkError(*lua, code); }
    kiln::lua::Registry registry;
    std::unique_ptr<kiln::lua::LuaState> lua;
};

TEST_F(OTLuaTest, EveryMemberAndForm) {
    struct Case {
        const char* code;
        const char* error;  // "" when the chunk must run
    } cases[] = {
        {"OT = Core.Manager.OTManager; T = OT.instance", ""},
        {"T:AddOT('GREET=Hi #1, #2\\nNAME=x')", ""},
        {"assert(T:ContainsOT('GREET') and not T:ContainsOT('nope'))", ""},
        {"assert(T:GetOT('GREET', {'a', 'b'}) == 'Hi a, b')", ""},
        {"assert(T:GetOT('GREET', 'a', 'b') == 'Hi a, b')", ""},
        {"assert(OT.Get('GREET', {'c', 'd'}) == 'Hi c, d')", ""},
        {"assert(OT.Get('GREET', 'c', 'd') == 'Hi c, d')", ""},
        {"assert(OT.Get('GREET') == 'Hi #1, #2')", ""},
        {"assert(OT.Get('missing', {}) == '')", ""},
        {"T:AddOT('NAME', 'y'); assert(T:GetOT('NAME', {}) == 'x')", ""},
        {"T:LoadOT('CONFIG', 'OT'); T:LoadDefaultOT()", ""},
        {"T:Clear(); assert(not T:ContainsOT('GREET'))", ""},
        {"OT.New()", "Error: Please use instance to get OTManager."},
        {"OT.instance = nil",
         "attempt to assign read-only variable Core.Manager.OTManager.instance"},
        {"T:GetOT(1, {}, 3, {})", "invalid arguments to method: Core.Manager.OTManager.GetOT"},
    };
    for (const Case& c : cases) {
        const std::string error = Run(c.code);
        if (*c.error == 0)
            EXPECT_EQ(error, "") << c.code;
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " -> " << error;
    }
}

}  // namespace
