/*
 * Turns a scene name into a list of object descriptions and builds those objects in the running
 * Player, either at once or over several LoadQueue steps. Both routes go through Resolve, which
 * reads and checks the description without touching the current scene, and then Activate, which
 * clears, records, builds and notifies. They share the file-level g_scenes, where asynchronous
 * loads also wait in line so that they activate in the order they were started.
 */
#include "engine/Scenes.h"

#include <deque>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/GC.h"
#include "engine/LoadQueue.h"
#include "engine/Log.h"
#include "engine/ObjectJson.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/StaticBatchingUtility.h"

namespace kiln::engine {

namespace {
struct State {
    std::vector<std::string> buildScenes;
    std::string activeName;
    int activeIndex = -1;
    // Names may repeat: loading "A" and then "A" again additively leaves {"A", "A"}.
    std::vector<std::string> loadedNames;
    std::map<int, Scenes::ModeLoadedListener> listeners;
    // Ids start at 1, which leaves 0 free as the answer for an empty listener.
    int nextListener = 1;
    // Asynchronous loads not yet activated, in the order they were started.
    std::deque<std::weak_ptr<SceneLoadOperation>> pending;
};
State g_scenes;

// The name is pasted into a file path, so separators and ".." are refused to keep it inside the
// scenes folder. The ".." test looks anywhere in the name: "a..b" is refused too, while "Level.1"
// passes.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A scene ready to build: its name as the source has it, its build index and its objects.
struct ResolvedScene {
    std::string name;
    int buildIndex = -1;
    nlohmann::json objects;
};

// Finds and reads a scene by name; false (error logged, naming `where`) when it cannot.
bool Resolve(const std::string& name, const char* where, ResolvedScene& out) {
    if (!IsPlainName(name)) {
        Log::Error(std::string("Scenes:") + where + "() refused scene name \"" + name + "\"");
        return false;
    }
    // A bundle that has the scene settles the matter: if reading it fails, the load fails and the
    // package's file is not tried.
    if (AssetBundle* bundle = AssetBundle::FindSceneBundle(name)) {
        auto scene = bundle->Reader()->ReadScene(name);
        if (!scene) {
            Log::Error(std::string("Scenes:") + where + "() scene \"" + name + "\" of bundle \"" +
                       bundle->Identity() + "\": " + scene.Error());
            return false;
        }
        // The bundle's own spelling is kept, as it can differ in case from the requested name.
        out.name = scene->name;
        out.buildIndex = -1;
        // A bundle scene without "objects" loads as an empty scene, whereas a package description
        // without it is refused below.
        out.objects = scene->description.value("objects", nlohmann::json::array());
        return true;
    }
    std::string path = Application::DataPath() + "/scenes/" + name + ".json";
    nlohmann::json desc;
    // Malformed JSON makes parse throw; the catch turns that into a logged failure for the caller.
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Error(std::string("Scenes:") + where + "() scene \"" + name +
                       "\" is in no loaded scene bundle and has no description " + path);
            return false;
        }
        desc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Log::Error(std::string("Scenes:") + where + "() cannot read " + path + ": " + e.what());
        return false;
    }
    if (!desc.is_object() || !desc.contains("objects") || !desc["objects"].is_array()) {
        Log::Error(std::string("Scenes:") + where + "() " + path + " needs an \"objects\" array");
        return false;
    }
    out.name = name;
    out.buildIndex = Scenes::GetBuildIndex(name);
    out.objects = std::move(desc["objects"]);
    return true;
}

// Does nothing without a Player. In single mode the old roots go first and the scene record
// changes before the build, so code that runs while objects are being built already reads the new
// active scene.
void Activate(const ResolvedScene& scene, LoadSceneMode mode) {
    Player* player = Player::Current();
    if (!player) return;
    if (mode == LoadSceneMode::Single) {
        // The loop walks its own list, because destroying a root can alter the player's.
        std::vector<Transform*> roots = player->Roots();
        for (Transform* root : roots) {
            SceneObject* o = root->GetSceneObject();
            if (!o->IsDestroyed() && !o->IsKeptAcrossLoads()) Object::DestroyImmediate(o);
        }
        g_scenes.activeName = scene.name;
        g_scenes.activeIndex = scene.buildIndex;
        g_scenes.loadedNames.assign(1, scene.name);
    } else {
        g_scenes.loadedNames.push_back(scene.name);
    }
    ObjectJson::BuildAll(scene.objects);
    // Listeners run from a copy, in id order, so one may add or remove listeners during the call.
    // A listener added or removed then takes effect from the next load. An exception from one is
    // logged and the rest still run.
    auto listeners = g_scenes.listeners;
    for (auto& [id, fn] : listeners) {
        try {
            fn(scene.name, scene.buildIndex, mode);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "Scenes.LoadedListener");
        }
    }
}

// Whether `op` is the oldest asynchronous load still waiting to activate.
bool FirstInLine(const SceneLoadOperation* op) {
    // Entries whose operation no longer exists are dropped, or they would block every load behind
    // them.
    while (!g_scenes.pending.empty() && g_scenes.pending.front().expired())
        g_scenes.pending.pop_front();
    return !g_scenes.pending.empty() && g_scenes.pending.front().lock().get() == op;
}
}  // namespace

void Scenes::SetBuildScenes(std::vector<std::string> names) {
    g_scenes.buildScenes = std::move(names);
}
int Scenes::SceneCountInBuildSettings() {
    return static_cast<int>(g_scenes.buildScenes.size());
}
std::string Scenes::GetSceneNameByBuildIndex(int i) {
    if (i < 0 || i >= SceneCountInBuildSettings()) return {};
    return g_scenes.buildScenes[static_cast<size_t>(i)];
}
// The match is exact, including case; a name listed twice gives its lowest index.
int Scenes::GetBuildIndex(const std::string& name) {
    for (size_t i = 0; i < g_scenes.buildScenes.size(); ++i)
        if (g_scenes.buildScenes[i] == name) return static_cast<int>(i);
    return -1;
}

bool Scenes::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("Scenes:LoadScene() build index " + std::to_string(buildIndex) +
                   " is out of range (" + std::to_string(SceneCountInBuildSettings()) + " scenes)");
        return false;
    }
    // From here only the name counts, so a loaded bundle scene of the same name is taken before
    // the package's and reports index -1.
    return LoadScene(g_scenes.buildScenes[static_cast<size_t>(buildIndex)], mode);
}

bool Scenes::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!Player::Current()) {
        Log::Error("Scenes:LoadScene() no Player is running");
        return false;
    }
    ResolvedScene scene;
    // Resolving comes before activation, so a load that fails leaves the current scene in place.
    if (!Resolve(name, "LoadScene", scene)) return false;
    Activate(scene, mode);
    return true;
}

std::shared_ptr<SceneLoadOperation> Scenes::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("Scenes:LoadSceneAsync() build index " + std::to_string(buildIndex) +
                   " is out of range (" + std::to_string(SceneCountInBuildSettings()) + " scenes)");
        return nullptr;
    }
    return LoadSceneAsync(g_scenes.buildScenes[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<SceneLoadOperation> Scenes::LoadSceneAsync(const std::string& name,
                                                           LoadSceneMode mode) {
    if (!Player::Current()) {
        Log::Error("Scenes:LoadSceneAsync() no Player is running");
        return nullptr;
    }
    // Shared with the queued step, which outlives this call.
    auto scene = std::make_shared<ResolvedScene>();
    if (!Resolve(name, "LoadSceneAsync", *scene)) return nullptr;
    auto op = std::make_shared<SceneLoadOperation>(scene->name);
    g_scenes.pending.push_back(op);
    // Frame 1: half loaded; frame 2: ready (0.9); later: activates once allowed and first.
    auto frames = std::make_shared<int>(0);
    // The step holds the operation, so the load goes on even if the caller drops the returned
    // pointer. It returns false to be run again and true once finished.
    LoadQueue::Add([op, scene, mode, frames] {
        ++*frames;
        if (*frames == 1) {
            op->SetProgress(0.5f);
            return false;
        }
        op->SetProgress(0.9f);
        // If A was started before B and A is not allowed to activate, B stays at 0.9 even when B
        // is allowed.
        if (*frames == 2 || !op->GetAllowSceneActivation() || !FirstInLine(op.get())) return false;
        // Removed while it is known to be the front entry; Activate runs callbacks that may start
        // other loads or reset the queue.
        g_scenes.pending.pop_front();
        Activate(*scene, mode);
        op->SetDone();
        return true;
    });
    return op;
}

const std::string& Scenes::ActiveSceneName() {
    return g_scenes.activeName;
}
int Scenes::ActiveSceneBuildIndex() {
    return g_scenes.activeIndex;
}
const std::vector<std::string>& Scenes::LoadedSceneNames() {
    return g_scenes.loadedNames;
}

std::vector<SceneObject*> Scenes::GetRootObjects() {
    std::vector<SceneObject*> out;
    if (Player* p = Player::Current())
        for (Transform* t : p->Roots()) out.push_back(t->GetSceneObject());
    return out;
}

namespace {
// Checking only the object's own flag is enough, since the search never goes below an inactive
// parent. An object is tested before its children, so a parent wins over a child of the same name.
SceneObject* FindIn(Transform* t, std::string_view name, bool includeInactive) {
    SceneObject* o = t->GetSceneObject();
    if (o->IsDestroyed() || (!includeInactive && !o->IsActiveSelf())) return nullptr;
    if (o->GetName() == name) return o;
    for (Transform* child : t->Children())
        if (SceneObject* found = FindIn(child, name, includeInactive)) return found;
    return nullptr;
}
}  // namespace

SceneObject* Scenes::FindObject(std::string_view name, bool includeInactive) {
    if (Player* p = Player::Current())
        for (Transform* root : p->Roots())
            if (SceneObject* found = FindIn(root, name, includeInactive)) return found;
    return nullptr;
}

int Scenes::AddLoadedListener(LoadedListener listener) {
    // Tested before wrapping: the lambda around an empty function would itself count as non-empty
    // and throw when called.
    if (!listener) return 0;
    return AddLoadedListener(ModeLoadedListener(
        [fn = std::move(listener)](const std::string& n, int i, LoadSceneMode) { fn(n, i); }));
}

int Scenes::AddLoadedListener(ModeLoadedListener listener) {
    if (!listener) return 0;
    int id = g_scenes.nextListener++;
    g_scenes.listeners.emplace(id, std::move(listener));
    return id;
}

void Scenes::RemoveLoadedListener(int id) {
    // An unknown id, 0 included, changes nothing.
    g_scenes.listeners.erase(id);
}

void Scenes::Reset() {
    // Listener ids start again at 1, so an id from before the reset must not be used afterwards.
    g_scenes = State{};
    LoadQueue::Reset();
    Resources::Reset();
    GC::Reset();
    StaticBatchingUtility::Reset();
}

}  // namespace kiln::engine
