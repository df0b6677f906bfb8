#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace kiln::engine {
class Routine;
class SceneLoadOperation;
class SceneObject;
}  // namespace kiln::engine

// Switches the game from one level to the next, always through the package's scene "Loading":
// in bundle mode it releases the previous level's scene bundles, loads the next level's group
// and level bundles, loads the level's scene with its activation held until the load reaches
// 0.9 while the progress climbs by at most one hundredth a frame, lets it activate, unloads the
// bundle files, batches the "Scene" object, releases memory and calls back with the map id.
// One instance lives for the whole game; one switch runs at a time.
class SceneLoader : public kiln::engine::Component {
public:
    using MapCallback = std::function<void(int32_t)>;
    using ProgressCallback = std::function<void(float)>;
    using FailCallback = std::function<void(const std::string& levelName)>;

    static SceneLoader* instance();

    // Starts a switch to `levelName`. When the level's scene cannot be loaded the error
    // "SceneLoader.GotoScene() can't load scene:" + name is logged and `onFailed` (when given)
    // is called instead of `callBack`.
    void GotoScene(const std::string& levelName, MapCallback callBack, ProgressCallback onProgress,
                   int32_t mapId, FailCallback onFailed = nullptr);
    static void CombineGO(kiln::engine::SceneObject* go);
    void SetLightActive(bool active);
    kiln::engine::SceneObject* Light() const { return _goLight.Get(); }
    bool IsSwitching() const { return m_switching; }

    std::string TypeName() const override { return "SceneLoader"; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    kiln::engine::Routine SwitchRoutine(std::string levelName, ProgressCallback onProgress,
                                        FailCallback onFailed);

    std::shared_ptr<kiln::engine::SceneLoadOperation> asyncObject;
    kiln::engine::Handle<kiln::engine::SceneObject> _goLight;
    MapCallback loadingAction;
    int32_t _mapId = 0;
    bool m_switching = false;
};
