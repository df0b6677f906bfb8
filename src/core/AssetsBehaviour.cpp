#include "core/AssetsBehaviour.h"

#include <atomic>

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "core/Engine.h"
#include "core/Logger.h"
#include "core/Threader.h"
#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/Log.h"
#include "luabridge/LuaClientTovi.h"
#include "update/VersionMgr.h"

namespace {
std::atomic<int> g_clearWindowCount{0};
}

AssetsBehaviour* AssetsBehaviour::instance() {
    static AssetsBehaviour* one = new AssetsBehaviour();
    return one;
}

void AssetsBehaviour::Init(bool update) {
    useUpdate = update;
    _vm = Core::VersionMgr::instance();
    _vm->Init();
    Core::AssetMgr::instance()->Init();
    LoadShaderBundle();
    CreateLoadPanel();
    vmStartUpdate();
}

void AssetsBehaviour::LoadShaderBundle() {
    if (!useUpdate || _shaderLoaded) return;
    _shaderLoaded = true;
    // The bundle stays loaded under this reference: the preload's shader warm-up reads it.
    Core::AssetMgr::instance()->GetAsset<kiln::engine::Asset>("shader/shader");
}

void AssetsBehaviour::CreateLoadPanel() {
    if (isShowLoadingPanel) return;
    isShowLoadingPanel = true;
    isNormalLoader = false;
}

void AssetsBehaviour::SetLoadPanelIsNormalLoader(bool normalLoader) {
    if (!isShowLoadingPanel) return;
    isNormalLoader = normalLoader;
}

void AssetsBehaviour::DestroyLoadPanel() {
    kiln::engine::Log::Info("AssetsBehaviour:DestroyLoadPanel()");
    if (!isShowLoadingPanel) return;
    isShowLoadingPanel = false;
    isNormalLoader = false;
}

void AssetsBehaviour::vmStartUpdate() {
    ++_startUpdateCount;
    if (!_vm) return;
    using VM = Core::VersionMgr;
    _vm->StartUpdate([this] { Complete(); }, [](std::int32_t, std::int32_t) {},
                     [this](VM::UpdateState s) { OnState(static_cast<int>(s)); },
                     [this](VM::ErrorType type, const std::string& text) {
                         OnError(static_cast<int>(type), text);
                     },
                     useUpdate, [this](bool hasUpdate) { CheckedUpdate(hasUpdate); },
                     [this](bool force) { AppUpdate(force); });
}

void AssetsBehaviour::ClearWindow() {
    ++g_clearWindowCount;
}

int AssetsBehaviour::ClearWindowCount() {
    return g_clearWindowCount.load();
}

void AssetsBehaviour::CheckedUpdate(bool hasUpdate) {
    _clearCountdown = 0;
    if (!hasUpdate) {
        if (reUpdate)
            ReUpdateCallBack();
        else if (_vm)
            _vm->LoadPreload();
    } else if (reUpdate) {
        _clearCountdown = 2;
    } else if (_vm) {
        _vm->UpdateNextVersion();
    }
}

void AssetsBehaviour::ReUpdateCallBack() {
    DestroyLoadPanel();
}

void AssetsBehaviour::OnState(int state) {
    currentState = state;
}

void AssetsBehaviour::OnError(int type, const std::string& text) {
    Logger::LogError("VersionBehaviour.error:" + text);
    Engine* engine = Engine::instance();
    if (type == static_cast<int>(Core::VersionMgr::ErrorType::net) && engine &&
        engine->isNeedCheckNet() && engine->CheckIsCheckNetNotMax())
        return;  // the engine restarts the update when the network is back
    // No dialog offers a retry on this build: the run ends with the reason logged.
    kiln::engine::Log::Error("AssetsBehaviour: the update failed, quitting: " + text);
    EndRun("the update failed: " + text);
}

void AssetsBehaviour::AppUpdate(bool force) {
    const std::string url = _vm ? _vm->appUpdateURL() : std::string();
    // No dialog can offer the new application on this build: the run ends with the address.
    const std::string reason =
        std::string("a newer application is required") + (force ? " (forced)" : "") + ": " + url;
    kiln::engine::Log::Error("AssetsBehaviour: " + reason + ", quitting");
    EndRun(reason);
}

void AssetsBehaviour::EndRun(std::string reason, std::string traceback) {
    if (_runFailure.empty()) {
        _runFailure = std::move(reason);
        _runFailureTraceback = std::move(traceback);
    }
    kiln::engine::Application::Quit();
}

void AssetsBehaviour::Complete() {
    kiln::engine::Log::Info("AssetsBehaviour:Complete()");
    DestroyLoadPanel();
    if (Engine* engine = Engine::instance()) engine->StartUp();
    // Without the scripts there is no game: a start that stopped (the error and its traceback
    // are in the log) ends the run.
    if (LuaClientTovi* client = LuaClientTovi::Current(); client && !client->StartError().empty())
        EndRun("the scripts did not start: " + client->StartError(), client->StartTraceback());
}

void AssetsBehaviour::Step() {
    if (_clearCountdown == 2) {
        _clearCountdown = 1;
        kiln::engine::Log::Info("AssetsBehaviour:ClearGame()");
        DestroyLoadPanel();
        if (Engine* engine = Engine::instance()) engine->ClearGame(Engine::kRunning);
        Core::AssetMgr::instance()->Clear();
        Core::Threader::Clear();
        _shaderLoaded = false;
        reUpdate = false;
    } else if (_clearCountdown == 1) {
        _clearCountdown = 0;
        LoadShaderBundle();
        vmStartUpdate();
    } else if (_vm) {
        _vm->Step();
        Core::AssetMgr::instance()->Step();
        Core::Utilities::Resourcer::Step();
    }
}

void AssetsBehaviour::Quit() {
    if (_vm) _vm->Clear();
    Core::Threader::Clear();
}

void AssetsBehaviour::Reset() {
    _vm = nullptr;
    _shaderLoaded = false;
    _clearCountdown = 0;
    isShowLoadingPanel = false;
    isNormalLoader = false;
    reUpdate = false;
    useUpdate = true;
    currentState = 1;
    _runFailure.clear();
    _runFailureTraceback.clear();
}
