#include "core/SplashPanel.h"

#include <charconv>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "core/AppConfigInfo.h"
#include "core/AssetsBehaviour.h"
#include "core/GameConfig.h"
#include "engine/ComponentRegistry.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"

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
    if (g_instance && g_instance != this) {
        // The kept splash already pumps the update; a first scene loaded again brings a second
        // one, which would start the update front end a second time.
        Destroy(this);
        return;
    }
    g_instance = this;
    GetSceneObject()->KeepAcrossLoads();
}

void SplashPanel::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void SplashPanel::OnAppConfigCom(bool /*success*/) {
    GameConfig* config = GameConfig::instance();
    AssetsBehaviour::instance()->Init(!(config && config->useLocalAssets));
}

void SplashPanel::Start() {
    if (g_instance != this) return;
    GameConfig* config = GameConfig::instance();
    const bool useUpdate = !(config && config->useLocalAssets);
    if (auto& hook = GameConfig::GetHooks().setAssetUpdate)
        hook(useUpdate);
    else
        Core::AssetMgr::useUpdate = useUpdate;
    if (AssetConst::isNeedAppConfig && config) {
        // A random number keeps caches on the way from answering an old configuration.
        char number[32];
        const float breaker = kiln::engine::Random::Range(0.0f, 100.0f);
        auto [end, ec] = std::to_chars(number, number + sizeof number, breaker);
        const std::string url = config->platformData().host() + "server/tob?m=" +
                                std::string(number, ec == std::errc() ? end : number);
        AppConfigInfo::Instance()->LoadConfig(url, &SplashPanel::OnAppConfigCom);
        return;
    }
    OnAppConfigCom(false);
}

void SplashPanel::Update() {
    if (g_instance != this) return;
    AssetsBehaviour::instance()->Step();
}
