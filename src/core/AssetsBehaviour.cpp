#include "core/AssetsBehaviour.h"

#include <atomic>

#include "assets/AssetMgr.h"
#include "core/Engine.h"
#include "core/Threader.h"
#include "engine/Log.h"

namespace {
std::atomic<int> g_clearWindowCount{0};
}

AssetsBehaviour* AssetsBehaviour::instance() {
    static AssetsBehaviour* one = new AssetsBehaviour();
    return one;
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
}

void AssetsBehaviour::ClearWindow() {
    ++g_clearWindowCount;
}

int AssetsBehaviour::ClearWindowCount() {
    return g_clearWindowCount.load();
}

void AssetsBehaviour::CheckedUpdate(bool hasUpdate) {
    if (hasUpdate && reUpdate) _clearCountdown = 2;
}

void AssetsBehaviour::Step() {
    if (_clearCountdown == 2) {
        _clearCountdown = 1;
        kiln::engine::Log::Info("AssetsBehaviour:ClearGame()");
        DestroyLoadPanel();
        if (Engine* engine = Engine::instance()) engine->ClearGame(Engine::kRunning);
        Core::AssetMgr::instance()->Clear();
        Core::Threader::Clear();
        reUpdate = false;
    } else if (_clearCountdown == 1) {
        _clearCountdown = 0;
        vmStartUpdate();
    }
}

void AssetsBehaviour::Quit() {
    Core::Threader::Clear();
}
