#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetMgr.h"
#include "core/IClear.h"
#include "engine/Handle.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace kiln::engine {
class AnimationClip;
class AnimatorController;
class AssetBundleRequest;
class AudioClip;
class Material;
class Object;
class ObjectTemplate;
class SceneObject;
class Shader;
class TextAsset;
class Texture2D;
class Transform;
}  // namespace kiln::engine

namespace Core::Utilities {

// The static facade through which components and scripts take assets by type folder and name.
//
// Gets pass one gate that refuses content not installed yet (while split packs are missing),
// then take the asset from AssetMgr. Instances of templates are handed out from a pool per
// template path (the most recently pooled first) or made anew; asynchronous requests go through
// a load queue (started only while fewer than `loadingMax` loads are in flight) and an
// instantiation queue drained at a paced rate by Step(). Every get that takes a reference is
// given back through Recycle.
class Resourcer {
public:
    using Object = kiln::engine::Object;
    using SceneObject = kiln::engine::SceneObject;
    using Transform = kiln::engine::Transform;
    using ObjectTemplate = kiln::engine::ObjectTemplate;
    using Vector3 = kiln::engine::Vector3;
    using Quaternion = kiln::engine::Quaternion;
    using Bytes = std::vector<uint8_t>;
    using ObjectCallback = std::function<void(SceneObject*)>;
    using TemplateCallback = std::function<void(ObjectTemplate*)>;

    static constexpr const char* pathFormat = "{0}/{1}";
    static constexpr const char* pathFormatAim = "animations/{0}{1}/animation/{2}";

    struct LoadQueueInfo : IClear {
        std::string queueLoadPath;
        TemplateCallback queueLoadAction;
        int32_t queueLoadUID = -1;
        LoadQueueInfo() = default;
        LoadQueueInfo(std::string path, int32_t uid, TemplateCallback action)
            : queueLoadPath(std::move(path)),
              queueLoadAction(std::move(action)),
              queueLoadUID(uid) {}
        void Clear() override {
            queueLoadPath.clear();
            queueLoadAction = nullptr;
            queueLoadUID = -1;
        }
    };

    struct LoadInfo : IClear {
        std::string path;
        ObjectCallback onComplete;
        kiln::engine::Handle<ObjectTemplate> prefab;
        kiln::engine::Handle<Transform> parent;
        Vector3 localPosition = Vector3::Zero();
        Quaternion localRotation = Quaternion::Identity();
        Vector3 localScale = Vector3::One();
        int32_t uid = -1;
        void Clear() override {
            path.clear();
            onComplete = nullptr;
            prefab = nullptr;
            parent = nullptr;
        }
    };

    struct DelayDestroyInfo : IClear {
        float delay = 0.0f;
        bool canPool = true;
        DelayDestroyInfo& Init(float d, bool pool) {
            delay = d;
            canPool = pool;
            return *this;
        }
        void Clear() override {}
    };

    // --- statics (the scripts may read and set these) ---
    static inline int32_t maxNum = 128;
    static inline int32_t clearCacheTime = 180;
    static inline int32_t checkCacheFrame = 300;
    static inline int32_t _checkCacheFrameCount = 0;
    static inline bool useQueueLoad = true;
    static inline int32_t loadingMax = 3;
    static inline int32_t loadFrameDelay = 1;
    static inline int32_t loadCount = 0;
    static inline int32_t _uid = 0;
    static inline int32_t instancesFrameDelay = 1;
    static inline int32_t instancesCount = 0;
    static inline int32_t delayRate = 1;
    // Nominal frame time; taken from the target frame rate at first use.
    static float frameDelay();
    static void SetFrameDelay(float seconds);
    static inline std::map<std::string, std::string> aimDirMap;
    // Added to every asynchronous get of the type folder "Effect/SkillEffect", after the
    // caller's callback: gives a delivered instance an EffectNodeControl when it has none. The
    // scripts may replace it (or clear it).
    static ObjectCallback _effectLoadCompleteDel;
    static void EffectLoadComplete(SceneObject* go);
    // Where the gate's refusals are also recorded (the engine core's error log).
    static inline std::function<void(const std::string&)> errorLog;

    // --- gets of assets (each takes one reference unless it says it releases) ---
    // The gate: synchronous without `onComplete`, else asynchronous (null returned).
    template <class T>
    static T* GetAsset(const std::string& name, std::function<void(T*)> onComplete = nullptr,
                       int32_t uid = -1) {
        std::function<void(kiln::engine::Asset*)> cb;
        if (onComplete)
            cb = [onComplete](kiln::engine::Asset* a) { onComplete(static_cast<T*>(a)); };
        return static_cast<T*>(GetAssetOfKind(name, KindOf<T>(), cb, uid, onComplete != nullptr));
    }
    static kiln::engine::Asset* GetAssetOfKind(const std::string& name,
                                               std::optional<kiln::engine::AssetKind> kind,
                                               std::function<void(kiln::engine::Asset*)> cb,
                                               int32_t uid, bool async);
    static ObjectTemplate* GetPrefab(const std::string& type, const std::string& name);
    static kiln::engine::Texture2D* GetTexture(const std::string& type, const std::string& name,
                                               bool unload);
    static std::optional<std::string> GetText(const std::string& type, const std::string& name);
    static std::optional<Bytes> GetBytes(const std::string& type, const std::string& name);
    static kiln::engine::Material* GetMaterial(const std::string& path);
    static kiln::engine::AnimatorController* GetController(const std::string& name);
    static kiln::engine::AudioClip* GetAudioClip(const std::string& path);
    static kiln::engine::AnimationClip* GetAnim(const std::string& type, const std::string& name,
                                                const std::string& animDir);
    static void GetAnimAsync(const std::string& type, const std::string& name,
                             const std::string& animDir,
                             std::function<void(kiln::engine::AnimationClip*)> cb);
    // Script text from a script or configuration bundle; throws std::runtime_error on a
    // duplicate script name in the bundle.
    static std::optional<Bytes> GetLua(const std::string& abPath, const std::string& name);
    static void ClearLuaBytes();
    static void WarmupShader();
    static kiln::engine::Shader* GetShader(const std::string& path);
    static bool ShaderWarmedUp();
    static const Bytes& encode(const Bytes& arr) { return arr; }
    static const Bytes& decode(const Bytes& arr) { return arr; }

    // --- instances ---
    static SceneObject* Get(const std::string& type, const std::string& name);
    static SceneObject* Get(const std::string& type, const std::string& name,
                            const Vector3& position, const Quaternion& rotation);
    static SceneObject* Get(const std::string& type, const std::string& name, Transform* parent);
    static SceneObject* Get(const std::string& type, const std::string& name, Transform* parent,
                            const Vector3& localPosition, const Quaternion& localRotation,
                            const Vector3& localScale = Vector3::One());
    static SceneObject* GetPure(const std::string& type, const std::string& name);
    static SceneObject* _Reuse(const std::string& type, const std::string& name);
    static int32_t GetAsync(const std::string& type, const std::string& name,
                            ObjectCallback onComplete);
    static int32_t GetAsync(const std::string& type, const std::string& name, Transform* parent,
                            ObjectCallback onComplete);
    static int32_t GetAsync(const std::string& type, const std::string& name, Transform* parent,
                            ObjectCallback onComplete, const Vector3& localPosition,
                            const Quaternion& localRotation, const Vector3& localScale);
    static int32_t _ReuseAsync(const std::string& type, const std::string& name,
                               ObjectCallback onComplete, Transform* parent,
                               const Vector3& localPosition, const Quaternion& localRotation,
                               const Vector3& localScale);
    static int32_t GetPrefabAsync(const std::string& type, const std::string& name,
                                  TemplateCallback onComplete, int32_t uid = -1);
    static int32_t GetUID();
    static void Instantiate();

    static void Recycle(Object* go, bool canPool = true, bool destroy = true);
    static void Recycle(const std::string& path);
    static void Recycle(const std::string& path, int32_t num);
    static void Recycle(const std::string& path, bool full);
    static void RecycleDelay(Object* go, float delay, bool canPool = true);
    static void timerHandler(float t);
    static void AddAssetRef(const std::string& path, Object* go);
    static void RemoveAssetRef(Object* go);
    static void AddToPool(Object* go, const std::string& path);
    static Object* GetForPool(const std::string& path);

    static SceneObject* Clone(const ObjectTemplate* prefab, Transform* parent);
    static SceneObject* Clone(const ObjectTemplate* prefab, Transform* parent,
                              const Vector3& localPosition, const Quaternion& localRotation,
                              const Vector3& localScale = Vector3::One());
    static SceneObject* Clone(const ObjectTemplate* prefab);
    static SceneObject* Clone(const ObjectTemplate* prefab, const Vector3& position,
                              const Quaternion& rotation);

    static void ClearCache(int32_t i);
    static void ClearCache(const std::string& name);
    static void ClearCacheAll();
    static void ClearQueueLoad();
    static void ClearQueueInstance();
    static void ClearAsset();
    static void RemoveAsync(int32_t uid);
    static void Step();
    static void Clear();

    // --- state for diagnostics and tests ---
    static const std::vector<std::string>& PoolKeys();
    static size_t PooledCount(const std::string& path);
    static size_t QueuedLoadCount();
    static size_t QueuedInstanceCount();
    static bool IsMapped(const Object* go);
    static size_t DelayedCount();
    static Transform* PoolRoot();
    // Replaces the pool root; later pooled objects hang under the new one.
    static void SetPoolRoot(Transform* root);
    // Copies of the pool lists (same index as PoolKeys) and of the instance map.
    static std::vector<std::vector<Object*>> PoolerSnapshot();
    static std::vector<double> CacheUseTimes();
    static std::vector<std::pair<Object*, std::string>> AssetMapSnapshot();

private:
    template <class T>
    static std::optional<kiln::engine::AssetKind> KindOf() {
        if constexpr (std::is_same_v<T, kiln::engine::Asset>)
            return std::nullopt;
        else
            return T::kKind;
    }
};

}  // namespace Core::Utilities
