#pragma once

// Shared by the asset, resources, instantiate and scene tests: a running Player with a package
// folder, a registered component with fields, and frame stepping until an operation is done.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "EngineTestSupport.h"
#include "TempFolder.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"

namespace assettest {

/// A component with registered fields, for deep-copy checks.
class Stats : public kiln::engine::Component {
public:
    int health = 10;
    std::string title = "none";
    std::vector<int> levels;
    int awakeCount = 0;

protected:
    void Awake() override { ++awakeCount; }
};

inline void RegisterStats() {
    kiln::engine::ComponentRegistry::Register<Stats>("AssetTest.Stats")
        .Field("health", &Stats::health)
        .Field("title", &Stats::title)
        .Field("levels", &Stats::levels);
}

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        RegisterStats();
        kiln::engine::Application::SetPaths(package.Path(), "");
    }
    /// Writes a file below the package folder.
    std::string Write(const std::string& relative, const std::string& body) {
        std::filesystem::path p = std::filesystem::path(package.Path()) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << body;
        return p.string();
    }
    std::string Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        return Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    /// Steps frames until `op` is done; false after many frames (a worker may need real time).
    template <class Op>
    bool StepUntilDone(const Op& op, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames && !op.IsDone(); ++i) {
            player.Step(0.02f);
            if (!op.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op.IsDone();
    }

    enginetest::TempFolder package;
    kiln::engine::Player player;
};

}  // namespace assettest
