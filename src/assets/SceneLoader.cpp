#include "assets/SceneLoader.h"

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/Routine.h"
#include "engine/RoutineWaits.h"
#include "engine/SceneLoadOperation.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "engine/StaticBatchingUtility.h"
#include "world/SceneManager.h"

namespace {
SceneLoader* g_instance = nullptr;
}

using namespace kiln::engine;

SceneLoader* SceneLoader::instance() {
    return g_instance;
}

void SceneLoader::Awake() {
    if (g_instance && g_instance != this && !g_instance->IsDestroyed()) {
        Object::Destroy(this);
        return;
    }
    g_instance = this;
    GetSceneObject()->KeepAcrossLoads();
}

void SceneLoader::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void SceneLoader::GotoScene(const std::string& levelName, MapCallback callBack,
                            ProgressCallback onProgress, int32_t mapId, FailCallback onFailed) {
    loadingAction = std::move(callBack);
    _mapId = mapId;
    m_switching = true;
    StartRoutine(SwitchRoutine(levelName, std::move(onProgress), std::move(onFailed)));
}

void SceneLoader::CombineGO(SceneObject* go) {
    if (go) StaticBatchingUtility::Combine(go);
}

void SceneLoader::SetLightActive(bool active) {
    if (!_goLight.Get() && active) {
        if (SceneObject* light =
                Core::Utilities::Resourcer::Get("Prefabs/Others", "Directional_light"))
            _goLight = Handle<SceneObject>(light);
    }
    if (SceneObject* light = _goLight.Get()) light->SetActive(active);
}

Routine SceneLoader::SwitchRoutine(std::string levelName, ProgressCallback onProgress,
                                   FailCallback onFailed) {
    auto report = [&onProgress](float value) {
        if (onProgress) onProgress(value);
    };
    co_await WaitForEndOfFrame();
    Tovi::Scene::SceneManager::LoadLevel("Loading");
    co_await NextFrame();

    float flg = 1.0f;
    GameConfig* config = GameConfig::instance();
    const bool localAssets = config && config->useLocalAssets;
    Core::AssetMgr* loader = Core::AssetMgr::instance();
    if (!localAssets) {
        loader->DestroyLastScene();
        co_await NextFrame();
        flg = 0.5f;
        float bundleProgress = 0.0f;
        bool completed = false;
        loader->LoadUpdateScene(
            levelName, [&bundleProgress](float p) { bundleProgress = p; },
            [&completed](Asset*) { completed = true; });
        while (!completed) {
            report(bundleProgress * flg);
            co_await WaitForEndOfFrame();
        }
        co_await WaitForEndOfFrame();
    }

    asyncObject = Tovi::Scene::SceneManager::LoadLevelAdditiveAsync(levelName);
    if (!asyncObject) {
        // An unknown level cannot go on; the caller hears of it instead of waiting for ever.
        Logger::LogError("SceneLoader.GotoScene() can't load scene:" + levelName);
        loadingAction = nullptr;
        m_switching = false;
        if (onFailed) onFailed(levelName);
        co_return;
    }
    asyncObject->SetAllowSceneActivation(false);
    int displayed = 0;
    while (true) {
        if (asyncObject->GetProgress() >= 0.9f) {
            report(1.0f);
            co_await WaitForEndOfFrame();
            break;
        }
        const int target = static_cast<int>(asyncObject->GetProgress() * 100.0f);
        while (displayed < target) {
            displayed += 1;
            const float shown = static_cast<float>(displayed) / 100.0f;
            report(flg >= 1.0f ? shown : flg + shown * (1.0f - flg));
            co_await WaitForEndOfFrame();
        }
        co_await WaitForEndOfFrame();
    }

    asyncObject->SetAllowSceneActivation(true);
    while (!asyncObject->IsDone()) co_await WaitForEndOfFrame();
    if (!localAssets) loader->CleanSceneBundle();
    co_await WaitForEndOfFrame();

    if (SceneObject* scene = Scenes::FindObject("Scene")) CombineGO(scene);
    co_await WaitForEndOfFrame();

    loader->GC(true);
    co_await WaitForEndOfFrame();

    asyncObject.reset();
    m_switching = false;
    if (loadingAction) {
        MapCallback done = std::move(loadingAction);
        loadingAction = nullptr;
        done(_mapId);
    }
}
