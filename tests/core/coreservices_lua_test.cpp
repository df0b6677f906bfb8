#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "core/AppPaths.h"
#include "core/CoreLua.h"
#include "core/CoreServices.h"
#include "core/GameConfig.h"
#include "core/PlatformDataAll.h"
#include "core/Util.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "support/TempDir.h"

using namespace kiln::engine;
using kiln::test::TempDir;

namespace {

// The core classes registered into a fresh VM, over a running player with the engine wiring.
class CoreLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleSink(false);
        m_level = Logger::level.load();
        PlatformDataAll::Reset();
        player =
            std::make_unique<Player>(PlayerOptions{package.Path().string(), data.Path().string()});
        Core::CoreServices::InstallEngineServices();
        Core::CoreServices::RegisterShellComponents();
        Core::CoreLua::RegisterCoreLua(registry);
        lua = std::make_unique<kiln::lua::LuaState>();
        lua->Bind(registry);
    }
    void TearDown() override {
        lua.reset();
        player->Shutdown();
        player.reset();
        Core::CoreServices::UninstallEngineServices();
        GameConfig::ResetSecrets();
        Log::SetEnabled(true);
        Logger::level = m_level;
        AssetConst::Reset(Core::AppPaths::Get());
        PlatformDataAll::Reset();
    }
    void Run(const std::string& code) {
        try {
            lua->DoString(code);
        } catch (const std::exception& e) {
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
        return {};
    }

    TempDir package{"kiln-lua-pkg-"};
    TempDir data{"kiln-lua-data-"};
    std::unique_ptr<Player> player;
    kiln::lua::Registry registry;
    std::unique_ptr<kiln::lua::LuaState> lua;
    Logger::LogLevel m_level{};
};

TEST_F(CoreLuaTest, LoggerLevelAndCalls) {
    Run(R"(
        Logger.level = 3
        Logger.LogError("from lua")
        assert(Logger.log_prefix == "Logger HH:mm:ss-fff ")
        assert(type(Logger.getTimestamp()) == "string")
    )");
    EXPECT_EQ(Logger::level.load(), Logger::LogLevel::ERROR);
    EXPECT_NE(Fails("Logger.log_prefix = 'x'"), "");
}

TEST_F(CoreLuaTest, FileToolUnderCoreNamespace) {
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

TEST_F(CoreLuaTest, UtilPreferencesAndCodecs) {
    Run(R"(
        Util.SetString("fromLua", "v1")
        assert(Util.GetString("fromLua") == "v1")
        assert(Util.HasKey("fromLua"))
        assert(Util.GetInt("missing", 5) == 5)
        assert(Util.Decode(Util.Encode("text")) == "text")
        assert(Util.md5("abc") == "900150983cd24fb0d6963f7d28e17f72")
        assert(Util.Int(2.5) == 2)
        assert(Util.GetPlatForm() == 100)
    )");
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
    EXPECT_EQ(AssetConst::XXTeaKeyStr, "set by lua");
    EXPECT_NE(Fails("AssetConst.PHY_LAYER = 3"), "");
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
    EXPECT_EQ(config->frameRate, 60);
    EXPECT_EQ(Logger::level.load(), Logger::LogLevel::INFO);
    const std::string before = GameConfig::clientSecret;
    EXPECT_NE(Fails("GameConfig.clientSecret = 'stolen'"), "");
    EXPECT_NE(Fails("GameConfig.instance.cachePath = '/tmp/x'"), "");
    EXPECT_EQ(GameConfig::clientSecret, before);

    // A destroyed configuration reads as nil, not as freed memory.
    Run("held = GameConfig.instance");
    config->GetSceneObject()->DestroyNow();
    Run("assert(GameConfig.instance == nil) assert(held == nil or not pcall(function() return "
        "held.frameRate end))");
}

TEST_F(CoreLuaTest, GameConfigUiSizeAndLanguageConfigFromTheScene) {
    kiln::lua::EngineBindings::Open(lua->L());  // the Vector2 value type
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
    EXPECT_FLOAT_EQ(config->uiSize.x, 640.0f);
    EXPECT_FLOAT_EQ(config->uiSize.y, 360.0f);
    ASSERT_EQ(config->languageConfig.tpls.size(), 2u);
    EXPECT_EQ(config->languageConfig.tpls[0].fonts, std::vector<std::string>{"Sans"});

    // A value that is no record is refused; a copy kept by a script outlives the component.
    EXPECT_NE(Fails("GameConfig.instance.languageConfig = 5"), "");
    config->GetSceneObject()->DestroyNow();
    Run(R"(assert(held.tpls[1].datas[1].value == "exit"))");
}

TEST_F(CoreLuaTest, PlatformDataRowsReadAndWrite) {
    SceneObject::Create("Config")->AddComponent("GameConfig");
    Run(R"(
        local row = GameConfig.instance.platformData
        row.webUrl = "http://127.0.0.1:8/lua/"
        local fresh = PlatformData.New()
        assert(fresh.useVoice == true)
    )");
    EXPECT_EQ(GameConfig::instance()->webUrl(), "http://127.0.0.1:8/lua/");
}

}  // namespace
