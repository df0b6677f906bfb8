#pragma once
// Shared set-up of the resource-system tests: a running player over a scratch package and data
// folder, a hand-stepped clock, bundle files written where the manifest's states point, and a
// tear-down that puts every manager and table back to its state at start.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DrivenClock.h"
#include "assets/gameresource/AssetBundleManager.h"
#include "assets/gameresource/PathTool.h"
#include "assets/gameresource/ResourceConfig.h"
#include "assets/gameresource/ResourceHash.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "assets/gameresource/ResourceTimeControl.h"
#include "assets/gameresource/ResourceUpdater.h"
#include "engine/Player.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"

namespace gameresourcetest {

class GameResourceTest : public ::testing::Test {
public:
    void SetUp() override {
        pkg = dir.Path() / "pkg";
        data = dir.Path() / "data";
        std::filesystem::create_directories(pkg / "scenes");
        std::filesystem::create_directories(pkg / "resources");
        std::filesystem::create_directories(data);
        player = std::make_unique<kiln::engine::Player>(
            kiln::engine::PlayerOptions{pkg.string(), data.string()});
        ResetSystem();
    }
    void TearDown() override {
        ResetSystem();
        player.reset();
    }
    static void ResetSystem();

    // One frame of the engine (the driver's pass runs in its late step).
    void Frame(float dt = 1.0f / 30.0f) { player->Step(dt); }

    // Writes a bundle of one text asset `name` = `text` where the state of `id` points.
    void WriteTextBundle(std::int32_t id, bool exportFile, const std::string& name,
                         const std::string& text) const {
        kiln::test::BundleBuilder b("gr/bundle" + std::to_string(id));
        b.Text(name, text);
        WriteBundle(id, exportFile, b);
    }
    void WriteBundle(std::int32_t id, bool exportFile, const kiln::test::BundleBuilder& b) const {
        const std::filesystem::path file = GameResource::ResourceConfig::FormatPath(id, exportFile);
        std::filesystem::create_directories(file.parent_path());
        b.WriteTo(file);
    }
    // A bundle the manifest knows, its file written, with a text asset for `path`.
    std::uint64_t AddTextBundle(std::int32_t id, const std::string& path, const std::string& text,
                                bool canunload = true, bool preload = false) const {
        const std::string name = path.substr(path.rfind('/') + 1);
        WriteTextBundle(id, true, name, text);
        GameResource::ResourceMainfest::AddBundleState({id, true, preload, canunload});
        const std::uint64_t h = GameResource::ResourceHash::FNVHashForPath(std::string_view(path));
        GameResource::ResourceMainfest::AddAsset(h, name, id);
        return h;
    }
    // A built-in text resource "<package>/resources/<path>.txt".
    void WriteResourceText(const std::string& path, const std::string& text) const {
        dir.Write("pkg/resources/" + path + ".txt", text);
    }
    // Frames until `done` holds; false after the cap.
    template <class F>
    bool FramesUntil(F&& done, int cap = 50) {
        for (int i = 0; i < cap; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // A bundle the manifest knows with a template for `path` built from `object`.
    std::uint64_t AddTemplateBundle(std::int32_t id, const std::string& path,
                                    const nlohmann::json& object) const {
        const std::string name = path.substr(path.rfind('/') + 1);
        kiln::test::BundleBuilder b("gr/bundle" + std::to_string(id));
        b.Template(name, object);
        WriteBundle(id, true, b);
        GameResource::ResourceMainfest::AddBundleState({id, true, false, true});
        const std::uint64_t h = GameResource::ResourceMainfest::GetPathHash(path);
        GameResource::ResourceMainfest::AddAsset(h, name, id);
        return h;
    }
    static GameResource::AssetBundleManager& Bundles() {
        return *GameResource::AssetBundleManager::Instance();
    }
    static std::uint64_t RefsOf(std::int32_t bundleId) {
        const auto* r = Bundles().Find(bundleId);
        return r ? r->RefCount() : ~0ULL;
    }

    kiln::test::TempDir dir;
    std::filesystem::path pkg, data;
    std::unique_ptr<kiln::engine::Player> player;
    DrivenClock clock;
};

}  // namespace gameresourcetest
