#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kiln::engine {

class SceneObject;

/// The engine's scene list and single-mode scene loading.
///
/// The built-in scene list (the package's "scenes" array) gives each scene its build index. A
/// scene is described by "<package>/scenes/<Name>.json" (see `ObjectJson`). Loading a scene in
/// single mode destroys at once every root object not kept across loads (their destroy callbacks
/// run), then builds the scene's objects in file order, then tells the loaded listeners.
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
    static bool LoadScene(int buildIndex);
    /// Loads a scene by name. Names are plain file names: a name with '/', '\\' or "..", or an
    /// empty one, is refused.
    static bool LoadScene(const std::string& name);

    /// The active scene's name ("" before the first load) and build index (-1 when none).
    static const std::string& ActiveSceneName();
    static int ActiveSceneBuildIndex();
    /// The root objects, in order.
    static std::vector<SceneObject*> GetRootObjects();

    using LoadedListener = std::function<void(const std::string& name, int buildIndex)>;
    static int AddLoadedListener(LoadedListener listener);
    static void RemoveLoadedListener(int id);

    /// Forgets the list, the active scene and the listeners (a new `Player` does this).
    static void Reset();
};

}  // namespace kiln::engine
