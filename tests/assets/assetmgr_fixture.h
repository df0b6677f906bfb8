#pragma once
// Shared set-up of the asset tests: a running player, a download cache and an installed
// streaming folder in a scratch folder, and helpers that write fixture bundles into them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "assets/UpdateQueries.h"
#include "engine/Player.h"
#include "engine/Scenes.h"
#include "support/BundleBuilder.h"
#include "support/FixtureBundles.h"
#include "support/TempDir.h"

namespace assettest {

class AssetsTest : public ::testing::Test {
public:
    void SetUp() override {
        pkg = dir.Path() / "pkg";
        data = dir.Path() / "data";
        std::filesystem::create_directories(pkg / "scenes");
        std::filesystem::create_directories(data);
        player = std::make_unique<kiln::engine::Player>(
            kiln::engine::PlayerOptions{pkg.string(), data.string()});
        saved = {AssetConst::localCacheURI, AssetConst::www_localCacheURI,
                 AssetConst::localStreamURI, AssetConst::www_localStreamURI};
        cache = (data / "assets").string() + "/";
        stream = (pkg / "streaming" / "and").string() + "/";
        AssetConst::localCacheURI = cache;
        AssetConst::www_localCacheURI = "file://" + cache;
        AssetConst::localStreamURI = stream;
        AssetConst::www_localStreamURI = stream;
        Core::UpdateQueries::Reset();
        savedUseUpdate = Core::AssetMgr::useUpdate;
        savedUid = Core::Utilities::Resourcer::_uid;
        Core::AssetMgr::useUpdate = true;
        Core::Utilities::Resourcer::SetFrameDelay(1.0f / 30.0f + 0.01f);
        Core::Utilities::Resourcer::_uid = 0;
    }
    void TearDown() override {
        Mgr().Clear();
        Core::Utilities::Resourcer::ClearCacheAll();
        Core::Utilities::Resourcer::Clear();
        Core::UpdateQueries::Reset();
        AssetConst::localCacheURI = saved[0];
        AssetConst::www_localCacheURI = saved[1];
        AssetConst::localStreamURI = saved[2];
        AssetConst::www_localStreamURI = saved[3];
        // The loader's switch, the request numbers and the pacing (back to the frame rate's).
        Core::AssetMgr::useUpdate = savedUseUpdate;
        Core::Utilities::Resourcer::_uid = savedUid;
        Core::Utilities::Resourcer::SetFrameDelay(0.0f);
        player.reset();
    }

    static Core::AssetMgr& Mgr() { return *Core::AssetMgr::instance(); }

    // A bundle of one text asset named after the path's last part.
    static kiln::test::BundleBuilder TextBundle(const std::string& path, const std::string& text) {
        kiln::test::BundleBuilder b(path);
        b.Text(path.substr(path.rfind('/') + 1), text);
        return b;
    }
    static kiln::test::BundleBuilder TemplateBundle(const std::string& path,
                                                    const std::string& objectName) {
        kiln::test::BundleBuilder b(path);
        b.Template(path.substr(path.rfind('/') + 1), nlohmann::json{{"name", objectName}});
        return b;
    }
    static void WriteBundle(const std::filesystem::path& file, const kiln::test::BundleBuilder& b) {
        std::filesystem::create_directories(file.parent_path());
        b.WriteTo(file);
    }
    // A level switch's content: the scene "Loading" (the one build scene), the common group of
    // map01 ("scenes/map01_com") and the level, the scene fixture bundle as "scenes/map01_a"
    // with scene "map01_a".
    void InstallLevelMap01() const {
        std::ofstream(pkg / "scenes" / "Loading.json") << R"({"objects": [{"name": "Spinner"}]})";
        kiln::engine::Scenes::SetBuildScenes({"Loading"});
        kiln::test::BundleBuilder group("scenes/map01_com/map01_com", true);
        group.Scene(nlohmann::json{{"name", "map01_com"}, {"objects", nlohmann::json::array()}});
        Install("scenes/map01_com/map01_com", group);
        kiln::test::FixtureBundles::CopyTo(kiln::test::FixtureBundles::Scene(),
                                           std::filesystem::path(stream) / "scenes/map01_a.kiln3d");
    }
    void Install(const std::string& relative, const kiln::test::BundleBuilder& b) const {
        WriteBundle(std::filesystem::path(stream) / (relative + ".kiln3d"), b);
    }
    void Cache(const std::string& relative, const kiln::test::BundleBuilder& b) const {
        WriteBundle(std::filesystem::path(cache) / (relative + ".kiln3d"), b);
    }

    // One frame: the engine, then the loader and the facade, as the update front end steps them.
    void Frame(float dt = 1.0f / 30.0f) {
        player->Step(dt);
        Mgr().Step();
        Core::Utilities::Resourcer::Step();
    }
    // Frames until `done` holds (web requests finish on their own thread); false after the cap.
    bool FramesUntil(const std::function<bool()>& done, int cap = 2000) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static bool WaitForFile(const std::filesystem::path& file) {
        for (int i = 0; i < 2000 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return std::filesystem::exists(file);
    }

    kiln::test::TempDir dir;
    std::filesystem::path pkg, data;
    std::string cache, stream;
    std::unique_ptr<kiln::engine::Player> player;
    std::vector<std::string> saved;
    bool savedUseUpdate = false;
    int32_t savedUid = 0;
};

}  // namespace assettest
