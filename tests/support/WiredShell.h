#pragma once

#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "core/AppPaths.h"
#include "core/CoreServices.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/PlatformDataAll.h"
#include "core/ShellStartUp.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "support/TempDir.h"

namespace kiln::test {

// A running player over fresh package and data folders, with every service wired as the running
// shell wires it (ShellStartUp::InstallServices) and the shell's components registered; everything
// global it touched is put back when it goes away (log switches and level, secrets, the platform
// table, the asset constants, the bundle loader's update switch, which a configuration component
// turns on as it wakes, the application paths that the services read from the player).
class WiredShell {
public:
    explicit WiredShell(const std::string& prefix)
        : package(prefix + "pkg-"), data(prefix + "data-") {
        kiln::engine::Log::SetConsoleSink(false);
        m_level = Logger::level.load();
        m_useUpdate = Core::AssetMgr::useUpdate;
        m_paths = Core::AppPaths::Get();
        PlatformDataAll::Reset();
        player = std::make_unique<kiln::engine::Player>(
            kiln::engine::PlayerOptions{package.Path().string(), data.Path().string()});
        Core::ShellStartUp::InstallServices();
        Core::CoreServices::RegisterShellComponents();
    }
    ~WiredShell() {
        player->Shutdown();
        player.reset();
        Core::ShellStartUp::UninstallServices();
        GameConfig::ResetSecrets();
        kiln::engine::Log::SetEnabled(true);
        Logger::level = m_level;
        Core::AssetMgr::useUpdate = m_useUpdate;
        Core::AppPaths::Set(m_paths);
        AssetConst::Reset(Core::AppPaths::Get());
        PlatformDataAll::Reset();
    }
    WiredShell(const WiredShell&) = delete;
    WiredShell& operator=(const WiredShell&) = delete;

    TempDir package;
    TempDir data;
    std::unique_ptr<kiln::engine::Player> player;

private:
    Logger::LogLevel m_level{};
    bool m_useUpdate = false;
    Core::AppPaths m_paths;
};

}  // namespace kiln::test
