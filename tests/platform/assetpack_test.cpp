// The asset-pack editions: the update's "aab" split-pack line asks the game activity's delivery
// for a split, hears its progress and completion as platform messages and finds the installed
// files; a failed, a missing, a cancelled and a removed pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "android_fixture.h"
#include "assets/AssetMgr.h"
#include "assets/UpdateQueries.h"
#include "hostsdk/AssetPackDelivery.h"
#include "support/LogCatcher.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/VersionMgr.h"
#include "update/VersionMgrQueries.h"

using namespace kiln::engine;
namespace fs = std::filesystem;

namespace {

class AssetPackTest : public androidtest::AndroidShellTest {
protected:
    void SetUp() override {
        Write("kiln_split_1/ui/a.kiln3d", std::string(1000, 'a'));
        Write("kiln_split_2/ui/b.kiln3d", std::string(10, 'b'));
        m_cdn = AssetConst::is_use_cdn_in_aab;
        AssetConst::is_use_cdn_in_aab = false;
    }
    void TearDown() override {
        update->WaitForJobs();  // a split's unpacking step ends before the next test
        update->Clear();
        update->AppSplitError(std::nullopt);
        update->curSplit = 1;
        update->SetProgressPercent(0, 1);
        update->_processChange = false;
        update->onProcess = nullptr;
        update->onError = nullptr;
        SDKHelper::aab_error = false;
        AssetConst::is_use_cdn_in_aab = m_cdn;
        Core::UpdateQueries::Reset();
    }
    void Write(const std::string& relative, const std::string& bytes) {
        const fs::path file = source.Path() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void Start(kiln::hostsdk::ActivitySettings s = {}) {
        s.packSource = source.Path().string();
        s.chunkBytes = 300;
        Activity(std::move(s));
        StartCore(PlatformDataEnum::vurkTest);
        config->platformData().appSpliteCompressMode = AssetConst::compress_mode_aab;
        helper->SetComMsgToLuaCallBack([this](const std::string& t) { toLua.push_back(t); });
        update->onProcess = [this](int32_t n, int32_t t) {
            progress.push_back(std::to_string(n) + "/" + std::to_string(t));
        };
        update->onError = [this](Core::VersionMgr::ErrorType type, const std::string& text) {
            errors.push_back(std::to_string(static_cast<int>(type)) + ":" + text);
        };
    }
    // Frames as the update front end runs them: the engine, then the update's step.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            update->Step();
        }
    }
    bool StartedUnpacking() const {
        for (const auto& t : toLua)
            if (t.rfind("msgtolua::MSG_split::end::1::", 0) == 0) return true;
        return false;
    }

    kiln::test::TempDir source{"kiln-packs-"};
    Core::VersionMgr* update = Core::VersionMgr::instance();
    Strings progress, errors, toLua;

private:
    bool m_cdn = false;
};

TEST_F(AssetPackTest, SplitLineDownloadsThePackWithProgressAndFindsItsFiles) {
    Start();
    update->StartLoadSplit(1);
    EXPECT_EQ(update->state(), Core::VersionMgr::UpdateState::loadAppSplit);
    EXPECT_EQ(bridge->getAbsoluteAssetPathBySplitNum(1), "");  // not installed yet
    Run(6);
    // The download's counts, then the update's own unpacking step takes over the progress.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(Strings(progress.begin(), progress.begin() + 4),
              (Strings{"300/1000", "600/1000", "900/1000", "1000/1000"}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(StartedUnpacking());
    EXPECT_EQ(update->state(), Core::VersionMgr::UpdateState::deCodeAppSplit);

    const std::string folder = bridge->getAbsoluteAssetPathBySplitNum(1);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_EQ(fs::file_size(fs::path(folder) / "ui/a.kiln3d"), 1000u);
    EXPECT_EQ(bridge->getAbsoluteAssetPath("kiln_split_1"), folder);
    EXPECT_EQ(bridge->GetAssetPackStatus("kiln_split_1"), "COMPLETED");
    // The bundle loader finds the bundle in the installed pack, through the update's answers as
    // the update installs them when it starts.
    Core::VersionMgrQueries::Install();
    EXPECT_EQ(Core::AssetMgr::instance()->FindBundleFile("ui/a"),
              (fs::path(folder) / "ui/a.kiln3d").string());
}

TEST_F(AssetPackTest, SplitOfABundleIsAskedInTheOrderOneTwoThree) {
    Start();
    TakeCalls();
    EXPECT_EQ(update->GetSplitNumByName("ui/a"), 1);
    EXPECT_EQ(update->GetSplitNumByName("ui/b"), 2);
    EXPECT_EQ(TakeCalls(), (Strings{"isExistInAssetPackBySplitNumAndPath/2",
                                    "isExistInAssetPackBySplitNumAndPath/2",
                                    "isExistInAssetPackBySplitNumAndPath/2"}));
    EXPECT_EQ(update->GetSplitNumByName("ui/none"), 0);
    EXPECT_EQ(TakeCalls().size(), 3u);
    // Paths never leave the pack.
    EXPECT_FALSE(bridge->isExistInAssetPackBySplitNumAndPath(1, "/../kiln_split_2/ui/b.kiln3d"));
    EXPECT_FALSE(bridge->isExistByAssetPackNameAndPath("../kiln_split_1", "/ui/a.kiln3d"));
    EXPECT_TRUE(bridge->isExistByAssetPackNameAndPath("kiln_split_1", "/ui/a.kiln3d"));
}

TEST_F(AssetPackTest, FailuresReachTheUpdateAndInstallNothing) {
    struct Case {
        const char* what;
        int split;
        std::vector<std::string> failPacks;
        std::string error;
        bool aabError;
    };
    const Case cases[] = {
        {"download fails", 1, {"kiln_split_1"}, "1:FAILED", false},
        {"pack missing from the catalogue",
         3,
         {},
         "1:asset pack kiln_split_3 is not in the delivery's catalogue",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kiln::hostsdk::ActivitySettings s;
        s.failPacks = c.failPacks;
        if (!helper) {
            Start(s);
        } else {
            s.packSource = source.Path().string();
            s.chunkBytes = 300;
            Activity(s);
            bridge->Init("Engine");
        }
        errors.clear();
        toLua.clear();
        SDKHelper::aab_error = false;
        update->curSplit = c.split;
        update->state(Core::VersionMgr::UpdateState::loadAppSplit);
        bridge->reqestDownLoadAssetPackBySplitNum(c.split);
        Run(6);
        EXPECT_EQ(errors, Strings{c.error});
        EXPECT_EQ(SDKHelper::aab_error, c.aabError);
        EXPECT_EQ(bridge->getAbsoluteAssetPathBySplitNum(c.split), "");
        EXPECT_FALSE(StartedUnpacking());
    }
}

TEST_F(AssetPackTest, CancelledPackNeverCompletesUntilAskedAgain) {
    Start();
    update->StartLoadSplit(1);
    Run(2);
    EXPECT_EQ(bridge->GetAssetPackStatus("kiln_split_1"), "DOWNLOADING");
    EXPECT_EQ(bridge->cancelAABBySplitNum(1), "CANCELED");
    Run(6);
    EXPECT_EQ(bridge->GetAssetPackStatus("kiln_split_1"), "CANCELED");
    EXPECT_EQ(bridge->getAbsoluteAssetPathBySplitNum(1), "");
    EXPECT_FALSE(StartedUnpacking());
    EXPECT_EQ(bridge->cancelAAB("kiln_split_1"), "CANCELED");  // nothing left to cancel

    bridge->reqestDownLoadAssetPackByName("kiln_split_1");
    Run(6);
    EXPECT_TRUE(StartedUnpacking());
    EXPECT_NE(bridge->getAbsoluteAssetPathBySplitNum(1), "");
}

TEST_F(AssetPackTest, RemovedPackLeavesNoFilesAndDownloadsAgain) {
    Start();
    bridge->reqestDownLoadAllAssetPacks();
    Run(6);
    const std::string one = bridge->getAbsoluteAssetPathBySplitNum(1);
    const std::string two = bridge->getAbsoluteAssetPathBySplitNum(2);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    bridge->removePackBySplitNum(1);
    bridge->removePackAAB("kiln_split_2");
    EXPECT_FALSE(fs::exists(one));
    EXPECT_FALSE(fs::exists(two));
    EXPECT_EQ(bridge->getAbsoluteAssetPathBySplitNum(1), "");
    EXPECT_EQ(bridge->GetAssetPackStatus("kiln_split_1"), "NOT_INSTALLED");
    // The catalogue still knows where a bundle lives.
    EXPECT_TRUE(bridge->isExistInAssetPackBySplitNumAndPath(1, "/ui/a.kiln3d"));
    update->StartLoadSplit(1);
    Run(6);
    EXPECT_TRUE(StartedUnpacking());
}

TEST_F(AssetPackTest, PacksFromTheLoopbackWebHostArriveWithTheirProgress) {
    kiln::test::NginxServer nginx(false);
    nginx.WriteFile("packs/kiln_split_1/files.txt", "1000 ui/a.kiln3d\n10 ui/c.kiln3d\n");
    nginx.WriteFile("packs/kiln_split_1/ui/a.kiln3d", std::string(1000, 'a'));
    nginx.WriteFile("packs/kiln_split_1/ui/c.kiln3d", std::string(10, 'c'));
    kiln::hostsdk::ActivitySettings s;
    Start(s);
    s.packSource = nginx.Url("/packs");
    Activity(s);
    bridge->Init("Engine");
    update->StartLoadSplit(1);
    // The web worker answers in real time: frames run until the pack is in (or 20 s passed).
    for (int i = 0; i < 2000 && !StartedUnpacking(); ++i) {
        Run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(StartedUnpacking()) << ::testing::PrintToString(errors);
    ASSERT_FALSE(progress.empty());
    EXPECT_NE(std::find(progress.begin(), progress.end(), "1010/1010"), progress.end());
    const std::string folder = bridge->getAbsoluteAssetPathBySplitNum(1);
    EXPECT_EQ(fs::file_size(fs::path(folder) / "ui/a.kiln3d"), 1000u);
    EXPECT_EQ(fs::file_size(fs::path(folder) / "ui/c.kiln3d"), 10u);
    EXPECT_TRUE(bridge->isExistInAssetPackBySplitNumAndPath(1, "/ui/c.kiln3d"));

    // A pack the host does not have is reported as missing from the catalogue.
    errors.clear();
    update->curSplit = 2;
    update->state(Core::VersionMgr::UpdateState::loadAppSplit);
    bridge->reqestDownLoadAssetPackBySplitNum(2);
    for (int i = 0; i < 2000 && errors.empty(); ++i) {
        Run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(errors, Strings{"1:asset pack kiln_split_2 is not in the delivery's catalogue"});
    EXPECT_EQ(bridge->getAbsoluteAssetPathBySplitNum(2), "");
}

// Each asset-pack operation writes its line, then calls the activity method of its name (the
// status query reaches "queryAssetPackStatusByName") and answers in the declared type.
struct PackOp {
    const char* name;
    std::function<std::string(SDKParent&)> run;
    std::string line;
    std::string call;
    std::string answer;
};
void PrintTo(const PackOp& op, std::ostream* os) {
    *os << op.name;
}

class AssetPackOpTest : public AssetPackTest, public ::testing::WithParamInterface<PackOp> {};

TEST_P(AssetPackOpTest, WritesItsLineCallsItsMethodAndAnswers) {
    Start();
    const PackOp& op = GetParam();
    TakeCalls();
    kiln::test::LogCatcher log;
    EXPECT_EQ(op.run(*bridge), op.answer);
    EXPECT_TRUE(log.Has(op.line)) << op.line;
    EXPECT_EQ(TakeCalls(), Strings{op.call});
}

using P = SDKParent;
const std::string kPack = "kiln_split_1";
INSTANTIATE_TEST_SUITE_P(
    Operations, AssetPackOpTest,
    ::testing::Values(
        PackOp{"queryAssetPackStatusByName",
               [](P& b) {
                   b.queryAssetPackStatusByName(kPack);
                   return std::string();
               },
               "AndriodSDKParent:queryAssetPackStatusByName() asset_pack_name:kiln_split_1",
               "queryAssetPackStatusByName/1", ""},
        PackOp{"GetAssetPackStatus", [](P& b) { return b.GetAssetPackStatus(kPack); },
               "AndriodSDKParent:GetAssetPackStatus() asset_pack_name:kiln_split_1",
               "queryAssetPackStatusByName/1", "NOT_INSTALLED"},
        PackOp{"QueryAllAssetPackStates",
               [](P& b) {
                   b.QueryAllAssetPackStates();
                   return std::string();
               },
               "AndriodSDKParent:QueryAllAssetPackStates()", "QueryAllAssetPackStates/0", ""},
        PackOp{"GetOnDemandAssetPackNameByNum",
               [](P& b) { return b.GetOnDemandAssetPackNameByNum(2); },
               "AndriodSDKParent:GetOnDemandAssetPackNameByNum() split_num:2",
               "GetOnDemandAssetPackNameByNum/1", "kiln_split_2"},
        PackOp{"getFastFollowAbsoluteAssetPath",
               [](P& b) { return b.getFastFollowAbsoluteAssetPath(); },
               "AndriodSDKParent:getFastFollowAbsoluteAssetPath()",
               "getFastFollowAbsoluteAssetPath/0", ""},
        PackOp{"registerListenerAAB",
               [](P& b) {
                   b.registerListenerAAB();
                   return std::to_string(
                       kiln::hostsdk::GameActivity::Current().Packs().Listeners());
               },
               "AndriodSDKParent:registerListenerAAB()", "registerListenerAAB/0", "1"},
        PackOp{"unregisterListenerAAB",
               [](P& b) {
                   b.unregisterListenerAAB();
                   return std::string();
               },
               "AndriodSDKParent:unregisterListenerAAB()", "unregisterListenerAAB/0", ""},
        PackOp{"clearListenersAAB",
               [](P& b) {
                   b.clearListenersAAB();
                   return std::string();
               },
               "AndriodSDKParent:clearListenersAAB()", "clearListenersAAB/0", ""},
        PackOp{"cancelAAB", [](P& b) { return b.cancelAAB(kPack); },
               "AndriodSDKParent:cancelAAB() asset_pack_name:kiln_split_1", "cancelAAB/1",
               "NOT_INSTALLED"},
        PackOp{"isExistByAssetPackNameAndPath",
               [](P& b) {
                   return std::string(
                       b.isExistByAssetPackNameAndPath(kPack, "/ui/a.kiln3d") ? "true" : "false");
               },
               "AndriodSDKParent:isExistByAssetPackNameAndPath() asset_pack_name:kiln_split_1,"
               "relativeAssetPath:/ui/a.kiln3d",
               "isExistByAssetPackNameAndPath/2", "true"},
        PackOp{"isExistInAssetPackBySplitNumAndPath",
               [](P& b) {
                   return std::string(
                       b.isExistInAssetPackBySplitNumAndPath(3, "/ui/a.kiln3d") ? "true" : "false");
               },
               "AndriodSDKParent:isExistInAssetPackBySplitNumAndPath() split_num:3,"
               "relativeAssetPath:/ui/a.kiln3d",
               "isExistInAssetPackBySplitNumAndPath/2", "false"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
