#include "core/SplashPanel.h"

#include "assets/AssetMgr.h"
#include "core/AssetsBehaviour.h"
#include "core/GameConfig.h"
#include "engine/ComponentRegistry.h"

void SplashPanel::Register() {
    kiln::engine::ComponentRegistry::Register<SplashPanel>("SplashPanel");
}

namespace {
SplashPanel* g_instance = nullptr;
}

SplashPanel* SplashPanel::instance() {
    return g_instance;
}

void SplashPanel::Awake() {
    if (!g_instance) g_instance = this;
}

void SplashPanel::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void SplashPanel::Start() {
    GameConfig* config = GameConfig::instance();
    const bool useUpdate = !(config && config->useLocalAssets);
    if (auto& hook = GameConfig::GetHooks().setAssetUpdate)
        hook(useUpdate);
    else
        Core::AssetMgr::useUpdate = useUpdate;
    AssetsBehaviour::instance()->Init(useUpdate);
}

void SplashPanel::Update() {
    AssetsBehaviour::instance()->Step();
}
