/*
 * Runs Lua chunks against the core bindings and checks both what a script sees and what the C++
 * side holds afterwards. Chunks that should succeed go through Run, which turns a Lua error into a
 * test failure, while chunks that must be refused go through Fails, which hands back the error
 * text. Script globals last as long as the VM, and every test gets its own, so a value kept by one
 * chunk can be used by a later chunk of the same test only.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "core/AppPaths.h"
#include "core/CoreLua.h"
#include "core/CoreServices.h"
#include "core/GameConfig.h"
#include "core/PlatformDataAll.h"
#include "core/UserConfig.h"
#include "core/Util.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"

using namespace kiln::engine;
using kiln::test::TempDir;

namespace {

// The core classes registered into a fresh VM, over a running player with the engine wiring.
class CoreLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The classes go into the registry first, then Bind gives the new VM what was registered.
        Core::CoreLua::RegisterCoreLua(registry);
        lua = std::make_unique<kiln::lua::LuaState>();
        lua->Bind(registry);
    }
    // Closes the VM before the fixture's members are destroyed, so whatever the script still holds
    // is released while the shell and its player exist.
    void TearDown() override { lua.reset(); }
    void Run(const std::string& code) {
        try {
            lua->DoString(code);
        } catch (const std::exception& e) {
            // FAIL returns from Run only. The calling test goes on, so one script error can be
            // followed by further failures that it caused.
            FAIL() << e.what();
        }
    }
    // The Lua error text of a chunk that must fail.
    std::string Fails(const std::string& code) {
        try {
            lua->DoString(code);
        } catch (const std::exception& e) {
            return e.what();
        }
        // An empty text means the chunk ran through without an error, which is why callers compare
        // the result with "".
        return {};
    }

    kiln::test::WiredShell shell{"kiln-lua-"};
    // These are references into the shell, so the shell has to stay declared above them: members
    // are initialised in declaration order.
    TempDir& package = shell.package;
    TempDir& data = shell.data;
    std::unique_ptr<Player>& player = shell.player;
    kiln::lua::Registry registry;
    std::unique_ptr<kiln::lua::LuaState> lua;
};

TEST_F(CoreLuaTest, LoggerLevelAndCalls) {
    Run(R"(
        Logger.level = 3
        Logger.LogError("from lua")
        assert(Logger.log_prefix == "Logger HH:mm:ss-fff ")
        assert(type(Logger.getTimestamp()) == "string")
    )");
    // The script sets the level as a plain number, and 3 arrives as ERROR. LogError in the same
    // chunk is therefore still at the permitted level.
    EXPECT_EQ(Logger::level.load(), Logger::LogLevel::ERROR);
    // The prefix can be read from a script but not assigned; the attempt has to raise.
    EXPECT_NE(Fails("Logger.log_prefix = 'x'"), "");
}

TEST_F(CoreLuaTest, FileToolUnderCoreNamespace) {
    // The path is pasted into a single-quoted Lua string, so it must contain no quote or
    // backslash. The expected size of 14 is the length of "written by lua".
    const std::string file = package.File("lua/note.txt").string();
    Run("local path = '" + file + R"('
        assert(Core.FileTool.WriteAllText(path, "written by lua"))
        assert(Core.FileTool.IsExistFile(path))
        assert(Core.FileTool.ReadAllText(path) == "written by lua")
        assert(Core.FileTool.GetFileSize(path) == 14)
        assert(not Core.FileTool.IsExistFile(path .. ".none"))
        assert(Core.FileTool.IsAbsolutePath("http://x"))
    )");
    EXPECT_EQ(package.Read("lua/note.txt"), "written by lua");
}

// Util.Int reads text as decimal, so "42" gives 42. Util.Long reads its argument as hexadecimal
// digits even when it is a number: 10 is taken as "10" in base 16 and gives 16, and "ff" gives
// 255. GetInt returns its second argument when the key is absent.
TEST_F(CoreLuaTest, UtilPreferencesAndCodecs) {
    Run(R"(
        Util.SetString("fromLua", "v1")
        assert(Util.GetString("fromLua") == "v1")
        assert(Util.HasKey("fromLua"))
        assert(Util.GetInt("missing", 5) == 5)
        assert(Util.Decode(Util.Encode("text")) == "text")
        assert(Util.md5("abc") == "900150983cd24fb0d6963f7d28e17f72")
        assert(Util.Int(2.5) == 2)
        assert(Util.Int(true) == 1 and Util.Int(false) == 0)
        assert(Util.Int("42") == 42)
        assert(Util.Long(10) == 16 and Util.Long("ff") == 255)
        assert(Util.GetPlatForm() == 100)
    )");
    // Util puts a prefix before each key, so the script's fromLua is stored as MUNE__fromLua. The
    // script itself uses the short name for both writing and reading.
    EXPECT_EQ(player->GetPreferences().GetString("MUNE__fromLua"), "v1");
}

TEST_F(CoreLuaTest, AssetConstAndResConfig) {
    Run(R"(
        assert(AssetConst.GetAssetDir(2) == "config/")
        AssetConst.XXTeaKeyStr = "set by lua"
        assert(AssetConst.PLATFROM_DIR == "/and/")
        assert(Core.Config.ResConfig.LUA == "Lua")
        assert(Core.Config.ResConfig.New() ~= nil)
    )");
    // The assignment in Lua changed the C++ static itself, not a field of some table on the
    // script's side.
    EXPECT_EQ(AssetConst::XXTeaKeyStr, "set by lua");
    EXPECT_NE(Fails("AssetConst.PHY_LAYER = 3"), "");
}

TEST_F(CoreLuaTest, LoggerTakesAnyValueAndTheFormatForms) {
    // Captures from DEBUG upwards, so that the plain Log calls are recorded along with the errors.
    kiln::test::CapturedLog log(Logger::LogLevel::DEBUG);
    Run(R"(
        Logger.Log(42)
        Logger.LogWarning(true)
        Logger.LogError(nil)
        Logger.LogFatal("ids {0} and {1}", {7, "x"})
        Logger.Log("kept {0}", {})
    )");
    const auto lines = log.Lines();
    // One line per call, the nil one included. This has to be an ASSERT because the loop below
    // indexes the lines by position.
    ASSERT_EQ(lines.size(), 5u);
    const size_t prefix = std::string(Logger::log_prefix).size();
    // LogFatal comes out with the Error kind, as LogError does. Placeholders count from 0 while
    // the Lua table counts from 1, so {0} takes the first element: {7, "x"} gives "ids 7 and x".
    const std::vector<std::pair<Logger::LogType, std::string>> expected = {
        {Logger::LogType::Log, "42"},
        {Logger::LogType::Warning, "true"},
        {Logger::LogType::Error, ""},  // nil writes the prefix alone
        {Logger::LogType::Error, "ids 7 and x"},
        {Logger::LogType::Log, "kept {0}"},  // no arguments: braces stay
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].first, expected[i].first) << i;
        // The time in a line differs between runs, so only its width is checked: "Logger
        // HH:mm:ss-fff " has 20 characters and a real stamp must fill the same 20, which makes the
        // line for 42 exactly 22 long. A shorter line has to stop the test here, since substr
        // throws when its start lies past the end.
        ASSERT_EQ(lines[i].second.size(), prefix + expected[i].second.size()) << lines[i].second;
        EXPECT_EQ(lines[i].second.compare(0, 7, "Logger "), 0) << lines[i].second;
        EXPECT_EQ(lines[i].second.substr(prefix), expected[i].second) << i;
    }

    // Below the level nothing is written, whatever the form.
    log.Clear();
    Logger::level = Logger::LogLevel::ERROR;
    Run(R"(Logger.Log("x {0}", {1}) Logger.LogWarning({}) Logger.LogError("e"))");
    // Of the three calls only LogError reaches the ERROR level; the format form and the table
    // argument are dropped without a line.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Lines()[0].second.substr(prefix), "e");
}

// A read that finds no file gives nil, so a script can tell it from an empty file. GetFileInfo
// differs: a missing file still gives a record, with exists false and length 0, and only an empty
// path gives nil.
TEST_F(CoreLuaTest, FileToolGivesNilWhereThereIsNoResult) {
    const std::string dir = data.Path().string();
    // CreateDirectory takes a file path, makes the folder that holds it and returns that folder.
    // For g.txt the folder is already there, so the answer is nil. The raw C++ string leaves \0 to
    // Lua, which makes it a zero byte; the length of 3 shows that bytes after it are not cut off.
    Run("local dir = '" + dir + R"('
        assert(Core.FileTool.ReadAllText(dir .. "/none.txt") == nil)
        assert(Core.FileTool.ReadBytesFromFile(dir .. "/none.bin") == nil)
        assert(Core.FileTool.ReadAllText("") == nil)

        assert(Core.FileTool.CreateDirectory(dir .. "/made/f.txt") == dir .. "/made")
        assert(Core.FileTool.CreateDirectory(dir .. "/made/g.txt") == nil)  -- exists already

        assert(Core.FileTool.WriteBytesToFile(dir .. "/made/b.bin", "a\0b", false))
        assert(Core.FileTool.ReadBytesFromFile(dir .. "/made/b.bin") == "a\0b")

        local info = Core.FileTool.GetFileInfo(dir .. "/made/b.bin")
        assert(info.exists == true and info.length == 3)
        local missing = Core.FileTool.GetFileInfo(dir .. "/made/none")
        assert(missing.exists == false and missing.length == 0)
        assert(Core.FileTool.GetFileInfo("") == nil)
    )");
}

TEST_F(CoreLuaTest, FileToolWriteFormsAndAbsentArguments) {
    kiln::test::CapturedLog log(Logger::LogLevel::DEBUG);
    const std::string dir = data.Path().string();
    // The third argument may be the encoding or the append flag, and after an encoding a fourth
    // may carry the flag. "one" starts the file, "+two" is appended by the four-argument form and
    // "+three" by the three-argument form. Without the flag, or with false, the file is replaced.
    Run("local dir = '" + dir + R"('
        local F = Core.FileTool
        assert(F.WriteAllText(dir .. "/t.txt", "one", F.utf8))
        assert(F.WriteAllText(dir .. "/t.txt", "+two", F.utf8, true))
        assert(F.WriteAllText(dir .. "/t.txt", "+three", true))
        assert(F.ReadAllText(dir .. "/t.txt") == "one+two+three")
        assert(F.WriteAllText(dir .. "/t.txt", "new", F.utf8, false))
        assert(F.ReadAllText(dir .. "/t.txt") == "new")
        -- Absent contents empty the file; an absent path writes nothing.
        assert(F.WriteAllText(dir .. "/t.txt", nil) == true)
        assert(F.ReadAllText(dir .. "/t.txt") == "")
        assert(F.WriteAllText(nil, "x") == false)
        -- Absent data is the argument error, not a script error.
        assert(F.WriteBytesToFile(dir .. "/b.bin", nil, false) == false)
        assert(F.IsExistFile(dir .. "/b.bin") == false)
    )");
    // Nil contents are logged and yet the call returns true with the file emptied, whereas a nil
    // path is logged and returns false.
    EXPECT_TRUE(log.Contains("FileTool.WriteAllText(),args Error (contents == null)"));
    EXPECT_TRUE(log.Contains("FileTool.WriteAllText(),args Error (path == null)"));
    // The nil path has to be reported as null. This message would mean that it had been taken for
    // an empty path.
    EXPECT_FALSE(log.Contains("(path.Length < 1)"));
    EXPECT_TRUE(log.Contains("FileTool.writeBytesToFile(),args Error"));
    // A number as third argument is neither an encoding nor a flag, so it fits no form and raises.
    EXPECT_NE(Fails("Core.FileTool.WriteAllText('" + dir + "/t.txt', 'x', 7)"), "");
}

TEST_F(CoreLuaTest, AssetConstListsAreTheShellsOwn) {
    // The list answers to both its own members and Lua syntax: Count and # agree, indexes start at
    // 1, and an index past the end gives nil instead of an error.
    Run(R"(
        local list = AssetConst.preloadFiles
        list:Add("roles/hero")
        assert(list.Count == 1 and #list == 1 and list[1] == "roles/hero" and list[2] == nil)
        assert(AssetConst.preloadFiles:Contains("roles/hero"))
        assert(AssetConst.stayMemery.Count == 4)
    )");
    // What the script added is the shell's list: the availability check sees it.
    EXPECT_EQ(AssetConst::preloadFiles, (std::vector<std::string>{"roles/hero"}));
    EXPECT_TRUE(AssetConst::IsAppSources("roles/hero"));
    // Remove tells whether it took an entry out, so the second call with the same name answers
    // false.
    Run(R"(
        assert(AssetConst.preloadFiles:Remove("roles/hero") == true)
        assert(AssetConst.preloadFiles:Remove("roles/hero") == false)
    )");
    EXPECT_FALSE(AssetConst::IsAppSources("roles/hero"));
    // The content of the list may change, but the field cannot be pointed at another table.
    EXPECT_NE(Fails("AssetConst.preloadFiles = {}"), "");
}

TEST_F(CoreLuaTest, AssetConstPairTextRoundTripAndConstants) {
    // Pairs are split at commas and each pair at its colons, where a third part is dropped:
    // "c:x:ignored" gives c = "x". DicToVer writes the keys in sorted order, so input that began
    // with b comes back as "a:1,b:2,c:x". Empty text and nil both give an empty table, and the
    // number 5 is written as text.
    Run(R"(
        local dic = AssetConst.VerToDic("b:2,a:1,c:x:ignored")
        assert(dic.a == "1" and dic.b == "2" and dic.c == "x")
        local text = AssetConst.DicToVer(dic)
        assert(text == "a:1,b:2,c:x", text)
        local back = AssetConst.VerToDic(text)
        assert(back.a == "1" and back.b == "2" and back.c == "x")
        assert(AssetConst.DicToVer({}) == "")
        assert(next(AssetConst.VerToDic("")) == nil)
        assert(next(AssetConst.VerToDic(nil)) == nil)
        assert(AssetConst.DicToVer({k = 5}) == "k:5")
        assert(AssetConst.GetAppFiles("appFiles") == nil)
    )");
    // The trailing comma leaves an empty last pair with no value, which is an error and is not
    // skipped.
    EXPECT_NE(Fails(R"(AssetConst.VerToDic("a:1,"))"), "");
    // A repeated key is refused; the later value does not replace the earlier one.
    EXPECT_NE(Fails(R"(AssetConst.VerToDic("a:1,a:2"))"), "");
    // A table as value has no text form to write, unlike the number above.
    EXPECT_NE(Fails(R"(AssetConst.DicToVer({a = {}}))"), "");

    // The first entry of each pair is the exact name a script uses. Keep the spelling as it is,
    // since the loop pastes it into Lua code.
    const std::vector<std::pair<std::string, std::string>> constants = {
        {"UPDATE_UPK", "update.upk"},
        {"appFiles_split", "appFiles.split"},
        {"appFiles_split_aab", "appFiles.split_aab"},
        {"APP_SPLITE_FILE", "Assets/appFiles"},
        {"APP_SPLITE_FILE_EXT", ".split"},
        {"APP_SPLITE_AAB_FILE_EXT", ".split_aab"},
        {"app_file_dir", "app_file_dir"},
        {"file_name_versionFileURL", "versionFileURL.txt"},
        {"file_name_sourcesUpdateURL", "sourcesUpdateURL.txt"},
        {"file_name_hostURL", "hostURL.txt"},
        {"APP_URL_CONFIG", "appUrlConfig.txt"},
        {"APP_STREAM_FILES", "streamingFiles"},
        {"APP_STREAM_FILES_MAPPING", "fileMapping"},
        {"APP_STREAM_FILES_DEMAPPING", "fileDeMapping"},
        {"APP_BUNDLE_INFOS", "bundleInfos"},
        {"APP_BUILDTIME", "buildTime"},
        {"MANIFEST_NAME", "StreamingAssets"},
        {"MANIFEST_EXTENSION", ".manifest"},
        {"ABSOLUTE_LOCAL_FILE", "file://"},
        {"TEXT_EXTENSION", ".txt"},
        {"_txt", ".txt"},
        {"UIDir", "gui"},
        {"FNOT_PATH", "font/font"},
        {"changeBundlePathAndNameflag", "-"},
        {"EFFECT_COM", "effectCom"},
        {"SCENE_COM", "sceneCom"},
        {"ACTION_COM", "action"},
        {"compress_mode_rar", "rar"},
        {"compress_mode_aab", "aab"},
        {"compress_mode_lz4", "lz4"},
        {"compress_mode_LZMA", "LZMA"},
        {"key_line_num", "key_line_num"},
    };
    for (const auto& [name, value] : constants) {
        // The second argument of assert becomes the error text, so a mismatch shows the value that
        // was found.
        Run("assert(AssetConst." + name + " == '" + value + "', AssetConst." + name + ")");
        EXPECT_NE(Fails("AssetConst." + name + " = 'changed'"), "") << name;
    }
}

TEST_F(CoreLuaTest, UtilDownloadLineAndMemberReach) {
    Util::LineServices s;
    s.compressMode = [] { return std::string("aab"); };
    std::vector<int> started;
    s.curSplit = [] { return 2; };
    s.startLoadSplit = [&started](int32_t n) { started.push_back(n); };
    s.removePackBySplitNum = [](int32_t) {};
    Util::SetLineServices(std::move(s));
    // The flag is static and would carry over into later tests, so its value is kept and put back
    // at the end.
    const bool savedCdn = AssetConst::is_use_cdn_in_aab;
    // SetLineNum also stores the number as a preference, which is why GetInt finds it under
    // key_line_num.
    Run(R"(
        Util.SetLineNum(2)
        assert(Util.GetLineNum() == 2)
        assert(Util.GetInt(AssetConst.key_line_num) == 2)
        Util.ClearMemory()
        assert(Util.isLogin == false)
        Util.AddCertificatesSignedWithASpecificPublicKey(nil)
    )");
    // Setting the line started one split load and no more; a second start would make the vector
    // longer.
    EXPECT_EQ(started, std::vector<int>{2});
    // The installed startLoadSplit holds a reference to the local vector, so it must be taken out
    // before that vector goes out of scope.
    Util::SetLineServices({});
    AssetConst::is_use_cdn_in_aab = savedCdn;
}

TEST_F(CoreLuaTest, GameConfigInstanceMembersAndReadOnlySecrets) {
    auto* config =
        static_cast<GameConfig*>(SceneObject::Create("Config")->AddComponent("GameConfig"));
    ASSERT_NE(config, nullptr);
    Run(R"(
        local c = GameConfig.instance
        assert(c ~= nil)
        assert(c == GameConfig.instance)
        assert(c.csVersion == 55)
        assert(c.frameRate == 30)
        c.frameRate = 60
        assert(c.platformData.id == c.platformTag)
        assert(c.strPlatformId == "vurk")
        assert(#GameConfig.clientSecret == 32)
        c:SetLogLevel(4)
        assert(c.logLevel == 4)
        assert(c.loginUrl == c.host .. "user/login")
    )");
    // The write through the script's handle reached the component itself.
    EXPECT_EQ(config->frameRate, 60);
    EXPECT_EQ(Logger::level.load(), Logger::LogLevel::INFO);
    // A copy, so the last comparison is made against the old text and not against the field
    // itself.
    const std::string before = GameConfig::clientSecret;
    EXPECT_NE(Fails("GameConfig.clientSecret = 'stolen'"), "");
    EXPECT_NE(Fails("GameConfig.instance.cachePath = '/tmp/x'"), "");
    EXPECT_EQ(GameConfig::clientSecret, before);

    // A destroyed configuration reads as nil, not as freed memory.
    Run("held = GameConfig.instance");
    // DestroyNow acts at once, so no frame has to be stepped before the next chunk.
    config->GetSceneObject()->DestroyNow();
    // The handle kept in held may either compare equal to nil or raise when a field is read, which
    // pcall catches. Reading a value from it would fail the test.
    Run("assert(GameConfig.instance == nil) assert(held == nil or not pcall(function() return "
        "held.frameRate end))");
}

TEST_F(CoreLuaTest, GameConfigUiSizeAndLanguageConfigFromTheScene) {
    kiln::lua::EngineBindings::Open(lua->L());  // the Vector2 value type
    // These fields have the shape a scene would supply. The second template names only its
    // language, so its datas must come out as an empty list and not as nil.
    const nlohmann::json fields = {
        {"uiSize", {1280, 720}},
        {"languageConfig",
         {{"tpls",
           {{{"language", 2},
             {"datas", {{{"id", 16}, {"value", "exit"}}, {{"id", 3}, {"value", "notice"}}}},
             {"fonts", {"Sans"}}},
            {{"language", 3}}}}}}};
    auto* config = static_cast<GameConfig*>(
        SceneObject::Create("Config")->Attach(std::make_unique<GameConfig>(), &fields));
    ASSERT_EQ(GameConfig::instance(), config);
    // The size must carry the same metatable as Vector2.New gives, so that scripts can use it like
    // any other vector. Lists inside the record are ordinary 1-based Lua tables.
    Run(R"(
        local c = GameConfig.instance
        local size = c.uiSize
        assert(size.x == 1280 and size.y == 720, tostring(size.x))
        assert(getmetatable(size) == getmetatable(Vector2.New(0, 0)))
        c.uiSize = Vector2.New(640, 360)

        local tpls = c.languageConfig.tpls
        assert(#tpls == 2)
        local first = tpls[1]
        assert(first.language == 2)
        assert(#first.datas == 2)
        assert(first.datas[1].id == 16 and first.datas[1].value == "exit")
        assert(first.datas[2].value == "notice")
        assert(first.fonts[1] == "Sans" and #first.fonts == 1)
        assert(tpls[2].language == 3 and #tpls[2].datas == 0)
        -- A record read is the script's own copy: the component keeps its table.
        first.fonts = {"Changed"}
        assert(c.languageConfig.tpls[1].fonts[1] == "Sans")
        held = c.languageConfig
    )");
    // Assigning a whole Vector2 does reach the component, in contrast to changing a field inside a
    // record that was read.
    EXPECT_FLOAT_EQ(config->uiSize.x, 640.0f);
    EXPECT_FLOAT_EQ(config->uiSize.y, 360.0f);
    ASSERT_EQ(config->languageConfig.tpls.size(), 2u);
    EXPECT_EQ(config->languageConfig.tpls[0].fonts, std::vector<std::string>{"Sans"});

    // A value that is no record is refused; a copy kept by a script outlives the component.
    EXPECT_NE(Fails("GameConfig.instance.languageConfig = 5"), "");
    config->GetSceneObject()->DestroyNow();
    // The held table is a full copy, nested lists included, so it still reads after the component
    // is gone.
    Run(R"(assert(held.tpls[1].datas[1].value == "exit"))");
}

TEST_F(CoreLuaTest, PlatformDataRowsReadAndWrite) {
    SceneObject::Create("Config")->AddComponent("GameConfig");
    // The row is live, unlike languageConfig: setting webUrl on it changes what the component
    // answers, with no need to assign the row back.
    Run(R"(
        local row = GameConfig.instance.platformData
        row.webUrl = "http://127.0.0.1:8/lua/"
        local fresh = PlatformData.New()
        assert(fresh.useVoice == true)
    )");
    EXPECT_EQ(GameConfig::instance()->webUrl(), "http://127.0.0.1:8/lua/");
}

TEST_F(CoreLuaTest, UserConfigKeepsTextsThroughASave) {
    // Starts without an instance left over from earlier, so the first lookup of "absent" meets a
    // fresh store.
    UserConfig::ResetInstance();
    Run(R"(
        local store = UserConfig.GetInstance()
        assert(store:GetValue("absent") == "")
        store:SetConfig("server", "10.0.0.1:7000,backup")
        assert(store:Save())
    )");
    // Drops the copy in memory, so the next GetInstance has to load what Save wrote. Without this
    // the check would pass even if nothing had been saved. The text holds a colon and a comma,
    // which must come back unchanged.
    UserConfig::ResetInstance();
    Run(R"(assert(UserConfig.GetInstance():GetValue("server") == "10.0.0.1:7000,backup"))");
    UserConfig::ResetInstance();
}

}  // namespace
