#include "assets/Resourcer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "assets/UpdateQueries.h"
#include "core/Logger.h"
#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/Application.h"
#include "engine/AssetBundleRequest.h"
#include "engine/AudioClip.h"
#include "engine/Instantiator.h"
#include "engine/Material.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"
#include "engine/Shader.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "presentation/EffectNodeControl.h"

namespace Core::Utilities {

using kiln::engine::Asset;
using kiln::engine::AssetKind;
using kiln::engine::Handle;

namespace {

struct Mapped {
    Handle<kiln::engine::Object> object;
    std::string path;
};

// One pooled instance; its id stays known after the object is gone, so the pool's index of
// pooled ids can forget it.
struct Pooled {
    int id = 0;
    Handle<kiln::engine::Object> object;
};

struct Delayed {
    Handle<kiln::engine::Object> object;
    Resourcer::DelayDestroyInfo info;
};

struct State {
    std::vector<std::string> poolerKey;
    std::vector<std::vector<Pooled>> pooler;
    // poolerKey's index of each key, and the ids of every pooled instance: a get or a recycle
    // finds its pool, and whether an instance is pooled already, without scanning.
    std::unordered_map<std::string, size_t> poolIndex;
    std::unordered_set<int> pooledIds;
    std::vector<double> cacheUseTimes;
    Handle<kiln::engine::Transform> gameObjectPool;
    std::map<int, Mapped> assets;  // by instance id
    std::vector<std::pair<int, Delayed>> delayDestroy;
    std::vector<Resourcer::LoadQueueInfo> queueLoadInfo;
    std::vector<Resourcer::LoadInfo> queueInstancesInfos;
    std::optional<float> frameDelay;
    std::optional<std::map<std::string, std::map<std::string, Resourcer::Bytes>>> luaBytes;
    std::optional<std::map<std::string, Handle<kiln::engine::Shader>>> shaderDict;
    std::shared_ptr<kiln::engine::AssetBundleRequest> warmup;
};

State& S() {
    static State state;
    return state;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// `s` lower-cased; `s` itself (no copy) when it has no upper-case letter, as pool paths mostly are.
const std::string& Lowered(const std::string& s, std::string& scratch) {
    for (char c : s) {
        if (c >= 'A' && c <= 'Z') {
            scratch = Lower(s);
            return scratch;
        }
    }
    return s;
}

// The pool of `path` (lower-cased), or null.
std::vector<Pooled>* FindPool(State& s, const std::string& path, size_t* index = nullptr) {
    auto it = s.poolIndex.find(path);
    if (it == s.poolIndex.end()) return nullptr;
    if (index) *index = it->second;
    return &s.pooler[it->second];
}

void ReindexPools(State& s) {
    s.poolIndex.clear();
    for (size_t i = 0; i < s.poolerKey.size(); ++i) s.poolIndex[s.poolerKey[i]] = i;
}

void ForgetPools(State& s) {
    s.poolerKey.clear();
    s.pooler.clear();
    s.cacheUseTimes.clear();
    s.poolIndex.clear();
    s.pooledIds.clear();
}

std::string Join(const std::string& type, const std::string& name) {
    return type + "/" + name;
}

void RemoveText(std::string& s, const std::string& part) {
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part))
        s.erase(at, part.size());
}

double Now() {
    return kiln::engine::Time::RealtimeSinceStartup();
}

AssetMgr& Loader() {
    return *AssetMgr::instance();
}

// File name without folders and extension, lower-cased: the key of a script text.
std::string ScriptKey(const std::string& name) {
    std::string key = name;
    if (size_t slash = key.find_last_of("/\\"); slash != std::string::npos)
        key = key.substr(slash + 1);
    if (size_t dot = key.rfind('.'); dot != std::string::npos) key = key.substr(0, dot);
    return Lower(key);
}

void Place(kiln::engine::SceneObject* go, kiln::engine::Transform* parent,
           const Resourcer::Vector3& pos, const Resourcer::Quaternion& rot,
           const Resourcer::Vector3& scale) {
    kiln::engine::Transform* t = go->GetTransform();
    t->SetParent(parent, false);
    t->SetLocalPosition(pos);
    t->SetLocalRotation(rot);
    t->SetLocalScale(scale);
}

}  // namespace

// --- pacing ----------------------------------------------------------------------------------

float Resourcer::frameDelay() {
    auto& fd = S().frameDelay;
    if (!fd) {
        int rate = kiln::engine::Application::TargetFrameRate();
        // Without a target frame rate the nominal frame is the shell's default of 30 fps, so
        // the pacing factor never turns zero or negative.
        if (rate <= 0) rate = 30;
        fd = 1.0f / static_cast<float>(rate) + 0.01f;
    }
    return *fd;
}

void Resourcer::SetFrameDelay(float seconds) {
    S().frameDelay = seconds > 0.0f ? std::optional<float>(seconds) : std::nullopt;
}

int32_t Resourcer::GetUID() {
    if (_uid >= INT32_MAX) _uid = 0;
    return ++_uid;
}

// --- the gate and typed gets -----------------------------------------------------------------

Asset* Resourcer::GetAssetOfKind(const std::string& name, std::optional<AssetKind> kind,
                                 std::function<void(Asset*)> cb, int32_t uid, bool async) {
    if (UpdateQueries::SplitLoaded() || UpdateQueries::InApp(name)) {
        if (!async) return Loader().GetAssetOfKind(name, kind, false);
        Loader().GetAssetAsyncOfKind(name, kind, std::move(cb), nullptr, false, uid);
        return nullptr;
    }
    const std::string text =
        "Resourcer.GetAsset() splitLoad is false and asset not in appSource " + name + "\n";
    Logger::LogWarning(text);
    if (errorLog) errorLog(text);
    if (cb) cb(nullptr);
    return nullptr;
}

Resourcer::ObjectTemplate* Resourcer::GetPrefab(const std::string& type, const std::string& name) {
    return GetAsset<ObjectTemplate>(Join(type, name));
}

kiln::engine::Texture2D* Resourcer::GetTexture(const std::string& type, const std::string& name,
                                               bool unload) {
    const std::string path = Join(type, name);
    auto* tex = GetAsset<kiln::engine::Texture2D>(path);
    if (unload) Loader().UnLoadAsset(path, false, 1);
    return tex;
}

namespace {

// References on the loader's record of `path` (0 without a record).
int32_t CiteOf(const std::string& path) {
    const Core::AssetMgr::AssetInfo* info = Loader().FindInfo(Lower(path));
    return info ? info->cite : 0;
}

// A text asset read once: the reference the get took is given back, whether or not the bundle
// held the named asset (a refused get took none).
const kiln::engine::TextAsset* ReadTextOnce(
    const std::string& path, const std::function<void(const kiln::engine::TextAsset&)>& read) {
    const int32_t before = CiteOf(path);
    auto* text = Resourcer::GetAsset<kiln::engine::TextAsset>(path);
    if (text) read(*text);
    if (text || CiteOf(path) > before) Loader().UnLoadAsset(path, true, 1);
    return text;
}

}  // namespace

std::optional<std::string> Resourcer::GetText(const std::string& type, const std::string& name) {
    std::optional<std::string> out;
    ReadTextOnce(Join(type, name), [&](const kiln::engine::TextAsset& t) { out = t.Text(); });
    return out;
}

std::optional<Resourcer::Bytes> Resourcer::GetBytes(const std::string& type,
                                                    const std::string& name) {
    std::optional<Bytes> out;
    ReadTextOnce(Join(type, name), [&](const kiln::engine::TextAsset& t) { out = t.Bytes(); });
    return out;
}

kiln::engine::Material* Resourcer::GetMaterial(const std::string& path) {
    auto* m = GetAsset<kiln::engine::Material>(path);
    Loader().UnLoadAsset(path, false, 1);
    return m;
}

kiln::engine::AnimatorController* Resourcer::GetController(const std::string& name) {
    auto* c = GetAsset<kiln::engine::AnimatorController>(name);
    Loader().UnLoadAsset(name, false, 1);
    return c;
}

kiln::engine::AudioClip* Resourcer::GetAudioClip(const std::string& path) {
    auto* c = GetAsset<kiln::engine::AudioClip>(path);
    Loader().UnLoadAsset(path, false, 1);
    return c;
}

kiln::engine::AnimationClip* Resourcer::GetAnim(const std::string& type, const std::string& name,
                                                const std::string&) {
    const std::string path = "animations/" + type + "/animation/" + name;
    auto* c = GetAsset<kiln::engine::AnimationClip>(path);
    Loader().UnLoadAsset(path, false, 1);
    return c;
}

void Resourcer::GetAnimAsync(const std::string& type, const std::string& name, const std::string&,
                             std::function<void(kiln::engine::AnimationClip*)> cb) {
    GetAsset<kiln::engine::AnimationClip>("animations/" + type + "/animation/" + name,
                                          std::move(cb), -1);
}

// --- script texts ----------------------------------------------------------------------------

std::optional<Resourcer::Bytes> Resourcer::GetLua(const std::string& abPath,
                                                  const std::string& name) {
    if (!AssetMgr::useUpdate) {
        std::string file = name;
        if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".lua") == 0)
            file.resize(file.size() - 4);
        std::replace(file.begin(), file.end(), '.', '/');
        const std::string path = "/" + file;
        auto* text = GetAsset<kiln::engine::TextAsset>(path);
        if (!text) return std::nullopt;
        Bytes out = text->Bytes();
        Loader().UnLoadAsset(path, true, 1);
        return out;
    }
    auto& cache = S().luaBytes;
    if (!cache) cache.emplace();
    auto table = cache->find(abPath);
    if (table == cache->end()) {
        GetAsset<Asset>(abPath);
        std::map<std::string, Bytes> texts;
        if (kiln::engine::AssetBundle* ab = Loader().GetAssetsAB(Lower(abPath))) {
            for (Asset* a : ab->LoadAllAssets(AssetKind::Text)) {
                const std::string key = ScriptKey(a->GetName());
                if (texts.count(key)) {
                    Loader().UnLoadAsset(abPath, true, 1);
                    const std::string error = "Resourcer.GetAsset() 不能有相同的lua文件名:" + key;
                    Logger::LogError(error);
                    throw std::runtime_error(error);
                }
                texts[key] = static_cast<kiln::engine::TextAsset*>(a)->Bytes();
            }
        }
        Loader().UnLoadAsset(abPath, true, 1);
        table = cache->emplace(abPath, std::move(texts)).first;
    }
    const std::string key = ScriptKey(name);
    auto found = table->second.find(key);
    if (found == table->second.end()) {
        Logger::LogError("not found lua:" + key);
        return std::nullopt;
    }
    return found->second;
}

void Resourcer::ClearLuaBytes() {
    S().luaBytes.reset();
}

// --- shaders ---------------------------------------------------------------------------------

void Resourcer::WarmupShader() {
    kiln::engine::AssetBundle* ab = Loader().GetAssetsAB("shader/shader");
    if (!ab) return;
    // Finished by Step() once the load is done, never by blocking the frame.
    S().warmup = ab->LoadAllAssetsAsync(AssetKind::Shader);
}

bool Resourcer::ShaderWarmedUp() {
    return S().shaderDict.has_value();
}

kiln::engine::Shader* Resourcer::GetShader(const std::string& path) {
    auto& dict = S().shaderDict;
    if (!dict) return nullptr;
    if (auto it = dict->find(path); it != dict->end()) return it->second.Get();
    kiln::engine::AssetBundle* ab = Loader().GetAssetsAB("shader/shader");
    if (!ab) return nullptr;
    std::string name = path;
    std::replace(name.begin(), name.end(), '/', '-');
    auto* shader = static_cast<kiln::engine::Shader*>(ab->LoadAsset(name, AssetKind::Shader));
    (*dict)[path] = Handle<kiln::engine::Shader>(shader);
    return shader;
}

// --- synchronous instances -------------------------------------------------------------------

Resourcer::SceneObject* Resourcer::_Reuse(const std::string& rawType, const std::string& name) {
    std::string scratch;
    const std::string& type = Lowered(rawType, scratch);
    const std::string path = Join(type, name);
    if (Object* pooled = GetForPool(path)) return dynamic_cast<SceneObject*>(pooled);
    ObjectTemplate* prefab = GetPrefab(type, name);
    if (!prefab) return nullptr;
    SceneObject* go = kiln::engine::Instantiator::Instantiate(prefab, nullptr);
    if (!go) return nullptr;
    std::string goName = go->GetName();
    RemoveText(goName, "(Clone)");
    RemoveText(goName, "_PC");
    go->SetName(goName);
    if (type != "gui") Loader().UnLoadAsset(path, false, 1);
    AddAssetRef(path, go);
    return go;
}

Resourcer::SceneObject* Resourcer::GetPure(const std::string& type, const std::string& name) {
    return _Reuse(type, name);
}

Resourcer::SceneObject* Resourcer::Get(const std::string& type, const std::string& name) {
    return Get(type, name, Vector3::Zero(), Quaternion::Identity());
}

Resourcer::SceneObject* Resourcer::Get(const std::string& type, const std::string& name,
                                       const Vector3& position, const Quaternion& rotation) {
    SceneObject* go = _Reuse(type, name);
    if (!go) return nullptr;
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetRotation(rotation);
    go->GetTransform()->SetParent(nullptr, true);
    return go;
}

Resourcer::SceneObject* Resourcer::Get(const std::string& type, const std::string& name,
                                       Transform* parent) {
    return Get(type, name, parent, Vector3::Zero(), Quaternion::Identity(), Vector3::One());
}

Resourcer::SceneObject* Resourcer::Get(const std::string& type, const std::string& name,
                                       Transform* parent, const Vector3& localPosition,
                                       const Quaternion& localRotation, const Vector3& localScale) {
    SceneObject* go = _Reuse(type, name);
    if (go) Place(go, parent, localPosition, localRotation, localScale);
    return go;
}

// --- asynchronous instances ------------------------------------------------------------------

int32_t Resourcer::GetAsync(const std::string& type, const std::string& name,
                            ObjectCallback onComplete) {
    return GetAsync(type, name, nullptr, std::move(onComplete), Vector3::Zero(),
                    Quaternion::Identity(), Vector3::One());
}

int32_t Resourcer::GetAsync(const std::string& type, const std::string& name, Transform* parent,
                            ObjectCallback onComplete) {
    return GetAsync(type, name, parent, std::move(onComplete), Vector3::Zero(),
                    Quaternion::Identity(), Vector3::One());
}

int32_t Resourcer::GetAsync(const std::string& type, const std::string& name, Transform* parent,
                            ObjectCallback onComplete, const Vector3& localPosition,
                            const Quaternion& localRotation, const Vector3& localScale) {
    if (type == "Effect/SkillEffect" && _effectLoadCompleteDel) {
        ObjectCallback caller = std::move(onComplete);
        onComplete = [caller, hook = _effectLoadCompleteDel](SceneObject* go) {
            if (caller) caller(go);
            hook(go);
        };
    }
    return _ReuseAsync(type, name, std::move(onComplete), parent, localPosition, localRotation,
                       localScale);
}

int32_t Resourcer::_ReuseAsync(const std::string& type, const std::string& name,
                               ObjectCallback onComplete, Transform* parent,
                               const Vector3& localPosition, const Quaternion& localRotation,
                               const Vector3& localScale) {
    const std::string path = Join(type, name);
    if (Object* pooled = GetForPool(path)) {
        auto* go = dynamic_cast<SceneObject*>(pooled);
        if (go) Place(go, parent, localPosition, localRotation, localScale);
        if (onComplete) onComplete(go);
        return -1;
    }
    const int32_t uid = GetUID();
    Handle<Transform> parentHandle(parent);
    GetPrefabAsync(
        type, name,
        [=](ObjectTemplate* prefab) {
            if (!prefab) {
                if (onComplete) onComplete(nullptr);
                return;
            }
            LoadInfo entry;
            entry.path = path;
            entry.onComplete = onComplete;
            entry.prefab = Handle<ObjectTemplate>(prefab);
            entry.parent = parentHandle;
            entry.localPosition = localPosition;
            entry.localRotation = localRotation;
            entry.localScale = localScale;
            entry.uid = uid;
            S().queueInstancesInfos.push_back(std::move(entry));
        },
        uid);
    return uid;
}

int32_t Resourcer::GetPrefabAsync(const std::string& type, const std::string& name,
                                  TemplateCallback onComplete, int32_t uid) {
    const std::string path = Join(type, name);
    if (uid == -1) uid = GetUID();
    if (useQueueLoad)
        S().queueLoadInfo.emplace_back(path, uid, std::move(onComplete));
    else
        GetAsset<ObjectTemplate>(path, std::move(onComplete), uid);
    return uid;
}

void Resourcer::Instantiate() {
    auto& queue = S().queueInstancesInfos;
    if (queue.empty()) return;
    instancesCount += 1;
    if (instancesCount <= instancesFrameDelay * delayRate) return;
    instancesCount = 0;
    LoadInfo entry = std::move(queue.front());
    queue.erase(queue.begin());
    SceneObject* go = nullptr;
    if (ObjectTemplate* prefab = entry.prefab.Get()) {
        go = kiln::engine::Instantiator::Instantiate(prefab, nullptr);
        if (go) {
            std::string goName = go->GetName();
            RemoveText(goName, "(Clone)");
            go->SetName(goName);
            Place(go, entry.parent.Get(), entry.localPosition, entry.localRotation,
                  entry.localScale);
            if (entry.path.rfind("gui", 0) != 0) Loader().UnLoadAsset(entry.path, false, 1);
            AddAssetRef(entry.path, go);
        }
    }
    if (entry.onComplete) entry.onComplete(go);
}

// --- recycling and pools ---------------------------------------------------------------------

void Resourcer::Recycle(Object* go, bool canPool, bool destroy) {
    if (kiln::engine::Application::IsQuitting() || !go || go->IsDestroyed()) return;
    if (canPool) {
        auto it = S().assets.find(go->GetInstanceID());
        if (it != S().assets.end())
            AddToPool(go, it->second.path);
        else
            Object::Destroy(go);
        return;
    }
    RemoveAssetRef(go);
    if (destroy) Object::Destroy(go);
}

void Resourcer::Recycle(const std::string& path) {
    Loader().UnLoadAsset(path, true, 1);
}
void Resourcer::Recycle(const std::string& path, int32_t num) {
    Loader().UnLoadAsset(path, true, num);
}
void Resourcer::Recycle(const std::string& path, bool full) {
    Loader().UnLoadAsset(path, full, 1);
}

void Resourcer::AddAssetRef(const std::string& path, Object* go) {
    if (!go) return;
    S().assets[go->GetInstanceID()] = Mapped{go->GetHandle<Object>(), path};
}

void Resourcer::RemoveAssetRef(Object* go) {
    if (!go) return;
    auto it = S().assets.find(go->GetInstanceID());
    if (it == S().assets.end()) return;
    const std::string path = it->second.path;
    S().assets.erase(it);
    Loader().UnLoadAsset(path, true, 1);
}

void Resourcer::AddToPool(Object* go, const std::string& rawPath) {
    std::string scratch;
    const std::string& path = Lowered(rawPath, scratch);
    if (!go) return;
    State& s = S();
    size_t index = 0;
    if (!FindPool(s, path, &index)) {
        if (maxNum > 0 && s.poolerKey.size() >= static_cast<size_t>(maxNum)) ClearCache(0);
        s.pooler.emplace_back();
        s.poolerKey.push_back(path);
        s.cacheUseTimes.push_back(Now());
        index = s.poolerKey.size() - 1;
        s.poolIndex[path] = index;
    } else {
        s.cacheUseTimes[index] = Now();
    }
    auto& list = s.pooler[index];
    // An instance recycled twice is pooled once, so two later gets never share it.
    if (!s.pooledIds.insert(go->GetInstanceID()).second) return;
    list.push_back(Pooled{go->GetInstanceID(), go->GetHandle<Object>()});
    if (auto* so = dynamic_cast<SceneObject*>(go)) {
        if (!s.gameObjectPool.Get()) {
            SceneObject* root = SceneObject::Create("_gameObjectPool");
            root->SetActive(false);
            root->KeepAcrossLoads();
            root->GetTransform()->SetPosition(Vector3(0, -10000, 0));
            s.gameObjectPool = Handle<Transform>(root->GetTransform());
        }
        so->GetTransform()->SetParent(s.gameObjectPool.Get(), false);
    }
}

Resourcer::Object* Resourcer::GetForPool(const std::string& rawPath) {
    std::string scratch;
    const std::string& path = Lowered(rawPath, scratch);
    State& s = S();
    size_t index = 0;
    std::vector<Pooled>* pool = FindPool(s, path, &index);
    if (!pool) return nullptr;
    s.cacheUseTimes[index] = Now();
    auto& list = *pool;
    while (!list.empty()) {
        Object* go = list.back().object.Get();
        s.pooledIds.erase(list.back().id);
        list.pop_back();
        if (!go) continue;
        if (auto* so = dynamic_cast<SceneObject*>(go);
            so && path.find("gui/") != std::string::npos) {
            so->SetActive(false);
            so->SetActive(true);
        }
        return go;
    }
    return nullptr;
}

void Resourcer::ClearCache(int32_t i) {
    State& s = S();
    if (i < 0 || static_cast<size_t>(i) >= s.poolerKey.size()) return;
    const std::string key = s.poolerKey[i];
    auto list = std::move(s.pooler[i]);
    s.poolerKey.erase(s.poolerKey.begin() + i);
    s.pooler.erase(s.pooler.begin() + i);
    s.cacheUseTimes.erase(s.cacheUseTimes.begin() + i);
    ReindexPools(s);
    for (const Pooled& pooled : list) s.pooledIds.erase(pooled.id);
    for (size_t j = list.size(); j-- > 0;) {
        if (Object* go = list[j].object.Get()) {
            s.assets.erase(go->GetInstanceID());
            Object::Destroy(go);
        }
    }
    if (!list.empty()) Loader().UnLoadAsset(key, true, static_cast<int32_t>(list.size()));
}

void Resourcer::ClearCache(const std::string& name) {
    auto& keys = S().poolerKey;
    for (size_t i = keys.size(); i-- > 0;)
        if (keys[i] == name) {
            ClearCache(static_cast<int32_t>(i));
            return;
        }
}

void Resourcer::RecycleDelay(Object* go, float delay, bool canPool) {
    if (!go || go->IsDestroyed()) return;
    auto& waiting = S().delayDestroy;
    const int id = go->GetInstanceID();
    for (const auto& [wid, _] : waiting)
        if (wid == id) return;
    Delayed d{go->GetHandle<Object>(), {}};
    d.info.Init(delay, canPool);
    waiting.emplace_back(id, std::move(d));
}

void Resourcer::timerHandler(float t) {
    auto snapshot = S().delayDestroy;
    for (const auto& [id, d] : snapshot) {
        auto& waiting = S().delayDestroy;
        auto it = std::find_if(waiting.begin(), waiting.end(),
                               [id = id](const auto& e) { return e.first == id; });
        if (it == waiting.end()) continue;
        it->second.info.delay -= t;
        if (it->second.info.delay <= 0.0f || !it->second.object.Get()) {
            Delayed done = std::move(it->second);
            waiting.erase(it);
            if (Object* go = done.object.Get()) Recycle(go, done.info.canPool, true);
        }
    }
}

void Resourcer::ClearCacheAll() {
    auto waiting = std::move(S().delayDestroy);
    S().delayDestroy.clear();
    for (size_t i = waiting.size(); i-- > 0;)
        if (Object* go = waiting[i].second.object.Get())
            Recycle(go, waiting[i].second.info.canPool, true);
    for (size_t i = S().poolerKey.size(); i-- > 0;) ClearCache(static_cast<int32_t>(i));
    ForgetPools(S());
}

void Resourcer::ClearQueueLoad() {
    S().queueLoadInfo.clear();
}
void Resourcer::ClearQueueInstance() {
    S().queueInstancesInfos.clear();
}
void Resourcer::ClearAsset() {
    S().assets.clear();
}

void Resourcer::RemoveAsync(int32_t uid) {
    if (uid == -1) return;
    auto& inst = S().queueInstancesInfos;
    for (size_t i = inst.size(); i-- > 0;) {
        if (inst[i].uid != uid) continue;
        // The waiting entry holds its template's reference: it goes back with the entry.
        const std::string path = inst[i].path;
        inst.erase(inst.begin() + static_cast<long>(i));
        Loader().UnLoadAsset(path, true, 1);
    }
    auto& loads = S().queueLoadInfo;
    for (size_t i = loads.size(); i-- > 0;)
        if (loads[i].queueLoadUID == uid) loads.erase(loads.begin() + static_cast<long>(i));
    Loader().RemoveAsync(uid);
}

// --- clones ----------------------------------------------------------------------------------

Resourcer::SceneObject* Resourcer::Clone(const ObjectTemplate* prefab, Transform* parent) {
    return Clone(prefab, parent, Vector3::Zero(), Quaternion::Identity(), Vector3::One());
}

Resourcer::SceneObject* Resourcer::Clone(const ObjectTemplate* prefab, Transform* parent,
                                         const Vector3& localPosition,
                                         const Quaternion& localRotation,
                                         const Vector3& localScale) {
    if (!prefab) return nullptr;
    SceneObject* go = kiln::engine::Instantiator::Instantiate(prefab, parent);
    if (!go) return nullptr;
    std::string goName = go->GetName();
    RemoveText(goName, "(Clone)");
    go->SetName(goName);
    Place(go, parent, localPosition, localRotation, localScale);
    return go;
}

Resourcer::SceneObject* Resourcer::Clone(const ObjectTemplate* prefab) {
    return Clone(prefab, Vector3::Zero(), Quaternion::Identity());
}

Resourcer::SceneObject* Resourcer::Clone(const ObjectTemplate* prefab, const Vector3& position,
                                         const Quaternion& rotation) {
    SceneObject* go = Clone(prefab, nullptr);
    if (!go) return nullptr;
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetRotation(rotation);
    return go;
}

// --- step and clear --------------------------------------------------------------------------

void Resourcer::Step() {
    const float t = kiln::engine::Time::DeltaTime();
    timerHandler(t);
    const float fd = frameDelay();
    delayRate = std::max(1, static_cast<int32_t>(t / fd) + 1);

    State& s = S();
    if (s.warmup && s.warmup->IsDone()) {
        std::map<std::string, Handle<kiln::engine::Shader>> dict;
        for (Asset* a : s.warmup->GetAllAssets())
            dict[a->GetName()] =
                Handle<kiln::engine::Shader>(static_cast<kiln::engine::Shader*>(a));
        s.shaderDict = std::move(dict);
        s.warmup.reset();
    }

    if (!s.queueLoadInfo.empty()) {
        loadCount += 1;
        if (loadCount >= delayRate * loadFrameDelay) {
            loadCount = 0;
            if (Loader().loadingCount() < loadingMax) {
                LoadQueueInfo next = std::move(s.queueLoadInfo.front());
                s.queueLoadInfo.erase(s.queueLoadInfo.begin());
                if (next.queueLoadAction)
                    GetAsset<ObjectTemplate>(next.queueLoadPath, next.queueLoadAction,
                                             next.queueLoadUID);
                else
                    GetAsset<ObjectTemplate>(next.queueLoadPath);
            }
        }
    }
    Instantiate();

    _checkCacheFrameCount += 1;
    if (_checkCacheFrameCount >= checkCacheFrame) {
        _checkCacheFrameCount = 0;
        const double now = Now();
        for (size_t i = s.poolerKey.size(); i-- > 0;)
            if (now - s.cacheUseTimes[i] > clearCacheTime) ClearCache(static_cast<int32_t>(i));
    }
}

void Resourcer::Clear() {
    State& s = S();
    if (Transform* root = s.gameObjectPool.Get()) Object::Destroy(root->GetSceneObject());
    s.gameObjectPool = nullptr;
    ForgetPools(s);
    s.queueLoadInfo.clear();
    s.queueInstancesInfos.clear();
    s.luaBytes.reset();
    s.shaderDict.reset();
    s.warmup.reset();
    s.assets.clear();
}

// --- diagnostics -----------------------------------------------------------------------------

const std::vector<std::string>& Resourcer::PoolKeys() {
    return S().poolerKey;
}

size_t Resourcer::PooledCount(const std::string& path) {
    const std::vector<Pooled>* pool = FindPool(S(), Lower(path));
    if (!pool) return 0;
    size_t n = 0;
    for (const Pooled& pooled : *pool)
        if (pooled.object.Get()) ++n;
    return n;
}

size_t Resourcer::QueuedLoadCount() {
    return S().queueLoadInfo.size();
}
size_t Resourcer::QueuedInstanceCount() {
    return S().queueInstancesInfos.size();
}
bool Resourcer::IsMapped(const Object* go) {
    return go && S().assets.count(go->GetInstanceID()) > 0;
}
size_t Resourcer::DelayedCount() {
    return S().delayDestroy.size();
}
Resourcer::Transform* Resourcer::PoolRoot() {
    return S().gameObjectPool.Get();
}

void Resourcer::SetPoolRoot(Transform* root) {
    S().gameObjectPool = Handle<Transform>(root);
}

std::vector<std::vector<Resourcer::Object*>> Resourcer::PoolerSnapshot() {
    std::vector<std::vector<Object*>> out;
    for (const auto& list : S().pooler) {
        auto& copy = out.emplace_back();
        for (const Pooled& pooled : list)
            if (Object* o = pooled.object.Get()) copy.push_back(o);
    }
    return out;
}

std::vector<double> Resourcer::CacheUseTimes() {
    return S().cacheUseTimes;
}

std::vector<std::pair<Resourcer::Object*, std::string>> Resourcer::AssetMapSnapshot() {
    std::vector<std::pair<Object*, std::string>> out;
    for (const auto& [_, mapped] : S().assets)
        if (Object* o = mapped.object.Get()) out.emplace_back(o, mapped.path);
    return out;
}

void Resourcer::EffectLoadComplete(SceneObject* go) {
    if (go && !go->IsDestroyed() && !go->GetComponent<EffectNodeControl>())
        go->AddComponent<EffectNodeControl>();
}

Resourcer::ObjectCallback Resourcer::_effectLoadCompleteDel = &Resourcer::EffectLoadComplete;

}  // namespace Core::Utilities
