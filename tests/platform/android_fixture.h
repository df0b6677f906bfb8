#pragma once

// A shell running as Android with a platform row whose bridge talks to the game activity that
// stands in for Android's (kiln::hostsdk): the core object is made as the shell makes it
// (Engine adds the SDK front end, which adds the bridge the factory chooses for the row).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/PlatformDataAll.h"
#include "core/ShellStartUp.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "hostsdk/ActivitySettings.h"
#include "hostsdk/ChannelSdk.h"
#include "hostsdk/GameActivity.h"
#include "net/TcpGameClient.h"
#include "net/TcpGameClientForLua.h"
#include "platform/SDKFactory.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "support/WiredShell.h"

namespace androidtest {

class AndroidShellTest : public ::testing::Test {
protected:
    using Strings = std::vector<std::string>;

    AndroidShellTest() {
        m_platform = kiln::engine::Application::Platform();
        m_newApi = AssetConst::isUseNewAPI;
        kiln::engine::Application::SetPlatform(kiln::engine::RuntimePlatform::Android);
        Engine::SetLogError({});
    }
    ~AndroidShellTest() override {
        TcpGameClientForLua::SetInsShared(nullptr);
        Tovi::Net::TcpGameClient::GetIns()->Clear();
        Tovi::Net::TcpGameClient::GetIns()->dotCutNet = false;
        SDKHelper::showExitPanel = false;
        SDKHelper::exitPanel = {};
        SDKHelper::liveness = true;
        kiln::engine::Input::Reset();
        Engine::SetLogError({});
        AssetConst::isUseNewAPI = m_newApi;
        kiln::engine::Application::SetPlatform(m_platform);
    }

    // The run's activity settings, as kiln-shell's --activity file gives them.
    void Activity(kiln::hostsdk::ActivitySettings settings) {
        Core::ShellStartUp::SetActivitySettings(std::move(settings));
    }
    static kiln::hostsdk::ActivitySettings WithAccount() {
        kiln::hostsdk::ActivitySettings s;
        s.accounts = {{"10001", "kiln", "tok-1"}, {"10002", "second", "tok-2"}};
        return s;
    }
    // The configuration with the platform row, then the core object.
    void StartCore(PlatformDataEnum tag) {
        config = static_cast<GameConfig*>(
            kiln::engine::SceneObject::Create("Config")->AddComponent("GameConfig"));
        config->platformTag = tag;
        config->platformData(*PlatformDataAll::Find(tag));  // the row as the tag selects it
        engine = kiln::engine::SceneObject::Create("Engine")->AddComponent<Engine>();
        helper = SDKHelper::instance();
        ASSERT_NE(helper, nullptr);
        bridge = helper->sdkParent;
        ASSERT_NE(bridge, nullptr);
    }
    void Frames(int n = 1, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) shell.player->Step(dt);
    }
    kiln::hostsdk::GameActivity& activity() { return kiln::hostsdk::GameActivity::Current(); }
    // The activity methods called since the last look, as "method/argument count".
    Strings TakeCalls() {
        Strings calls = activity().Calls();
        activity().ClearCalls();
        return calls;
    }

    kiln::test::WiredShell shell{"kiln-android-"};
    GameConfig* config = nullptr;
    Engine* engine = nullptr;
    SDKHelper* helper = nullptr;
    SDKParent* bridge = nullptr;

private:
    kiln::engine::RuntimePlatform m_platform{};
    bool m_newApi = false;
};

}  // namespace androidtest
