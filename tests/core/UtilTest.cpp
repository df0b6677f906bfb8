/*
 * Exercises the static Util functions: preference keys, Base64 and MD5, number conversions, random
 * draws, clocks, platform paths, Lua search paths and the network hook. Util and AppPaths hold
 * their settings process-wide, so the two fixtures install what a test needs and clear or restore
 * it afterwards. A test that changes shared state without a fixture, such as the hooks or the
 * random seed, has to tidy up itself. Expected values are written out as literals or taken from a
 * second function that must agree, so most tests are a table and a loop over it.
 */
#include "core/Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>

#include "core/MemoryPreferenceStore.h"
#include "engine/Random.h"
#include "support/TempDir.h"

using Core::AppPaths;
using Core::MemoryPreferenceStore;
using Core::RuntimePlatform;
using kiln::test::TempDir;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with an empty store and
// a save count that begins afresh. Keeping the store as a member lets a test look behind Util at
// the raw keys.
class UtilPrefs : public ::testing::Test {
protected:
    void SetUp() override { Util::SetPreferenceStore(store); }
    // Util's store is shared by the whole process; without this a later test would still be
    // writing into the store of a finished one.
    void TearDown() override { Util::SetPreferenceStore(nullptr); }
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
};

// For tests that switch the platform. The paths in force are saved before the first Use call and
// put back at the end, so the pretended platform doesn't leak into other tests.
class UtilPaths : public ::testing::Test {
protected:
    void SetUp() override { saved = AppPaths::Get(); }
    void TearDown() override {
        AppPaths::Set(saved);
        // The runtime file test points this at a temporary directory of its own, which later tests
        // must not inherit.
        Util::SetGeneratedCodeDir("");
        // RemoveLuaPath compares whole entries, so each is handed back just as the list holds it,
        // trailing '/' included.
        for (const auto& p : Util::luaPaths()) Util::RemoveLuaPath(p);
    }
    // Derives the full set of paths from a platform and two root directories, and makes it
    // current. The fixed default roots let the expected paths be literals on any machine.
    static void Use(RuntimePlatform platform, const std::string& data = "/opt/game/Data",
                    const std::string& persistent = "/home/u/.local/kiln") {
        AppPaths::Set(AppPaths::Default(platform, data, persistent));
    }
    AppPaths saved;
};

std::string Upper(std::string s) {
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
    // plain char may hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TEST_F(UtilPrefs, KeysCarryThePrefix) {
    Util::SetString("a", "value");
    EXPECT_EQ("MUNE__a", Util::GetKey("a"));
    EXPECT_EQ("value", store->GetString("MUNE__a", "none"));
    EXPECT_EQ("value", Util::GetString("a"));
    EXPECT_TRUE(Util::HasKey("a"));
    EXPECT_FALSE(Util::HasKey("MUNE__a"));  // the prefix is added a second time
    // One setter call makes one save; the reads and key checks in between add none.
    EXPECT_EQ(1, store->SaveCount());
}

TEST_F(UtilPrefs, SettersReplaceValuesOfAnotherTypeAndGettersDefault) {
    EXPECT_EQ(0, Util::GetInt("n"));
    EXPECT_EQ(7, Util::GetInt("n", 7));
    EXPECT_EQ("", Util::GetString("n"));
    EXPECT_FLOAT_EQ(0.0f, Util::GetFloat("n"));
    EXPECT_FLOAT_EQ(1.5f, Util::GetFloat("n", 1.5f));
    // One key holds one value of one type. After SetInt the text is gone and GetString falls back
    // to its default; after SetFloat, GetInt gives the 3 passed in and not a 2 cut from 2.25.
    Util::SetString("n", "text");
    Util::SetInt("n", 12);
    EXPECT_EQ(12, Util::GetInt("n"));
    EXPECT_EQ("", Util::GetString("n"));
    Util::SetFloat("n", 2.25f);
    EXPECT_FLOAT_EQ(2.25f, Util::GetFloat("n"));
    EXPECT_EQ(3, Util::GetInt("n", 3));
    // One save for each of SetString, SetInt and SetFloat; the getters leave the count alone.
    EXPECT_EQ(3, store->SaveCount());

    Util::RemoveData("n");
    EXPECT_FALSE(Util::HasKey("n"));
    EXPECT_EQ(3, store->SaveCount());  // removal does not save
}

TEST_F(UtilPrefs, Base64StoredValues) {
    EXPECT_EQ("", Util::GetStringByBase64("absent"));
    Util::SetStringByBase64("s", "foo");
    // The value is encoded twice: "foo" becomes "Zm9v", and that text is encoded again before it
    // is stored.
    EXPECT_EQ("Wm05dg==", store->GetString("MUNE__s", ""));
    EXPECT_EQ("foo", Util::GetStringByBase64("s"));
    // Stored with the plain setter, so the text is no Base64 at all. Reading it raises an error,
    // whereas an absent key quietly gives an empty string.
    Util::SetString("bad", "not base64!");
    EXPECT_THROW(Util::GetStringByBase64("bad"), std::invalid_argument);
}

// Lengths from zero to six bytes pass through each padding form twice: two '=' signs, one, and
// none.
TEST(UtilCodecs, Base64Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(encoded, Util::Encode(plain));
        EXPECT_EQ(plain, Util::Decode(encoded));
        // Base64Encode is Encode applied twice, and Base64Decode undoes both layers. Mixing the
        // two pairs would leave one layer on.
        EXPECT_EQ(Util::Encode(Util::Encode(plain)), Util::Base64Encode(plain));
        EXPECT_EQ(plain, Util::Base64Decode(Util::Base64Encode(plain)));
    }
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    std::string binary("\x00\xff\x10\x80", 4);
    EXPECT_EQ(binary, Util::FromBase64(Util::ToBase64(binary)));
    EXPECT_EQ("\xE4\xBD\xA0\xE5\xA5\xBD", Util::Decode(Util::Encode("\xE4\xBD\xA0\xE5\xA5\xBD")));
    EXPECT_EQ("foobar", Util::Decode("Zm9v\r\nYmFy"));  // line breaks are ignored
}

TEST(UtilCodecs, InvalidBase64Fails) {
    // In turn: padding one sign short, a single character that can't fill a byte, a character
    // outside the alphabet, padding in front, data after complete padding, and data after a '='
    // inside the last group.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zm9", "Zg==Zg==", "Zm=v"})
        EXPECT_THROW(Util::Decode(bad), std::invalid_argument) << bad;
}

TEST(UtilCodecs, Md5Rfc1321Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The three functions share one digest and differ in letter case: md5 and HashToMD5Hex give
    // lower case, Md5Sum upper case. The 62 and 80 character texts need a second 64-byte block,
    // since padding and length take at least nine bytes.
    for (const auto& [text, digest] : vectors) {
        EXPECT_EQ(digest, Util::md5(text));
        EXPECT_EQ(digest, Util::HashToMD5Hex(text));
        EXPECT_EQ(Upper(digest), Util::Md5Sum(text));
    }
}

TEST(UtilCodecs, Md5SumCountsNonAsciiAsQuestionMark) {
    // The two bytes of the accented letter count as one '?'. The literal is split because "\xA9b"
    // would be read as one longer hex escape.
    EXPECT_EQ(Util::Md5Sum("a?b"), Util::Md5Sum("a\xC3\xA9"
                                                "b"));           // e-acute
    EXPECT_EQ(Util::Md5Sum("?"), Util::Md5Sum("\xE4\xBD\xA0"));  // one CJK character
    EXPECT_NE(Util::md5("\xC3\xA9"), Util::md5("?"));            // md5 uses UTF-8 bytes
}

TEST(UtilCodecs, Md5File) {
    TempDir dir;
    std::string p = dir.Write("f.bin", "message digest");
    EXPECT_EQ("f96b697d7cb7938d525a2f31aaf161d0", Util::md5file(p));
    // A try block is used in place of EXPECT_THROW because the message is checked as well; rfind
    // with position 0 tests only whether the text starts with the prefix.
    try {
        Util::md5file(dir.File("missing"));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(0u, std::string(e.what()).rfind("md5file() fail, error:", 0)) << e.what();
    }
}

TEST(UtilConversions, IntRoundsHalfToEvenAndParsesText) {
    // An exact half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    const std::pair<double, int> numbers[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.49, 1}, {7, 7}};
    for (const auto& [in, out] : numbers) EXPECT_EQ(out, Util::Int(in)) << in;
    EXPECT_EQ(42, Util::Int("42"));
    EXPECT_EQ(-7, Util::Int(" -7 "));
    EXPECT_THROW(Util::Int("x"), std::invalid_argument);
    // Text must be a whole number: "1.5" is refused, though the number 1.49 is accepted and
    // rounded.
    EXPECT_THROW(Util::Int("1.5"), std::invalid_argument);
    EXPECT_THROW(Util::Int(3e10), std::out_of_range);
    EXPECT_THROW(Util::Int("99999999999"), std::out_of_range);
}

TEST(UtilConversions, FloatRoundsToHundredths) {
    EXPECT_FLOAT_EQ(1.23f, Util::Float(1.234));
    EXPECT_FLOAT_EQ(2.5f, Util::Float(2.5));
    EXPECT_FLOAT_EQ(3.14f, Util::Float("3.14159"));
    EXPECT_THROW(Util::Float("abc"), std::invalid_argument);
}

TEST(UtilConversions, LongReadsHexadecimal) {
    EXPECT_EQ(255, Util::Long("ff"));
    EXPECT_EQ(16, Util::Long("10"));
    // Even a number is taken by its decimal digits and read as hexadecimal: 10 becomes "10", which
    // is 16.
    EXPECT_EQ(16, Util::Long(int64_t{10}));
    // Sixteen F digits set all 64 bits, which is -1 as a signed value.
    EXPECT_EQ(-1, Util::Long("FFFFFFFFFFFFFFFF"));
    EXPECT_THROW(Util::Long("xyz"), std::invalid_argument);
    EXPECT_THROW(Util::Long("10000000000000000"), std::invalid_argument);  // over 64 bits
}

TEST(UtilConversions, TextChecks) {
    // Uid gives what follows the last underscore, which may be nothing, or the whole text if there
    // is none.
    EXPECT_EQ("c", Util::Uid("a_b_c"));
    EXPECT_EQ("", Util::Uid("abc_"));
    EXPECT_EQ("abc", Util::Uid("abc"));
    // The two checks differ on empty text, which only IsNumber accepts, and on digits and
    // fractions outside ASCII, which only IsNumeric accepts. Neither takes a minus sign.
    struct Case {
        const char* text;
        bool isNumber;
        bool isNumeric;
    };
    const Case cases[] = {
        {"", true, false},         {"123", true, true},
        {"12a", false, false},     {"\xD9\xA3", false, true},  // ARABIC-INDIC DIGIT THREE
        {"\xC2\xBD", false, true},                             // VULGAR FRACTION ONE HALF
        {"-1", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.isNumber, Util::IsNumber(c.text)) << c.text;
        EXPECT_EQ(c.isNumeric, Util::IsNumeric(c.text)) << c.text;
    }
    EXPECT_TRUE(Util::CheckEnvironment());
}

TEST(UtilConversions, RandomRanges) {
    // The integer form leaves out its upper bound, so 3 to 4 can only give 3; equal bounds give
    // that bound. The float form may return either end.
    EXPECT_EQ(3, Util::Random(3, 4));
    EXPECT_EQ(5, Util::Random(5, 5));
    for (int i = 0; i < 200; ++i) {
        int v = Util::Random(0, 10);
        EXPECT_TRUE(v >= 0 && v < 10);
        float f = Util::Random(1.0f, 2.0f);
        EXPECT_TRUE(f >= 1.0f && f <= 2.0f);
    }
}

TEST(UtilConversions, RandomDrawsFromTheEnginesGenerator) {
    // The same seed gives the engine's own sequence, interleaving both range forms.
    kiln::engine::Random::InitState(20261229);
    // Elements of a braced list are evaluated left to right, so both lists draw in the same order.
    // As function arguments the draws could come in any order.
    const std::vector<double> fromUtil = {double(Util::Random(0, 1000)), Util::Random(0.0f, 1.0f),
                                          double(Util::Random(-5, 5))};
    kiln::engine::Random::InitState(20261229);
    const std::vector<double> fromEngine = {double(kiln::engine::Random::Range(0, 1000)),
                                            kiln::engine::Random::Range(0.0f, 1.0f),
                                            double(kiln::engine::Random::Range(-5, 5))};
    EXPECT_EQ(fromUtil, fromEngine);
    // The generator is shared by the process, so it is seeded afresh to keep later tests off the
    // fixed sequence.
    kiln::engine::Random::InitState(std::random_device{}());
}

TEST(UtilClocks, EpochMillisecondsAndTimeOfDay) {
    int64_t t = Util::GetTime();
    // A clock that counted seconds would be about a thousand times too small to pass.
    EXPECT_GT(t, 1600000000000);  // after 2020
    EXPECT_TRUE(std::regex_match(Util::GetCurrTime(), std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d)")));
}

TEST_F(UtilPaths, DataAndContentPathsByPlatform) {
    struct Case {
        RuntimePlatform platform;
        const char* dataPath;
        const char* appContent;
        const char* localAssets;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, "/home/u/.local/kiln/mune/",
         "jar:file:///opt/game/Data!/assets/", "jar:file:///opt/game/Data!/assets/"},
        {RuntimePlatform::IPhonePlayer, "/home/u/.local/kiln/mune/", "/opt/game/Data/Raw/",
         "file:///opt/game/Data/Raw/"},
        {RuntimePlatform::WindowsPlayer, "/opt/game/Data/StreamingAssets/",
         "/opt/game/Data/StreamingAssets/", "file:////opt/game/Data/StreamingAssets/"},
        {RuntimePlatform::OSXEditor, "/opt/game/Data/StreamingAssets/",
         "/opt/game/Data/StreamingAssets/", "file:///opt/game/Data/StreamingAssets/"},
        {RuntimePlatform::OSXPlayer, "c:/mune/", "/opt/game/Data/StreamingAssets/",
         "file:////opt/game/Data/StreamingAssets/"},
        {RuntimePlatform::LinuxPlayer, "/home/u/.local/kiln/mune/",
         "/opt/game/Data/StreamingAssets/", "file:///opt/game/Data/StreamingAssets/"},
    };
    for (const Case& c : cases) {
        Use(c.platform);
        SCOPED_TRACE(static_cast<int>(c.platform));
        EXPECT_EQ(c.dataPath, Util::DataPath());
        EXPECT_EQ(c.appContent, Util::AppContentPath());
        EXPECT_EQ(c.localAssets, AppPaths::Get().LocalAssetsPath());
        EXPECT_EQ(static_cast<int>(c.platform), Util::GetPlatForm());
    }
    // Windows keeps its own drive-path forms.
    Use(RuntimePlatform::WindowsPlayer, "C:/Game/Data", "C:/Users/u/AppData/kiln");
    EXPECT_EQ("file:///C:/Game/Data/StreamingAssets/", AppPaths::Get().LocalAssetsPath());
    EXPECT_EQ("C:/Game/Data/StreamingAssets/", Util::DataPath());
}

TEST_F(UtilPaths, ApplePlatforms) {
    const std::pair<RuntimePlatform, bool> cases[] = {
        {RuntimePlatform::IPhonePlayer, true},   {RuntimePlatform::OSXEditor, true},
        {RuntimePlatform::OSXPlayer, true},      {RuntimePlatform::Android, false},
        {RuntimePlatform::WindowsPlayer, false}, {RuntimePlatform::LinuxPlayer, false},
    };
    for (const auto& [platform, apple] : cases) {
        Use(platform);
        EXPECT_EQ(apple, Util::isApplePlatform()) << static_cast<int>(platform);
    }
    // GetPlatForm hands out the enum's number, so changing this value would change what its
    // callers receive.
    EXPECT_EQ(100, static_cast<int>(RuntimePlatform::LinuxPlayer));
}

TEST_F(UtilPaths, LuaPathOfModuleNames) {
    Use(RuntimePlatform::LinuxPlayer);
    const std::string expected = "/opt/game/Data/Resources/Common/Global.lua";
    // Dots become directory separators, but a ".lua" ending in either case is recognised first;
    // otherwise the second name would end in "Global/lua.lua".
    EXPECT_EQ(expected, Util::LuaPath("Common.Global"));
    EXPECT_EQ(expected, Util::LuaPath("Common.Global.lua"));
    EXPECT_EQ("/opt/game/Data/Resources/Common/Global.lua", Util::LuaPath("Common.Global.LUA"));
}

TEST_F(UtilPaths, LuaSearchPaths) {
    TempDir dir;
    EXPECT_EQ("Main.lua", Util::SearchLuaPath("Main.lua"));  // empty list
    // The list keeps the order of adding, ends each entry with '/', and ignores a repeated entry,
    // so three calls leave two entries.
    Util::AddLuaPath(dir.File("one"));
    Util::AddLuaPath(dir.File("one"));
    Util::AddLuaPath(dir.File("two").string() + "/");
    EXPECT_EQ(
        (std::vector<std::string>{dir.File("one").string() + "/", dir.File("two").string() + "/"}),
        Util::luaPaths());
    EXPECT_EQ(dir.File("two").string() + "/Main.lua",
              Util::SearchLuaPath("Main.lua"));  // last tried
    dir.Write("two/Main.lua", "");
    dir.Write("one/Other.lua", "");
    EXPECT_EQ(dir.File("two").string() + "/Main.lua", Util::SearchLuaPath("Main.lua"));
    // Main.lua is found under the second entry and Other.lua under the first, so an existing file
    // wins wherever its directory stands.
    EXPECT_EQ(dir.File("one").string() + "/Other.lua", Util::SearchLuaPath("Other.lua"));
    Util::RemoveLuaPath(dir.File("one"));  // without '/': no entry matches
    EXPECT_EQ(2u, Util::luaPaths().size());
    Util::RemoveLuaPath(dir.File("one").string() + "/");
    EXPECT_EQ(1u, Util::luaPaths().size());
}

TEST_F(UtilPaths, RuntimeFileCheckAndEditorOnlyDump) {
    TempDir dir;
    Use(RuntimePlatform::LinuxPlayer, dir.Path());
    // A player build isn't checked: the directory is still empty and the result is 0 all the same.
    EXPECT_EQ(0, Util::CheckRuntimeFile());
    Util::PrintDataToTxt("dump", dir.File("player.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("player.txt")));

    Use(RuntimePlatform::OSXEditor, dir.Path());
    // In the editor the checks go in order. The result is -1 until StreamingAssets holds
    // files.txt, where another file doesn't count, then -2 until the generated code directory is
    // set and has a file in it.
    EXPECT_EQ(-1, Util::CheckRuntimeFile());
    dir.Write("StreamingAssets/other.txt", "x");
    EXPECT_EQ(-1, Util::CheckRuntimeFile());
    dir.Write("StreamingAssets/files.txt", "x");
    EXPECT_EQ(-2, Util::CheckRuntimeFile());
    dir.Write("Generated/Wrap.cpp", "x");
    Util::SetGeneratedCodeDir(dir.File("Generated"));
    EXPECT_EQ(0, Util::CheckRuntimeFile());
    Util::PrintDataToTxt("dump", dir.File("editor.txt"));
    EXPECT_EQ("dump", TempDir::ReadFile(dir.File("editor.txt")));
}

TEST(UtilNetwork, ReachabilityHook) {
    Util::Reachability state = Util::Reachability::NotReachable;
    Util::Hooks hooks;
    // The hook captures the local variable by reference, so assigning to state changes the next
    // answer without installing the hook again.
    hooks.reachability = [&] { return state; };
    Util::SetHooks(hooks);
    EXPECT_FALSE(Util::NetAvailable());
    EXPECT_FALSE(Util::IsWifi());
    state = Util::Reachability::CarrierData;
    EXPECT_TRUE(Util::NetAvailable());
    EXPECT_FALSE(Util::IsWifi());
    state = Util::Reachability::LocalArea;
    EXPECT_TRUE(Util::NetAvailable());
    EXPECT_TRUE(Util::IsWifi());
    // Must come before the test returns, as the hook refers to a local variable that is about to
    // vanish.
    Util::SetHooks({});
}
