// The running shell's start-up, driven the way kiln-shell drives it: a package folder, a player
// over it, the package applied and Core::ShellStartUp::Start. Nothing here installs a hook; the
// update road runs against nginx with the services the start-up installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "assets/SceneLoader.h"
#include "assets/UpdateQueries.h"
#include "core/AppPaths.h"
#include "core/AssetsBehaviour.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/PlatformDataAll.h"
#include "core/ShellStartUp.h"
#include "core/SplashPanel.h"
#include "core/Util.h"
#include "engine/Application.h"
#include "engine/BuiltinComponents.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/Player.h"
#include "engine/Scenes.h"
#include "luabridge/LuaClientTovi.h"
#include "support/BundleBuilder.h"
#include "support/NginxServer.h"
#include "support/StatusReplies.h"
#include "support/TempDir.h"
#include "update/LZ4Helper.h"
#include "update/PackFolder.h"
#include "update/VersionMgr.h"

namespace {

namespace fs = std::filesystem;
using Core::VersionMgr;
using kiln::test::BundleBuilder;
using kiln::test::TempDir;

constexpr const char* kGlobalLua = R"(
function Note(text) Engine.AddContentToErrorLog(text) end
)";

std::string MainLua(const std::string& edition) {
    return "function Main(debug)\n"
           "  Note('main " +
           edition +
           " ' .. tostring(debug))\n"
           "  Note('remote ' .. Engine.instance.remote_versionData)\n"
           "end\n";
}

std::string LuaBundle(const std::string& edition) {
    const TempDir scratch;
    const fs::path file = scratch.Path() / "lua.kiln3d";
    BundleBuilder("lua/lua")
        .Text("Common/Global.lua", kGlobalLua)
        .Text("Main.lua", MainLua(edition))
        .WriteTo(file);
    return TempDir::ReadFile(file);
}

// The status reply that says "run the hot update".
using kiln::test::NormalStatusReply;

class ShellStartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::engine::Log::SetConsoleSink(getenv("DBG") != nullptr);
        m_level = Logger::level.load();
        PlatformDataAll::Reset();
        Engine::SetLogError({});
        kiln::engine::RegisterBuiltinComponents();
    }
    void TearDown() override {
        Core::AssetMgr::instance()->Clear();
        Core::Utilities::Resourcer::ClearCacheAll();
        Core::Utilities::Resourcer::Clear();
        Core::Utilities::Resourcer::ClearLuaBytes();
        if (player) player->Shutdown();
        player.reset();
        Core::ShellStartUp::UninstallServices();
        Core::UpdateQueries::Reset();
        Core::AssetMgr::useUpdate = false;
        GameConfig::ResetSecrets();
        kiln::engine::Log::SetEnabled(true);
        Logger::level = m_level;
        AssetConst::Reset(Core::AppPaths::Get());
        PlatformDataAll::Reset();
        Engine::SetLogError({});
    }

    // A package whose first scene holds only the configuration, updating from nginx, with its
    // installed record, preload list and build time as packaged text assets and its scripts,
    // shader bundle and preload bundle installed.
    void WritePackage() {
        pkg.Write("package.json", R"({"name": "wired", "scenes": ["Start"]})");
        pkg.Write("scenes/Start.json", R"({"name": "Start", "objects": [{"name": "GameConfig",
            "components": [{"type": "GameConfig", "fields": {"platformTag": "vurkTest",
            "useLocalAssets": false, "debugFlg": true, "logLevel": "INFO"}}]}]})");
        pkg.Write("settings/platforms.json",
                  "{\"vurkTest\": {\"host\": \"" + nginx.Url("/post/") + "\", \"webUrl\": \"" +
                      nginx.Url("/upd") + "\", \"versionUrl\": \"" + nginx.Url("/upd") + "\"}}");
        pkg.Write("resources/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
        pkg.Write("resources/preloadFiles.txt", "1;common/ui");
        pkg.Write("resources/buildTime.txt", "2026-12-29 08:00");
        pkg.Write("streaming/and/lua/lua.kiln3d", LuaBundle("installed"));
        fs::create_directories(pkg.Path() / "streaming/and/shader");
        fs::create_directories(pkg.Path() / "streaming/and/common");
        fs::create_directories(pkg.Path() / "streaming/and/config");
        BundleBuilder("config/config")
            .Text("language.lua",
                  "return {\n  [\"LanguageId/1/NeedUpdate\"] = \"A new version is needed\",\n}\n")
            .WriteTo(pkg.Path() / "streaming/and/config/config.kiln3d");
        BundleBuilder shaders("shader/shader");
        shaders.Writer().AddShader("Kiln-Unlit");
        shaders.WriteTo(pkg.Path() / "streaming/and/shader/shader.kiln3d");
        BundleBuilder("common/ui")
            .Text("ui", "shared ui")
            .WriteTo(pkg.Path() / "streaming/and/common/ui.kiln3d");
    }

    // Serves the patch 5 -> 6, which brings new scripts, and the server's version text.
    void ServePatch() {
        TempDir src, packs;
        src.Write("lua/lua.kiln3d", LuaBundle("patched"));
        const std::string out = (packs.Path() / "update.upk5").string();
        ASSERT_GT(PackFolder::Pack(
                      src.Path().string() + "/", out, nullptr,
                      [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); }),
                  0);
        const std::string pack = TempDir::ReadFile(out);
        nginx.WriteFile("upd/and/update.upk5", pack);
        serverVersion = "and;3;1.2;5=0,6=" + std::to_string(pack.size()) + ";1.2.6;30;;";
        nginx.WriteFile("upd/and/versionData.txt", serverVersion);
        nginx.WriteFile("post/server/curTimeT", NormalStatusReply());
    }

    // What kiln-shell does between loading the package and running the frame loop.
    bool StartShell() {
        std::string error;
        auto package = kiln::engine::Package::Load(pkg.Path().string(), error);
        EXPECT_TRUE(package) << error;
        if (!package) return false;
        player = std::make_unique<kiln::engine::Player>(
            kiln::engine::PlayerOptions{package->path, data.Path().string()});
        package->Apply();
        return Core::ShellStartUp::Start(package->path);
    }

    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            player->Step(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    static bool LogHas(const std::string& part) {
        return Engine::GetLogError().find(part) != std::string::npos;
    }

    kiln::test::NginxServer nginx;
    TempDir pkg{"kiln-wired-pkg-"};
    TempDir data{"kiln-wired-data-"};
    std::unique_ptr<kiln::engine::Player> player;
    std::string serverVersion;

private:
    Logger::LogLevel m_level{};
};

TEST_F(ShellStartUpTest, UpdatesPreloadsWarmsUpTheShadersAndStartsTheGame) {
    WritePackage();
    ServePatch();
    ASSERT_TRUE(StartShell());
    ASSERT_NE(Engine::instance(), nullptr);
    // The start-up text table came through the bundle loader, which took the bundle back.
    ASSERT_NE(GameConfig::instance(), nullptr);
    EXPECT_EQ(GameConfig::instance()->GetLanguageById(LanguageId::NeedUpdate),
              "A new version is needed");
    EXPECT_EQ(Core::AssetMgr::instance()->GetAssetsAB("config/config"), nullptr);
    ASSERT_TRUE(FramesUntil([] { return LogHas("main "); })) << Engine::GetLogError();

    // The scripts of the patch run, with the debug flag and the server's version text.
    EXPECT_TRUE(LogHas("main patched true")) << Engine::GetLogError();
    EXPECT_FALSE(LogHas("main installed")) << Engine::GetLogError();
    EXPECT_TRUE(LogHas("remote " + serverVersion)) << Engine::GetLogError();
    EXPECT_EQ(Engine::instance()->remote_versionData, serverVersion);
    EXPECT_TRUE(Core::AssetMgr::useUpdate);
    VersionMgr& vm = *VersionMgr::instance();
    EXPECT_EQ(vm.localUpdateVer(), 6);
    EXPECT_TRUE(vm.HasUpdate("lua/lua"));
    // The packaged record and build time were read.
    ASSERT_TRUE(vm.installVD.has_value());
    EXPECT_EQ(vm.installVD->updateVersion, 5);
    EXPECT_EQ(vm.GetVersionTime(), "2026-12-29 08:00");
    // The preload entry stays loaded; the shader warm-up finishes on the facade's step.
    EXPECT_NE(Core::AssetMgr::instance()->GetAssetsAB("common/ui"), nullptr);
    ASSERT_TRUE(FramesUntil([] { return Core::Utilities::Resourcer::ShaderWarmedUp(); }));
    EXPECT_NE(Core::Utilities::Resourcer::GetShader("Kiln/Unlit"), nullptr);
    EXPECT_FALSE(AssetsBehaviour::instance()->isShowLoadingPanel);
    // The whole road asked nginx for the status, the version and the pack.
    const std::string log = nginx.AccessLog();
    for (const char* path :
         {"/post/server/curTimeT", "/upd/and/versionData.txt", "/upd/and/update.upk5"})
        EXPECT_NE(log.find(path), std::string::npos) << path << "\n" << log;
}

TEST_F(ShellStartUpTest, TheResourceFacadesRefusalsReachTheErrorLog) {
    WritePackage();
    ServePatch();
    ASSERT_TRUE(StartShell());
    AssetConst::appSplit = true;
    VersionMgr::instance()->appSplitLoaded = false;
    VersionMgr::instance()->Init();
    EXPECT_EQ(Core::Utilities::Resourcer::GetAsset<kiln::engine::Asset>("scenes/far_away"),
              nullptr);
    EXPECT_TRUE(LogHas("asset not in appSource scenes/far_away")) << Engine::GetLogError();
}

// The first run as the running shell does it: with the scripts' switch off (IsReadStreaming
// false) and the status Check, the installed files listed in the packaged "streamingFiles" are
// copied into the download cache before the game starts, once per installed version.
TEST_F(ShellStartUpTest, AFirstRunUnpacksTheInstalledFilesIntoTheCache) {
    WritePackage();
    const std::string inner = "{\"abcdsstatusvwxyq\":\"fghii1klmno\"}";
    nginx.WriteFile("post/server/curTimeT", "{\"isbos\":\"" + Util::Encode(inner) + "\"}");
    std::string list;
    for (const char* file : {"lua/lua.kiln3d", "common/ui.kiln3d", "shader/shader.kiln3d"}) {
        if (!list.empty()) list += ",";
        list += std::string(file) + ":" +
                std::to_string(fs::file_size(pkg.Path() / "streaming/and" / file));
    }
    pkg.Write("resources/streamingFiles.txt", list);
    VersionMgr::IsReadStreaming = false;
    const bool started = StartShell();
    if (started) {
        EXPECT_TRUE(FramesUntil([] { return LogHas("main "); })) << Engine::GetLogError();
    }
    VersionMgr::IsReadStreaming = true;
    ASSERT_TRUE(started);
    for (const char* file : {"lua/lua.kiln3d", "common/ui.kiln3d", "shader/shader.kiln3d"}) {
        EXPECT_EQ(TempDir::ReadFile(fs::path(AssetConst::localCacheURI) / file),
                  TempDir::ReadFile(pkg.Path() / "streaming/and" / file))
            << file;
    }
    EXPECT_EQ(Util::GetPreferenceStore()->GetString(VersionMgr::LOCAL_APP_DECODE_FLG, ""),
              VersionMgr::instance()->installVD->appShowVersion);
}

TEST_F(ShellStartUpTest, AMalformedSettingsFileStopsTheStart) {
    WritePackage();
    pkg.Write("settings/platforms.json", "{ not json");
    EXPECT_FALSE(StartShell());
}

}  // namespace

namespace {

// A level switch replaces the first scene: the splash the start-up made (the update front
// end's pump, which also steps the bundle loader) and a scene loader the first scene holds
// live on, so a later switch still loads its scene bundles.
TEST_F(ShellStartUpTest, TheSplashAndTheSceneLoaderOutliveALevelSwitch) {
    WritePackage();
    ServePatch();
    pkg.Write("package.json", R"({"name": "wired", "scenes": ["Start", "Other"]})");
    pkg.Write("scenes/Start.json", R"({"name": "Start", "objects": [{"name": "GameConfig",
        "components": [{"type": "GameConfig", "fields": {"platformTag": "vurkTest",
        "useLocalAssets": false, "logLevel": "INFO"}}]},
        {"name": "SceneLoader", "components": [{"type": "SceneLoader"}]}]})");
    pkg.Write("scenes/Other.json", R"({"name": "Other", "objects": [{"name": "Ground"}]})");
    fs::create_directories(pkg.Path() / "streaming/and/extra");
    BundleBuilder("extra/extra")
        .Text("extra", "later")
        .WriteTo(pkg.Path() / "streaming/and/extra/extra.kiln3d");
    ASSERT_TRUE(StartShell());
    ASSERT_TRUE(FramesUntil([] { return LogHas("main "); })) << Engine::GetLogError();
    ASSERT_NE(SceneLoader::instance(), nullptr);
    ASSERT_TRUE(kiln::engine::Scenes::LoadScene("Other", kiln::engine::LoadSceneMode::Single));
    player->Step(0.0f);
    player->Step(0.0f);
    EXPECT_EQ(kiln::engine::Scenes::ActiveSceneName(), "Other");
    EXPECT_NE(SplashPanel::instance(), nullptr);
    EXPECT_NE(SceneLoader::instance(), nullptr);
    // The pump still runs the bundle loader: a bundle asked for now arrives.
    bool loaded = false;
    Core::AssetMgr::instance()->GetAssetAsync<kiln::engine::Asset>(
        "extra/extra", AssetType::def,
        std::function<void(kiln::engine::Asset*)>(
            [&loaded](kiln::engine::Asset*) { loaded = true; }),
        nullptr, false, -1);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(FramesUntil([&] { return loaded; }));
}

}  // namespace
