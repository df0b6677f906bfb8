#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneLoadOperation.h"
#include "engine/SceneObject.h"

namespace kiln::engine {

class SceneObject;

/// How a scene load treats what is loaded already.
enum class LoadSceneMode : int {
    Single = 0,    ///< every root object not kept across loads is destroyed first
    Additive = 1,  ///< the scene's objects join what is there
};

/// The engine's scene list and scene loading.
///
/// Scenes come from two places: the built-in scene list (the package's "scenes" array, which
/// gives each scene its build index), described by "<package>/scenes/<Name>.json" (see
/// `ObjectJson`), and the loaded scene bundles (`AssetBundle`), whose scenes have build index
/// -1. A name is looked up in the loaded scene bundles first (ASCII case ignored), then in the
/// package. Loading a scene in single mode destroys at once every root object not kept across
/// loads (their destroy callbacks run), then builds the scene's objects in file order, makes it
/// the active scene and tells the loaded listeners; an additive load only builds and tells.
class Scenes {
public:
    static void SetBuildScenes(std::vector<std::string> names);
    static int SceneCountInBuildSettings();
    /// The name at `buildIndex`, or "" when out of range.
    static std::string GetSceneNameByBuildIndex(int buildIndex);
    /// The build index of `name`, or -1 when it is not in the list.
    static int GetBuildIndex(const std::string& name);

    /// Loads a scene of the built-in list by index; false (error logged) when out of range or the
    /// description cannot be read.
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads a scene by name. Names are plain file names: a name with '/', '\\' or "..", or an
    /// empty one, is refused.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Starts an asynchronous load; nullptr (error logged) when the scene is unknown or its
    /// description cannot be read. The description is read at once; the objects are built when
    /// the operation activates (see `SceneLoadOperation`).
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(
        const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(
        int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    /// The active scene's name ("" before the first load) and build index (-1 when none).
    static const std::string& ActiveSceneName();
    static int ActiveSceneBuildIndex();
    /// The names of the loaded scenes: the last single-mode scene, then the additive ones.
    static const std::vector<std::string>& LoadedSceneNames();
    /// The root objects, in order.
    static std::vector<SceneObject*> GetRootObjects();
    /// The first object of that name in the loaded scenes, depth first over the roots; inactive
    /// objects count only with `includeInactive`. nullptr when none.
    static SceneObject* FindObject(std::string_view name, bool includeInactive = false);
    /// The first live component of type `T` on an active object, depth first over the roots.
    template <class T>
    static T* FindObjectOfType() {
        for (SceneObject* root : GetRootObjects())
            if (T* found = root->GetComponentInChildren<T>(false)) return found;
        return nullptr;
    }

    using LoadedListener = std::function<void(const std::string& name, int buildIndex)>;
    using ModeLoadedListener =
        std::function<void(const std::string& name, int buildIndex, LoadSceneMode mode)>;
    /// Listeners hear of every load, single and additive, after the objects are built.
    static int AddLoadedListener(LoadedListener listener);
    static int AddLoadedListener(ModeLoadedListener listener);
    static void RemoveLoadedListener(int id);

    /// Forgets the list, the active scene, the listeners and the pending loads, and resets the
    /// content the engine holds (bundles, assets, resources; a new `Player` does this).
    static void Reset();
};

}  // namespace kiln::engine
