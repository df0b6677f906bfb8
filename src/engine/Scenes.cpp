#include "engine/Scenes.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/ObjectJson.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"

namespace kiln::engine {

namespace {
struct State {
    std::vector<std::string> buildScenes;
    std::string activeName;
    int activeIndex = -1;
    std::map<int, Scenes::LoadedListener> listeners;
    int nextListener = 1;
};
State g_scenes;

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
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
int Scenes::GetBuildIndex(const std::string& name) {
    for (size_t i = 0; i < g_scenes.buildScenes.size(); ++i)
        if (g_scenes.buildScenes[i] == name) return static_cast<int>(i);
    return -1;
}

bool Scenes::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("Scenes:LoadScene() build index " + std::to_string(buildIndex) +
                   " is out of range (" + std::to_string(SceneCountInBuildSettings()) + " scenes)");
        return false;
    }
    return LoadScene(g_scenes.buildScenes[static_cast<size_t>(buildIndex)]);
}

bool Scenes::LoadScene(const std::string& name) {
    Player* player = Player::Current();
    if (!player) {
        Log::Error("Scenes:LoadScene() no Player is running");
        return false;
    }
    if (!IsPlainName(name)) {
        Log::Error("Scenes:LoadScene() refused scene name \"" + name + "\"");
        return false;
    }
    std::string path = Application::DataPath() + "/scenes/" + name + ".json";
    nlohmann::json desc;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Error("Scenes:LoadScene() scene \"" + name + "\" has no description " + path);
            return false;
        }
        desc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Log::Error("Scenes:LoadScene() cannot read " + path + ": " + e.what());
        return false;
    }
    if (!desc.is_object() || !desc.contains("objects") || !desc["objects"].is_array()) {
        Log::Error("Scenes:LoadScene() " + path + " needs an \"objects\" array");
        return false;
    }
    // Single mode: everything not kept goes first.
    std::vector<Transform*> roots = player->Roots();
    for (Transform* root : roots) {
        SceneObject* o = root->GetSceneObject();
        if (!o->IsDestroyed() && !o->IsKeptAcrossLoads()) Object::DestroyImmediate(o);
    }
    g_scenes.activeName = name;
    g_scenes.activeIndex = GetBuildIndex(name);
    ObjectJson::BuildAll(desc["objects"]);
    auto listeners = g_scenes.listeners;
    for (auto& [id, fn] : listeners) {
        try {
            fn(name, g_scenes.activeIndex);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "Scenes.LoadedListener");
        }
    }
    return true;
}

const std::string& Scenes::ActiveSceneName() {
    return g_scenes.activeName;
}
int Scenes::ActiveSceneBuildIndex() {
    return g_scenes.activeIndex;
}

std::vector<SceneObject*> Scenes::GetRootObjects() {
    std::vector<SceneObject*> out;
    if (Player* p = Player::Current())
        for (Transform* t : p->Roots()) out.push_back(t->GetSceneObject());
    return out;
}

int Scenes::AddLoadedListener(LoadedListener listener) {
    int id = g_scenes.nextListener++;
    g_scenes.listeners.emplace(id, std::move(listener));
    return id;
}

void Scenes::RemoveLoadedListener(int id) {
    g_scenes.listeners.erase(id);
}

void Scenes::Reset() {
    g_scenes = State{};
}

}  // namespace kiln::engine
