#include "assets/AssetConst.h"

#include <gtest/gtest.h>

#include <set>

#include "assets/AssetPathConfig.h"
#include "assets/ResConfig.h"

#include "support/CapturedLog.h"
#include "support/TempDir.h"

using Core::AppPaths;
using Core::RuntimePlatform;
using kiln::test::CapturedLog;
using kiln::test::TempDir;
using T = AssetType;

namespace {

class AssetConstTest : public ::testing::Test {
protected:
    void SetUp() override { AssetConst::Reset(AppPaths::Get()); }
    void TearDown() override { AssetConst::Reset(AppPaths::Get()); }
};

}  // namespace

TEST_F(AssetConstTest, KindsAndTheirRules) {
    struct Row {
        T type;
        const char* folder;
        bool pack;
        bool canUnload;
        bool refer;
    };
    const Row rows[] = {
        {T::lua, "lua/", true, true, false},
        {T::cfg, "config/", false, true, true},
        {T::font, "font/", true, true, true},
        {T::shader, "shader/", true, false, true},
        {T::appSources, "main/", false, true, true},
        {T::comUITexture, "comuitextures/", false, false, true},
        {T::comAtla, "comatlas/", false, false, true},
        {T::comTexture, "comtextures/", false, false, true},
        {T::common, "common/", true, false, true},
        {T::uiModule, "gui/", false, true, true},
        {T::scene, "scenes/", false, true, true},
        {T::prefab, "prefabs/", false, true, true},
        {T::effect, "effect/", false, true, true},
        {T::equ, "equip/", false, true, true},
        {T::role, "roles/", false, true, true},
        {T::texture, "texture/", false, true, false},
        {T::sound, "sound/", false, true, false},
        {T::terrain, "terrains/", false, true, false},
        {T::anim, "animations/", false, true, false},
        {T::video, "video/", false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.folder);
        EXPECT_EQ(r.folder, AssetConst::GetAssetDir(r.type));
        std::string path = std::string(r.folder) + "thing";
        EXPECT_EQ(r.type, AssetConst::GetAssetType(path));
        EXPECT_EQ(r.pack, AssetConst::IsPackBundle(r.type));
        EXPECT_EQ(r.canUnload, AssetConst::CanUnLoadAsset(path));
        EXPECT_EQ(r.refer, AssetConst::HasReferBundle(r.type));
        EXPECT_TRUE(AssetConst::NeedBundle(r.type));
    }
    EXPECT_EQ(20u, AssetConst::_assets().size());
    EXPECT_EQ(T::font, AssetConst::_assets().front().first);
    EXPECT_EQ(T::video, AssetConst::_assets().back().first);
    EXPECT_FALSE(AssetConst::IsPackBundle(T::def));
    EXPECT_TRUE(AssetConst::HasReferBundle(T::def));
    EXPECT_THROW(AssetConst::GetAssetDir(T::def), std::out_of_range);
    EXPECT_THROW(AssetConst::GetAssetDir(static_cast<T>(21)), std::out_of_range);
}

TEST_F(AssetConstTest, KindOfPath) {
    const std::pair<const char*, T> cases[] = {
        {"shader/shader", T::shader},
        {"font/font", T::font},
        {"roles/m_d_c_001", T::role},
        {"x/roles/a", T::def},
        {"", T::def},
        {"Comatlas/icons", T::def},
        {"comatlas/icons", T::comAtla},
        {"config/config", T::cfg},
        {"guide", T::def},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(type, AssetConst::GetAssetType(path)) << path;
    EXPECT_FALSE(AssetConst::CanUnLoadAsset("shader/shader"));
    EXPECT_TRUE(AssetConst::CanUnLoadAsset("roles/m_d_c_001"));  // keep list is not applied here
    EXPECT_TRUE(AssetConst::CanUnLoadAsset("nowhere/x"));
}

TEST_F(AssetConstTest, KindLists) {
    auto all = AssetConst::GetAllType();
    ASSERT_EQ(20u, all.size());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(static_cast<T>(i + 1), all[static_cast<size_t>(i)]);
    const auto& preload = AssetConst::GetPreloadType();
    EXPECT_EQ((std::vector<T>{T::shader, T::comAtla, T::comUITexture, T::comTexture, T::common}),
              preload);
    EXPECT_EQ(&preload, &AssetConst::GetPreloadType());
    EXPECT_EQ((std::vector<T>{T::font, T::comAtla, T::comUITexture}), AssetConst::GetComUI());
    EXPECT_EQ((std::vector<T>{T::shader, T::comTexture, T::common}), AssetConst::GetComOutUI());
    auto a = AssetConst::GetComUI();
    a.clear();
    EXPECT_EQ(3u, AssetConst::GetComUI().size());  // a new list every call
}

TEST_F(AssetConstTest, ResourcesAndAppSources) {
    EXPECT_TRUE(AssetConst::InResoures(T::font));
    EXPECT_TRUE(AssetConst::InResoures(T::appSources));
    EXPECT_FALSE(AssetConst::InResoures(T::shader));
    EXPECT_TRUE(AssetConst::InResoures(std::string("fontx")));
    EXPECT_TRUE(AssetConst::InResoures(std::string("main/login")));
    EXPECT_FALSE(AssetConst::InResoures(std::string("gui/main")));

    EXPECT_TRUE(AssetConst::IsAppSources("config/config"));
    EXPECT_TRUE(AssetConst::IsAppSources("comAtlas/icons"));
    EXPECT_FALSE(AssetConst::IsAppSources("comatlas/icons"));
    EXPECT_FALSE(AssetConst::IsAppSources("roles/a"));
    AssetConst::preloadFiles.push_back("comatlas/icons");
    EXPECT_TRUE(AssetConst::IsAppSources("comatlas/icons"));
    EXPECT_FALSE(AssetConst::IsAppSources("comatlas/icon"));
}

TEST_F(AssetConstTest, SceneNamesAndSplitPacks) {
    EXPECT_EQ("city", AssetConst::GetSceneGroup("city_01_night"));
    EXPECT_EQ("arena", AssetConst::GetSceneGroup("arena"));
    EXPECT_EQ("", AssetConst::GetSceneGroup("_x"));
    EXPECT_EQ("city_com", AssetConst::GetSceneCom("city"));
    EXPECT_EQ("appSpliteUpk12", AssetConst::GetAppSpliteUpkPath(12));
}

TEST_F(AssetConstTest, VersionNumberText) {
    std::string text =
        "5" + AssetConst::SetCurrentNumber(3) + AssetConst::SetUpdate({"lua/lua", "gui/login"});
    EXPECT_EQ("5;3;lua/lua,gui/login", text);
    EXPECT_EQ("5", AssetConst::GetCurrentAppNumer(text));
    EXPECT_EQ("3", AssetConst::GetCurrentNumber(text));
    EXPECT_EQ((std::vector<std::string>{"lua/lua", "gui/login"}), AssetConst::GetUpdate(text));
    EXPECT_EQ(";", AssetConst::SetUpdate({}));
    EXPECT_EQ(std::vector<std::string>{""}, AssetConst::GetUpdate("5;3;"));
    EXPECT_THROW(AssetConst::GetUpdate("5;3"), std::out_of_range);
    EXPECT_THROW(AssetConst::GetCurrentNumber("5"), std::out_of_range);
    EXPECT_EQ("", AssetConst::GetCurrentAppNumer(""));
}

TEST_F(AssetConstTest, CommonFileListText) {
    EXPECT_EQ(";a,b", AssetConst::SetComFileList({"a", "b"}));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), AssetConst::GetComFileList(";a,b"));
    EXPECT_TRUE(AssetConst::GetComFileList(";").empty());
    EXPECT_TRUE(AssetConst::GetComFileList("").empty());
    EXPECT_EQ(std::vector<std::string>{""}, AssetConst::GetComFileList("ab;"));
    EXPECT_THROW(AssetConst::GetComFileList("ab"), std::out_of_range);
}

TEST_F(AssetConstTest, PairListTextRoundTrip) {
    AssetConst::Dictionary dic = {{"a", "1"}, {"b", "2"}};
    EXPECT_EQ("a:1,b:2", AssetConst::DicToVer(dic));
    EXPECT_EQ(dic, AssetConst::VerToDic("a:1,b:2"));
    EXPECT_EQ("", AssetConst::DicToVer({}));
    EXPECT_TRUE(AssetConst::VerToDic("").empty());

    AssetConst::Dictionary order = {{"z/x", "9"}, {"a/b", ""}, {"m", "q"}};
    EXPECT_EQ(order, AssetConst::VerToDic(AssetConst::DicToVer(order)));
    EXPECT_EQ((AssetConst::Dictionary{{"k", "v"}}), AssetConst::VerToDic("k:v:ignored"));
}

TEST_F(AssetConstTest, PairListTextErrors) {
    CapturedLog log;
    EXPECT_THROW(AssetConst::VerToDic("a:1,b:2,a:3"), std::invalid_argument);
    EXPECT_TRUE(log.Contains("repeat path error : a"));
    EXPECT_THROW(AssetConst::VerToDic("a:1,"), std::out_of_range);
    EXPECT_THROW(AssetConst::VerToDic("a"), std::out_of_range);
}

TEST_F(AssetConstTest, StartValues) {
    EXPECT_TRUE(AssetConst::appSplit);
    EXPECT_FALSE(AssetConst::usePCAssets);
    EXPECT_TRUE(AssetConst::app_stream_lz4);
    EXPECT_FALSE(AssetConst::is_use_cdn_in_aab);
    EXPECT_EQ("lz4", AssetConst::update_upk_compress_mode);
    EXPECT_EQ("lz4", AssetConst::app_splite_compress_mode);
    EXPECT_EQ(2, AssetConst::SPLIT_NUM);
    EXPECT_EQ("appSpliteUpk_Break", AssetConst::breakAppUpkName);
    EXPECT_EQ("isLoadedAppBreak", AssetConst::isLoadedAppBreakKey);
    EXPECT_EQ("loadConstRecord", AssetConst::loadConstRecord);
    EXPECT_EQ("", AssetConst::XXTeaKeyStr);
    EXPECT_FALSE(AssetConst::IOS_Assets_MaJiaBao);
    EXPECT_EQ(".apk", AssetConst::procedureExtension);
    EXPECT_EQ("rbmf_data", AssetConst::RandomBundelMapFileName);
    EXPECT_EQ("app_game_build_config", AssetConst::app_game_build_config);
    EXPECT_EQ((std::vector<std::string>{"roles/m_d_c_001", "roles/m_g_c_001", "roles/f_s_c_001",
                                        "roles/f_j_c_001"}),
              AssetConst::stayMemery);
    EXPECT_TRUE(AssetConst::preloadFiles.empty());
    EXPECT_EQ(std::string(".kiln3d"), AssetConst::BUNDLE_EXTENSION);
    EXPECT_EQ(0, AssetConst::PHY_LAYER);  // no "Phy" layer
    AssetConst::Init(AppPaths::Get(), 9);
    EXPECT_EQ(1 << 9, AssetConst::PHY_LAYER);
}

TEST_F(AssetConstTest, FolderFormsByPlatform) {
    struct Case {
        RuntimePlatform platform;
        const char* data;
        const char* persistent;
        const char* cache;
        const char* wwwCache;
        const char* stream;
        const char* bundleDir;
    };
    const Case cases[] = {
        {RuntimePlatform::LinuxPlayer, "/opt/game/Data", "/home/u/.local/kiln",
         "/home/u/.local/kiln/assets/", "file:///home/u/.local/kiln/assets/",
         "/opt/game/Data/StreamingAssets/and/", "/opt/game/Bundle/and/"},
        {RuntimePlatform::Android, "/data/app/kiln/base.apk", "/storage/emulated/0/kiln",
         "/storage/emulated/0/kiln/assets/", "file:///storage/emulated/0/kiln/assets/",
         "jar:file:///data/app/kiln/base.apk!/assets/and/", "/data/app/kiln/Bundle/and/"},
        {RuntimePlatform::IPhonePlayer, "/var/app/Kiln.app/Data", "/var/mobile/Documents",
         "/var/mobile/Documents/assets/", "file:///var/mobile/Documents/assets/",
         "/var/app/Kiln.app/Data/Raw/and/", "/var/app/Kiln.app/Bundle/and/"},
        {RuntimePlatform::WindowsPlayer, "C:/Game/Kiln_Data", "C:/Users/u/AppData/kiln",
         "C:/Users/u/AppData/kiln/assets/", "file://C:/Users/u/AppData/kiln/assets/",
         "C:/Game/Kiln_Data/StreamingAssets/and/", "C:/Game/Bundle/and/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        AssetConst::Init(AppPaths::Default(c.platform, c.data, c.persistent));
        EXPECT_EQ(c.cache, AssetConst::localCacheURI);
        EXPECT_EQ(c.wwwCache, AssetConst::www_localCacheURI);
        EXPECT_EQ(c.stream, AssetConst::localStreamURI);
        EXPECT_EQ(c.stream, AssetConst::www_localStreamURI);
        EXPECT_EQ(c.bundleDir, AssetConst::bundleDir);
        EXPECT_EQ(std::string(c.data) + "/../app_file_dir/", AssetConst::appSplitFileDir);
        EXPECT_EQ(std::string(c.data) + "/../app_file_dir",
                  AssetConst::appSplitFileDirWithNoSeparator);
        EXPECT_EQ(std::string(c.data) + "/Editor/ChangeClassTool/wordList.txt",
                  AssetConst::wordListTxt);
        if (c.platform == RuntimePlatform::LinuxPlayer) {
            for (const std::string& s : {AssetConst::localCacheURI, AssetConst::www_localCacheURI,
                                         AssetConst::localStreamURI, AssetConst::bundleDir}) {
                EXPECT_EQ(std::string::npos, s.find("file:////")) << s;
                EXPECT_EQ(std::string::npos, s.find("c:/")) << s;
            }
        }
    }
}

TEST_F(AssetConstTest, RandomWordNames) {
    TempDir dir;
    AssetConst::wordListTxt = dir.File("missing.txt");
    EXPECT_THROW(AssetConst::InitWordList(), std::runtime_error);
    EXPECT_THROW(AssetConst::GetOneWord(true), std::runtime_error);

    AssetConst::wordListTxt = dir.Write("words.txt", "alpha\nbeta\ngamma\nNEVER");
    AssetConst::InitWordList();
    EXPECT_EQ(3, AssetConst::wordLength);
    EXPECT_EQ("", AssetConst::GetRandomWordName(0));
    const std::set<std::string> titled = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 50; ++i) {
        std::string name = AssetConst::GetRandomWordName(-1);
        // 2 to 4 words; the last line of the file is never drawn.
        size_t words = 0;
        for (char c : name) words += (c >= 'A' && c <= 'Z') ? 1 : 0;
        EXPECT_GE(words, 2u) << name;
        EXPECT_LE(words, 4u) << name;
        EXPECT_EQ(std::string::npos, name.find("Never")) << name;
        EXPECT_TRUE(titled.count(name.substr(0, name.find_first_of("ABG", 1)))) << name;
        std::string var = AssetConst::GetVarName(1);
        EXPECT_TRUE(var[0] >= 'a' && var[0] <= 'z') << var;
    }
    // The 30-character limit stops the name after the word that passes it.
    std::string longName = AssetConst::GetRandomWordName(100);
    EXPECT_GT(longName.size(), 30u);
    EXPECT_LE(longName.size(), 35u);
    EXPECT_EQ(AssetConst::GetClassName(0), "");
}

TEST_F(AssetConstTest, TooShortWordListFails) {
    TempDir dir;
    AssetConst::wordListTxt = dir.Write("one.txt", "only");
    EXPECT_THROW(AssetConst::GetOneWord(false), std::out_of_range);
}

TEST_F(AssetConstTest, BuildTimeListsAreAbsentAtRunTime) {
    EXPECT_FALSE(AssetConst::GetAppFiles("appFiles"));
    EXPECT_FALSE(AssetConst::GetAppBreakFiles("appFileBreak"));
    EXPECT_FALSE(AssetConst::GetAppAsyncFiles("appFileBreak"));
    EXPECT_FALSE(AssetConst::CheckIsHaveAppFilesBreak("appFileBreak"));
    EXPECT_FALSE(AssetConst::CheckIsHaveAppFilesAsync("appFileBreak"));
    EXPECT_TRUE(AssetConst::GetAppBreakFilesList("appFileBreak").empty());
    EXPECT_TRUE(AssetConst::GetAppAsyncFilesList("appFileBreak").empty());
}

TEST(AssetPathConfig, PrefixesAndFolderNames) {
    EXPECT_EQ("Roles/Heros/warrior", AssetPathConfig::GetHeroPrefabPath("warrior"));
    EXPECT_EQ("Terrains/map1", AssetPathConfig::GetMapTerrainPath("map1"));
    EXPECT_EQ("Effect/SkillEffect/fire", AssetPathConfig::GetSkillPrefabPath("fire"));
    EXPECT_EQ(std::string("Lua"), Core::Config::ResConfig::LUA);
}
