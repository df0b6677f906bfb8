#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "core/MemoryPreferenceStore.h"
#include "core/Util.h"
#include "engine/Player.h"
#include "support/TempDir.h"
#include "update/VersionMgr.h"

// A fresh update machine with recorded callbacks and neighbours: a platform row of its own, a
// download cache in a temporary folder, packaged text assets from a map, and every milestone
// text, extra-data post and preloaded entry kept in order.
class VersionMgrFixture : public ::testing::Test {
protected:
    using State = Core::VersionMgr::UpdateState;
    using Kind = Core::VersionMgr::ErrorType;

    void SetUp() override {
        player = std::make_unique<kiln::engine::Player>();
        Util::SetPreferenceStore(std::make_shared<Core::MemoryPreferenceStore>());
        cacheDir = (dir.Path() / "cache").string() + "/";
        AssetConst::localCacheURI = cacheDir;
        Core::VersionMgr::IsReadStreaming = true;
        Core::VersionMgr::serverHotUpdate.clear();
        Core::VersionMgr::Services s;
        s.platformData = [this] { return &row; };
        s.host = [this] { return host; };
        s.onMessage = [this](const std::string& m) { messages.push_back(m); };
        s.submitExtraData = [this](const std::string& d, int t) {
            extraData.push_back(std::to_string(t) + ":" + d);
        };
        s.subChannelId = [] { return 7; };
        s.loadTextAsset = [this](const std::string& name) -> std::optional<std::string> {
            auto it = assets.find(name);
            if (it == assets.end()) return std::nullopt;
            return it->second;
        };
        s.setRemoteVersionData = [this](const std::string& t) { remoteVersionData = t; };
        s.preloadAsset = [this](const std::string& e) { preloaded.push_back(e); };
        Core::VersionMgr::SetServices(std::move(s));
        assets["versionData"] = "and;3;1.2;5=0;1.2.5;30;;";
        mgr = std::make_unique<Core::VersionMgr>();
    }

    void TearDown() override {
        mgr.reset();
        Core::VersionMgr::SetServices({});
        Util::SetPreferenceStore(nullptr);
        player.reset();
    }

    // StartUpdate with callbacks that record into the fixture's lists.
    void Start(bool useUpdate, bool withChecked = false, bool withAppUpdate = false) {
        Core::VersionMgr::BoolCallback checked, app;
        if (withChecked) checked = [this](bool due) { checkedAnswers.push_back(due); };
        if (withAppUpdate) app = [this](bool newer) { appAnswers.push_back(newer); };
        mgr->StartUpdate([this] { ++completions; },
                         [this](int c, int t) {
                             progress.push_back(std::to_string(c) + "/" + std::to_string(t));
                         },
                         [this](State s) { states.push_back(s); },
                         [this](Kind k, const std::string& text) { errors.emplace_back(k, text); },
                         useUpdate, checked, app);
    }

    // Sets the recording callbacks without starting anything.
    void Arm() {
        mgr->onComplete = [this] { ++completions; };
        mgr->onState = [this](State s) { states.push_back(s); };
        mgr->onError = [this](Kind k, const std::string& text) { errors.emplace_back(k, text); };
    }

    // One frame of the engine and one step of the machine.
    void Frame(float delta = 0.02f) {
        player->Step(delta);
        mgr->Step();
    }

    kiln::test::TempDir dir;
    std::string cacheDir;
    std::unique_ptr<kiln::engine::Player> player;
    PlatformData row;
    std::string host = "http://127.0.0.1:9/";
    std::map<std::string, std::string> assets;
    std::unique_ptr<Core::VersionMgr> mgr;

    std::vector<State> states;
    std::vector<std::string> progress;
    std::vector<std::pair<Kind, std::string>> errors;
    std::vector<bool> checkedAnswers;
    std::vector<bool> appAnswers;
    std::vector<std::string> messages;
    std::vector<std::string> extraData;
    std::vector<std::string> preloaded;
    std::string remoteVersionData;
    int completions = 0;
};
