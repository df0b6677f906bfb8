#include <gtest/gtest.h>

#include "assets/AssetConst.h"
#include "core/PlatformDataAll.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

using kiln::test::CapturedLog;
using kiln::test::TempDir;
using E = PlatformDataEnum;
using P = PlatformId;

namespace {

class PlatformTable : public ::testing::Test {
protected:
    void SetUp() override { PlatformDataAll::Reset(); }
    void TearDown() override {
        PlatformDataAll::Reset();
        PlatformData::SetHostOverride(nullptr);
    }
};

}  // namespace

TEST_F(PlatformTable, RowsInTableOrder) {
    struct Row {
        int id;
        P platformId;
        VersionType type;
        int channelId;
        bool useSdk;
        bool useVoice;
        const char* pluginsPath;
    };
    const auto dev = VersionType::developer;
    const auto rel = VersionType::release;
    const Row expected[] = {
        {0, P::vurk, dev, 99999, false, false, "Android_xe"},
        {400, P::vurk, dev, 99999, false, true, "Android_vurk"},
        {500, P::vurk, dev, 99999, false, true, "Android_vurk"},
        {1, P::vurk, dev, 99999, false, true, "Android_vurk"},
        {2, P::vurk, dev, 88888, false, true, "Android_vurk"},
        {3, P::vurk, dev, 99999, false, true, "Android_vurk"},
        {4, P::ry_and, dev, 99999, true, true, "Android_ry_asset/ry_and"},
        {5, P::vurk, dev, 99999, false, true, "Android_vurk"},
        {15, P::ry, dev, 99999, false, true, "Android_vurk"},
        {31, P::hq_and, rel, 0, true, true, "Android_hq"},
        {32, P::hq_ios_amount, rel, 0, true, true, "IOS_hq_amount"},
        {33, P::hq_ios, rel, 0, true, true, "IOS_hq"},
        {35, P::hq_ios, rel, 0, true, true, "IOS_hq"},
        {34, P::hq_and, rel, 0, false, true, "Android_hq"},
        {40, P::jv_and, rel, 0, true, true, "Android_jv"},
        {41, P::jv_and, dev, 0, false, true, "Android_vurk"},
        {50, P::fz, rel, 9999, true, true, "Android_fz"},
        {52, P::fz, rel, 9999, false, true, "Android_fz"},
        {51, P::fz, rel, 99999, true, true, "IOS_fz"},
        {55, P::bexa, rel, 0, true, true, "Android_Bexa"},
        {55, P::bexa, rel, 9999, false, true, "Android_Bexa"},
        {61, P::tmb, rel, 9999, true, false, "Android_vurk"},
        {62, P::orvo, rel, 102, false, false, ""},
        {64, P::xe, dev, 0, true, false, "Android_xe"},
    };
    const auto& rows = PlatformDataAll::all();
    ASSERT_EQ(24u, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const PlatformData& r = rows[i];
        EXPECT_EQ(expected[i].id, static_cast<int>(r.id));
        EXPECT_EQ(expected[i].platformId, r.platformId);
        EXPECT_EQ(expected[i].type, r.versionType);
        EXPECT_EQ(expected[i].channelId, r.channelId);
        EXPECT_EQ(expected[i].useSdk, r.useSdk);
        EXPECT_EQ(expected[i].useVoice, r.useVoice);
        EXPECT_EQ(expected[i].pluginsPath, r.pluginsPath);
        EXPECT_FALSE(r.preloadAppSplit);
        EXPECT_EQ(r.webUrl, r.versionUrl);
        EXPECT_EQ(r.id == E::vurk_VN ? Language::VN : Language::CN, r.language);
        EXPECT_EQ("", r.webUrlSuffix);
        EXPECT_EQ("default", r.xcodeSign);
        EXPECT_EQ(0u, r._host.rfind("http://127.0.0.1:", 0));
    }
}

TEST_F(PlatformTable, ColumnDetails) {
    const PlatformData* hq = PlatformDataAll::Find(E::hq_and);
    EXPECT_EQ("Assets/App/amount/icon.png", hq->iconPath);
    const PlatformData* test = PlatformDataAll::Find(E::vurkTest);
    EXPECT_EQ("Assets/App/icon.png", test->iconPath);
    EXPECT_EQ("Assets/App/logo.jpg", test->splashPath);
    EXPECT_EQ("appFiles", test->appFileName);
    EXPECT_EQ("appFileBreak", test->appFileBreakName);
    EXPECT_EQ("appFileBreak", test->appFileAsyncName);
    EXPECT_EQ("lz4", test->upkCompressMode);
    EXPECT_EQ("lz4", test->appSpliteCompressMode);
    EXPECT_EQ(0u, test->voiceUrl.rfind("udp://", 0));
    EXPECT_NE(std::string::npos, test->voiceUrl.find(":10001"));
    EXPECT_TRUE(PlatformDataAll::Find(E::vurk_VN)->appConfigUrl.empty());
    EXPECT_FALSE(PlatformDataAll::Find(E::vurkOut)->appConfigUrl.empty());

    const PlatformData* tmb = PlatformDataAll::Find(E::tmb_pc);
    const PlatformData* orvo = PlatformDataAll::Find(E::orvo_pc);
    for (const PlatformData* r : {tmb, orvo}) {
        EXPECT_EQ("appFiles_pc", r->appFileName);
        EXPECT_EQ("appFilesBreak_PCWv", r->appFileBreakName);
        EXPECT_EQ("appFilesAsync_PCWv", r->appFileAsyncName);
    }
    EXPECT_EQ("lz4", tmb->upkCompressMode);
    EXPECT_EQ("rar", orvo->upkCompressMode);
    EXPECT_EQ("rar", orvo->appSpliteCompressMode);
    EXPECT_TRUE(PlatformData::urlOrIpKey.empty());

    PlatformData fresh;
    EXPECT_EQ(E::vurkTest, fresh.id);
    EXPECT_EQ(Language::CN, fresh.language);
    EXPECT_TRUE(fresh.useVoice);
    EXPECT_FALSE(fresh.getHostFormFile);
    EXPECT_EQ(0u, fresh.errorLogUrl.rfind("http://127.0.0.1", 0));
}

TEST_F(PlatformTable, SelectionByIdTakesTheFirstRow) {
    const PlatformData* r55 = PlatformDataAll::Find(55);
    ASSERT_NE(nullptr, r55);
    EXPECT_EQ(&PlatformDataAll::all()[19], r55);  // bexa_and, not bexa_token
    EXPECT_EQ(0, r55->channelId);
    EXPECT_EQ("bexa_and", PlatformData::IdName(E::bexa_token));
    EXPECT_EQ(nullptr, PlatformDataAll::Find(E::tmb_pc_rar));
    EXPECT_EQ(nullptr, PlatformDataAll::Find(9999));
    EXPECT_EQ(&PlatformDataAll::all()[2], PlatformDataAll::Find(500));
    EXPECT_EQ("vurk_GAT_neiwang_Test", PlatformData::IdName(E::vurk_GAT_neiwang_Test));
    EXPECT_EQ("hq_ios_amount", PlatformData::PlatformIdName(P::hq_ios_amount));
}

TEST_F(PlatformTable, HostResolution) {
    TempDir dir;
    std::string savedCache = AssetConst::localCacheURI;
    AssetConst::localCacheURI = dir.Path().string() + "/";

    PlatformData plain;
    plain._host = "http://127.0.0.1:1/";
    EXPECT_EQ("http://127.0.0.1:1/", plain.host());
    EXPECT_TRUE(plain.getHostFormFile);

    PlatformData::SetHostOverride([] { return std::string("http://127.0.0.1:2/"); });
    PlatformData bridged;
    bridged._host = "http://127.0.0.1:1/";
    EXPECT_EQ("http://127.0.0.1:2/", bridged.host());

    // A host read once keeps its value when the override file appears later.
    dir.Write("hostURL.txt", "http://127.0.0.1:3/\n");
    EXPECT_EQ("http://127.0.0.1:2/", bridged.host());

    // The file wins over the bridge and is taken whole, untrimmed.
    PlatformData filed;
    EXPECT_EQ("http://127.0.0.1:3/\n", filed.host());

    // An empty bridge answer keeps the stored host.
    std::filesystem::remove(dir.File("hostURL.txt"));
    PlatformData::SetHostOverride([] { return std::string(); });
    PlatformData kept;
    kept._host = "http://127.0.0.1:4/";
    EXPECT_EQ("http://127.0.0.1:4/", kept.host());

    // Writing host keeps the resolution state.
    PlatformData written;
    written.host("http://127.0.0.1:5/");
    EXPECT_FALSE(written.getHostFormFile);
    EXPECT_EQ("http://127.0.0.1:5/", written.host());

    AssetConst::localCacheURI = savedCache;
}

TEST_F(PlatformTable, SettingsFileAppliesAddressesByNameOrId) {
    TempDir dir;
    dir.Write("settings/platforms.json", R"({
        "vurkTest": {"host": "http://127.0.0.1:9000/", "webUrl": "http://127.0.0.1:9001/",
                     "versionUrl": "http://127.0.0.1:9001/", "voiceUrl": "udp://127.0.0.1:10001"},
        "55": {"host": "http://127.0.0.1:9055/", "productName": "Sample"}
    })");
    CapturedLog log;
    EXPECT_TRUE(PlatformDataAll::LoadSettings(dir.Path()));
    EXPECT_EQ(0u, log.Count());
    const PlatformData* test = PlatformDataAll::Find(E::vurkTest);
    EXPECT_EQ("http://127.0.0.1:9000/", test->_host);
    EXPECT_EQ("http://127.0.0.1:9001/", test->webUrl);
    EXPECT_EQ("http://127.0.0.1:9001/", test->versionUrl);
    EXPECT_EQ("http://127.0.0.1:9055/", PlatformDataAll::all()[19]._host);
    EXPECT_EQ("http://127.0.0.1:9055/", PlatformDataAll::all()[20]._host);
    EXPECT_EQ("Sample", PlatformDataAll::all()[19].productName);
    EXPECT_EQ(PlatformDataAll::BuildDefaultRows()[3]._host, PlatformDataAll::all()[3]._host);
}

TEST_F(PlatformTable, BadSettingsFilesLeaveDefaultsAndLogAnError) {
    const char* bad[] = {
        "{ not json",
        R"(["vurkTest"])",
        R"({"vurkTest": "http://127.0.0.1:1/"})",
        R"({"vurkTest": {"host": 5}})",
        R"({"vurkTest": {"hots": "http://127.0.0.1:1/"}})",
        R"({"vurkTest": {"host": "http://127.0.0.1:1/"}, "tmb_pc_rar": {"host": "x"}})",
    };
    const std::string defaultHost = PlatformDataAll::BuildDefaultRows()[0]._host;
    for (const char* text : bad) {
        TempDir dir;
        dir.Write("settings/platforms.json", text);
        CapturedLog log(Logger::LogLevel::ERROR);
        EXPECT_FALSE(PlatformDataAll::LoadSettings(dir.Path())) << text;
        EXPECT_EQ(1u, log.Count(Logger::LogType::Error)) << text;
        EXPECT_TRUE(log.Contains("malformed settings file")) << text;
        EXPECT_EQ(defaultHost, PlatformDataAll::Find(E::vurkTest)->_host) << text;
    }
    TempDir empty;
    CapturedLog log(Logger::LogLevel::ERROR);
    EXPECT_FALSE(PlatformDataAll::LoadSettings(empty.Path()));
    EXPECT_TRUE(log.Contains("settings file missing"));
    EXPECT_EQ(defaultHost, PlatformDataAll::Find(E::vurkTest)->_host);
}
