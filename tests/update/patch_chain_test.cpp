#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/Util.h"
#include "support/NginxServer.h"
#include "support/Rar4Writer.h"
#include "support/StatusReplies.h"
#include "support/TempDir.h"
#include "update/LZ4Helper.h"
#include "update/LZMAHelper.h"
#include "update/PackFolder.h"
#include "update/versionmgr_fixture.h"

namespace {

namespace fs = std::filesystem;
using Core::VersionMgr;
using kiln::test::TempDir;

// The status reply that says "run the hot update" (status member with digit 0).
using kiln::test::NormalStatusReply;

// The whole update road against nginx: status query, version check, then the patch chain from
// the installed resource version 5 ("and;3;1.2;5=0;1.2.5;30;;").
class PatchChain : public VersionMgrFixture {
protected:
    void SetUp() override {
        VersionMgrFixture::SetUp();
        host = nginx.Url("/post/");
        row.webUrl = nginx.Url("/upd");
        row.versionUrl = nginx.Url("/upd");
        nginx.WriteFile("post/server/curTimeT", NormalStatusReply());
    }

    // An LZ4 upk pack of `files` (relative path -> content), made the way the build makes them.
    // Without `trailingSlash` the entry paths keep a leading separator.
    std::string MakePack(const std::map<std::string, std::string>& files,
                         bool trailingSlash = true) {
        TempDir src;
        for (const auto& [path, content] : files) src.Write(path, content);
        const std::string out = (packs.Path() / ("p" + std::to_string(++packCount))).string();
        std::string folder = src.Path().string();
        if (trailingSlash) folder += "/";
        EXPECT_GT(PackFolder::Pack(
                      folder, out, nullptr,
                      [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); }),
                  0);
        return TempDir::ReadFile(out);
    }
    // Serves a pack as "update.upk<name>" under the pack address.
    void ServePack(const std::string& name, const std::string& bytes) const {
        nginx.WriteFile("upd/and/update.upk" + name, bytes);
    }
    void ServeVersion(const std::string& text) const {
        nginx.WriteFile("upd/and/versionData.txt", text);
    }

    std::string Cached(const std::string& relative) const {
        return TempDir::ReadFile(fs::path(cacheDir) / relative);
    }
    std::string VersionFile() const { return Cached("versionData"); }
    // The local version file with its path list sorted (the pack order follows the file
    // system's listing order).
    std::string SortedVersionFile() const {
        const std::string text = VersionFile();
        const auto cut = text.find(';', text.find(';') + 1);
        if (cut == std::string::npos) return text;
        std::vector<std::string> paths;
        std::string rest = text.substr(cut + 1);
        for (std::size_t start = 0; start <= rest.size();) {
            auto comma = rest.find(',', start);
            if (comma == std::string::npos) comma = rest.size();
            paths.push_back(rest.substr(start, comma - start));
            start = comma + 1;
        }
        std::sort(paths.begin(), paths.end());
        std::string sorted = text.substr(0, cut + 1);
        for (std::size_t i = 0; i < paths.size(); ++i) sorted += (i ? "," : "") + paths[i];
        return sorted;
    }

    // Steps frames until `done` holds (bounded); notes every new content of the local version
    // file and the shown version while a pack downloads.
    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            Frame(0.0f);
            const std::string file = VersionFile();
            if (!file.empty() && (fileHistory.empty() || fileHistory.back() != file))
                fileHistory.push_back(file);
            if (mgr->state() == State::load &&
                (shownWhileLoading.empty() || shownWhileLoading.back() != mgr->_currentShowVersion))
                shownWhileLoading.push_back(mgr->_currentShowVersion);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool RunToEnd() {
        mgr->Init();
        Start(true);
        const bool ended = PumpUntil([&] { return completions > 0 || !errors.empty(); });
        mgr->WaitForJobs();
        Frame(0.0f);  // hands posted milestone texts to the main thread
        return ended;
    }

    std::vector<std::string> MessagesWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& m : messages)
            if (m.rfind(prefix, 0) == 0) found.push_back(m);
        return found;
    }
    std::string PackUrl(const std::string& name) const {
        return nginx.Url("/upd/and/update.upk" + name);
    }

    kiln::test::NginxServer nginx;
    TempDir packs;
    int packCount = 0;
    std::vector<std::string> fileHistory;
    std::vector<std::string> shownWhileLoading;
};

TEST_F(PatchChain, AppliesTwoPatchesInOrder) {
    const std::string p5 =
        MakePack({{"lua/main.bytes", "v6"}, {"roles/A.b.kiln3d", "hero6"}}, false);
    const std::string p6 = MakePack({{"lua/main.bytes", "v7"}, {"ui/b.bytes", "ui7"}});
    ServePack("5", p5);
    ServePack("6", p6);
    ServeVersion("and;3;1.2;5=0,6=" + std::to_string(p5.size()) +
                 ",7=" + std::to_string(p6.size()) + ";1.2.7;30;;");

    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_EQ(completions, 1);

    // The newer file of both patches wins; each patch's files are in place.
    EXPECT_EQ(Cached("lua/main.bytes"), "v7");
    EXPECT_EQ(Cached("roles/A.b.kiln3d"), "hero6");
    EXPECT_EQ(Cached("ui/b.bytes"), "ui7");
    // The local version file followed each applied patch.
    ASSERT_EQ(fileHistory.size(), 2u);
    EXPECT_EQ(fileHistory[0].substr(0, 4), "3;6;");
    EXPECT_EQ(SortedVersionFile(), "3;7;lua/main,roles/A,ui/b");
    for (const char* sub : {"lua/main", "roles/A", "ui/b"}) EXPECT_TRUE(mgr->HasUpdate(sub));
    // The packs are gone once recorded.
    EXPECT_FALSE(fs::exists(cacheDir + "update.upk5"));
    EXPECT_FALSE(fs::exists(cacheDir + "update.upk6"));

    const std::string log = nginx.AccessLog();
    const auto first = log.find("/upd/and/update.upk5");
    const auto second = log.find("/upd/and/update.upk6");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);

    EXPECT_EQ(MessagesWith("msgtolua::MSG_update"),
              (std::vector<std::string>{
                  "msgtolua::MSG_update::end::5",
                  "msgtolua::MSG_update_unpack::SUCC::5::" + PackUrl("5"),
                  "msgtolua::MSG_update::end::6",
                  "msgtolua::MSG_update_unpack::SUCC::6::" + PackUrl("6"),
                  "msgtolua::MSG_update::end::1.2.7",
              }));
    EXPECT_EQ(shownWhileLoading, (std::vector<std::string>{"1.2.5", "1.2.6"}));
    EXPECT_EQ(Util::GetPreferenceStore()->GetString("LOCAL_SHOW_VERSION", ""), "1.2.7");
    EXPECT_EQ(extraData, (std::vector<std::string>{"6:{}", "6:{}", "7:{}"}));
    // A new run starts from the recorded version and finds nothing due.
    VersionMgr next;
    next.InitLocalVer();
    EXPECT_EQ(next.localUpdateVer(), 7);
}

TEST_F(PatchChain, CorruptSecondPatchStopsAfterTheFirst) {
    const std::string p5 = MakePack({{"lua/main.bytes", "v6"}, {"roles/a.kiln3d", "hero6"}});
    const std::string good6 = MakePack({{"lua/main.bytes", "v7"}, {"ui/b.bytes", "ui7"}});
    const std::string bad6 = good6.substr(0, good6.size() - 3);  // its last entry is cut short
    ServePack("5", p5);
    ServePack("6", bad6);
    ServeVersion("and;3;1.2;5=0,6=" + std::to_string(p5.size()) +
                 ",7=" + std::to_string(bad6.size()) + ";1.2.7;30;;");

    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::io);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(mgr->state(), State::none);

    // First patch applied and recorded; nothing of the second.
    EXPECT_EQ(SortedVersionFile(), "3;6;lua/main,roles/a");
    EXPECT_EQ(Cached("lua/main.bytes"), "v6");
    EXPECT_FALSE(fs::exists(cacheDir + "ui/b.bytes"));
    EXPECT_EQ(MessagesWith("msgtolua::MSG_update_unpack::FAIL::"),
              std::vector<std::string>{"msgtolua::MSG_update_unpack::FAIL::6::" + PackUrl("6")});
    EXPECT_EQ(Util::GetPreferenceStore()->GetString("LOCAL_SHOW_VERSION", ""), "1.2.5");
    // The failed pack stays for the next attempt; the first one is gone.
    EXPECT_TRUE(fs::exists(cacheDir + "update.upk6"));
    EXPECT_FALSE(fs::exists(cacheDir + "update.upk5"));

    // The next run resumes at the first patch not yet recorded, once the server has a good pack.
    ServePack("6", good6);
    ServeVersion("and;3;1.2;5=0,6=" + std::to_string(p5.size()) +
                 ",7=" + std::to_string(good6.size()) + ";1.2.7;30;;");
    errors.clear();
    mgr = std::make_unique<VersionMgr>();
    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_EQ(SortedVersionFile(), "3;7;lua/main,roles/a,ui/b");
    EXPECT_EQ(Cached("lua/main.bytes"), "v7");
}

TEST_F(PatchChain, BigPatchReplacesTheChain) {
    // Key of the big patch: installed shown version "1.2" + "." + (cache version 5 - 1).
    const std::string big = MakePack({{"lua/main.bytes", "v7"}, {"ui/b.bytes", "ui7"}});
    ServePack("1.2.4", big);
    ServeVersion("and;3;1.2;5=0,6=100,7=200;1.2.7;30;;1.2.4=" + std::to_string(big.size()) + ";");

    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(SortedVersionFile(), "3;7;lua/main,ui/b");
    EXPECT_EQ(fileHistory.size(), 1u);
    EXPECT_EQ(Cached("lua/main.bytes"), "v7");
    EXPECT_FALSE(fs::exists(cacheDir + "update.upk1.2.4"));
    EXPECT_EQ(nginx.AccessLog().find("update.upk5"), std::string::npos);
    EXPECT_FALSE(mgr->_updateToLast);
    EXPECT_EQ(MessagesWith("msgtolua::MSG_update::end::").back(),
              "msgtolua::MSG_update::end::1.2.7");
}

TEST_F(PatchChain, PackOfTheWrongSizeIsRefusedAndRemoved) {
    const std::string p5 = MakePack({{"lua/main.bytes", "v6"}});
    ServePack("5", p5);
    ServeVersion("and;3;1.2;5=0,6=" + std::to_string(p5.size() + 1) + ";1.2.6;30;;");
    std::filesystem::create_directories(cacheDir + "lua");
    {
        std::FILE* f = std::fopen((cacheDir + "lua/main.bytes").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("v5", f);
        std::fclose(f);
    }

    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::net);
    EXPECT_NE(errors[0].second.find("version record gives"), std::string::npos) << errors[0].second;
    EXPECT_EQ(Cached("lua/main.bytes"), "v5");
    EXPECT_FALSE(fs::exists(cacheDir + "versionData"));
    EXPECT_FALSE(fs::exists(cacheDir + "update.upk5"));
    EXPECT_TRUE(MessagesWith("msgtolua::MSG_update_unpack::").empty());
}

TEST_F(PatchChain, MissingPackIsANetErrorAndRecordsNothing) {
    ServeVersion("and;3;1.2;5=0,6=100;1.2.6;30;;");  // no pack on the server

    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::net);
    EXPECT_EQ(mgr->state(), State::none);
    EXPECT_EQ(mgr->PatchLoader(), nullptr);
    EXPECT_FALSE(fs::exists(cacheDir + "versionData"));
    EXPECT_EQ(Util::GetPreferenceStore()->GetString("LOCAL_SHOW_VERSION", ""), "1.2.5");
}

TEST_F(PatchChain, MachineGoneDuringUnpackingRecordsNothing) {
    const std::string p5 = MakePack({{"lua/main.bytes", "v6"}});
    ServePack("5", p5);
    ServeVersion("and;3;1.2;5=0,6=" + std::to_string(p5.size()) + ";1.2.6;30;;");
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return mgr->state() == State::code || !errors.empty(); }));
    ASSERT_TRUE(errors.empty());
    // The job on the worker still refers to the machine: its end waits for the job.
    mgr.reset();
    EXPECT_FALSE(fs::exists(cacheDir + "versionData"));
    EXPECT_TRUE(fs::exists(cacheDir + "update.upk5"));  // kept for the next run
}

// Each compression mode of the platform row picks its reader for the patch pack.
class PatchChainModes : public PatchChain, public ::testing::WithParamInterface<const char*> {
protected:
    std::string MakeModePack(const std::map<std::string, std::string>& files) {
        const std::string mode = GetParam();
        if (mode == "lz4") return MakePack(files);
        if (mode == "LZMA") {
            TempDir src;
            for (const auto& [path, content] : files) src.Write(path, content);
            const std::string out = (packs.Path() / "lzma.upk").string();
            EXPECT_GT(PackFolder::Pack2(
                          src.Path().string() + "/", out, nullptr,
                          [](const std::string& path) { return LZMAHelper::Compress(path); }),
                      0);
            return TempDir::ReadFile(out);
        }
        std::vector<Rar4Writer::Entry> entries;
        for (const auto& [path, content] : files)
            entries.push_back(Rar4Writer::File(path, content));
        const auto bytes = Rar4Writer::Build(entries);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_P(PatchChainModes, UnpacksAndRecordsThePack) {
    row.upkCompressMode = GetParam();
    const std::string p5 = MakeModePack({{"lua/main.bytes", "v6"}, {"roles/a.kiln3d", "hero6"}});
    ServePack("5", p5);
    ServeVersion("and;3;1.2;5=0,6=" + std::to_string(p5.size()) + ";1.2.6;30;;");

    ASSERT_TRUE(RunToEnd());
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Cached("lua/main.bytes"), "v6");
    EXPECT_EQ(Cached("roles/a.kiln3d"), "hero6");
    EXPECT_EQ(SortedVersionFile(), "3;6;lua/main,roles/a");
}

INSTANTIATE_TEST_SUITE_P(Modes, PatchChainModes, ::testing::Values("lz4", "LZMA", "rar"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
