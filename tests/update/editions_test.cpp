#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "core/PlatformDataAll.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "support/NginxServer.h"
#include "support/Rar4Writer.h"
#include "support/TempDir.h"
#include "update/LZ4Helper.h"
#include "update/PackFolder.h"
#include "update/versionmgr_fixture.h"

namespace {

using Core::VersionMgr;
using kiln::test::TempDir;

std::string StatusReply(char digit) {
    const std::string inner = std::string("{\"abcdsstatusvwxyq\":\"fghii") + digit + "klmno\"}";
    return "{\"isbos\":\"" + Util::Encode(inner) + "\"}";
}

// How an edition runs the road: its platform row, whether it runs from PC assets and whether it
// asks for the break pack, and the delivery status its web host answers.
struct Edition {
    std::size_t row;
    bool pcAssets;
    bool breakPack;
    char status;
    bool aab = false;
};

std::vector<Edition> Editions() {
    std::vector<Edition> out;
    const auto rows = PlatformDataAll::BuildDefaultRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each row once on the Normal road with the break pack and the split packs, and once on
        // the Check road; the PC rows run from PC assets.
        const bool pc = rows[i].appFileName == "appFiles_pc";
        out.push_back({i, pc, true, '0'});
        out.push_back({i, pc, false, '1'});
    }
    // An asset-pack build on the platform delivery line.
    out.push_back({0, false, false, '0', true});
    return out;
}

std::string EditionText(const Edition& e) {
    const auto rows = PlatformDataAll::BuildDefaultRows();
    return "row" + std::to_string(e.row) + "_" + PlatformData::IdName(rows[e.row].id) +
           (e.status == '0' ? "_Normal" : "_Check") + (e.aab ? "_aab" : "");
}
std::string EditionName(const ::testing::TestParamInfo<Edition>& info) {
    return EditionText(info.param);
}
void PrintTo(const Edition& e, std::ostream* os) {
    *os << EditionText(e);
}

// Every state of the road moves on or reports an error: each edition of the platform table
// reaches `done` (and then its split packs) or a reported error, against nginx.
class EveryEdition : public VersionMgrFixture, public ::testing::WithParamInterface<Edition> {
protected:
    void SetUp() override {
        VersionMgrFixture::SetUp();
        savedSplitNum = VersionMgr::SPLIT_NUM;
        savedAppSplit = AssetConst::appSplit;
        savedUseUpdate = Core::AssetMgr::useUpdate;
        savedCdnInAab = AssetConst::is_use_cdn_in_aab;
        VersionMgr::SPLIT_NUM = 2;
        AssetConst::appSplit = true;
        Core::AssetMgr::useUpdate = true;
        const Edition& e = GetParam();
        row = PlatformDataAll::BuildDefaultRows()[e.row];
        host = nginx.Url("/post/");
        row.webUrl = nginx.Url("/upd");
        row.versionUrl = nginx.Url("/upd");
        auto services = VersionMgr::GetServices();
        services.usePCAssets = [pc = e.pcAssets] { return pc; };
        services.isLoadAppBreakUpk = [b = e.breakPack] { return b; };
        VersionMgr::SetServices(services);
        nginx.WriteFile("post/server/curTimeT", StatusReply(e.status));
        nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
        assets["preloadFiles"] = "1;common/ui";
        if (e.aab) assets["app_game_build_config"] = "{\"is_aab\":true}";
        assets["preloadAssets"] = "1;roles/pre";
        nginx.WriteFile("upd/and/aysncres/roles/pre.kiln3d", "predownloaded");
        ServePack("appSpliteUpk_Break", row.upkCompressMode, "roles/break.kiln3d");
        ServePack("appSpliteUpk3_1", row.appSpliteCompressMode, "Scenes/town.kiln3d");
        ServePack("appSpliteUpk3_2", row.appSpliteCompressMode, "roles/two.kiln3d");
    }
    void TearDown() override {
        mgr.reset();
        Core::Threader::Clear();
        VersionMgr::SPLIT_NUM = savedSplitNum;
        AssetConst::appSplit = savedAppSplit;
        Core::AssetMgr::useUpdate = savedUseUpdate;
        AssetConst::is_use_cdn_in_aab = savedCdnInAab;
        VersionMgrFixture::TearDown();
    }

    // A pack of one file in the row's compression mode ("lz4", else RAR).
    void ServePack(const std::string& name, const std::string& mode, const std::string& file) {
        TempDir src, out;
        src.Write(file, "content of " + file);
        const std::string path = (out.Path() / name).string();
        if (mode == AssetConst::compress_mode_lz4) {
            ASSERT_GT(PackFolder::Pack(
                          src.Path().string() + "/", path, nullptr,
                          [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); }),
                      0);
            nginx.WriteFile("upd/and/" + name, TempDir::ReadFile(path));
        } else {
            const auto bytes = Rar4Writer::Build({Rar4Writer::File(file, "content of " + file)});
            nginx.WriteFile("upd/and/" + name, std::string(bytes.begin(), bytes.end()));
        }
    }

    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 6000 && !done(); ++i) {
            Frame(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    kiln::test::NginxServer nginx;
    std::int32_t savedSplitNum = 0;
    bool savedAppSplit = false;
    bool savedUseUpdate = false;
    bool savedCdnInAab = false;
};

TEST_P(EveryEdition, ReachesDoneOrAReportedError) {
    const Edition& e = GetParam();
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }))
        << "state " << static_cast<int>(mgr->state());
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    if (e.breakPack && e.status == '0') {
        EXPECT_EQ(dir.Read("cache/roles/break.kiln3d"), "content of roles/break.kiln3d");
    }

    if (e.pcAssets) {
        // The predownload runs, then the split packs follow without the scripts.
        ASSERT_TRUE(
            PumpUntil([&] { return mgr->AppSplitLoaded() || mgr->state() == State::error; }));
        EXPECT_EQ(dir.Read("cache/roles/pre.kiln3d"), "predownloaded");
    } else if (e.status == '0') {
        // The scripts start the split packs.
        mgr->AppSplitLoad([this] { ++completions; }, nullptr, nullptr, nullptr,
                          [this](Kind k, const std::string& text) { errors.emplace_back(k, text); },
                          0, false, 1, 4096);
        ASSERT_TRUE(PumpUntil([&] { return completions == 2 || !errors.empty(); }));
        if (e.aab) {
            // No asset-pack delivery here: reported, not waited for.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors.front().first, Kind::net);
            EXPECT_EQ(mgr->state(), State::error);
            return;
        }
        ASSERT_TRUE(errors.empty()) << errors.front().second;
    }
    if (e.status == '0') {
        EXPECT_TRUE(mgr->AppSplitLoaded());
        EXPECT_EQ(dir.Read("cache/roles/two.kiln3d"), "content of roles/two.kiln3d");
        EXPECT_TRUE(mgr->IsSceneLoaded("town"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryEdition, ::testing::ValuesIn(Editions()), EditionName);

}  // namespace
