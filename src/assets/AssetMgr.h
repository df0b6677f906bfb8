#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "assets/AssetConst.h"
#include "core/IClear.h"
#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/Handle.h"
#include "engine/bundle/AssetKind.h"

namespace kiln::engine {
class WebRequest;
}

namespace Core {

// The shell's loader of content bundles. A logical path (lower case, a folder prefix of an
// AssetType, then the asset's name) names the bundle path + ".kiln3d" and, by its last part,
// the asset inside it. The loader finds the bundle in the first source that has it (updated
// file, disguised file, cache file, split pack folder, installed file under its own, flattened
// or random name), keeps the bundle and its asset under a reference count, and hands the asset
// out. Every get takes one reference; UnLoadAsset gives references back. Paths that no source
// had go on the missing list until the update clears it. Paths on AssetConst::stayMemery never
// unload, except through UnloadAll and the restart reset.
//
// Asynchronous gets fetch the bundle bytes with a web request and finish in a later Step();
// bundles fetched from outside the cache are written into the cache by the background worker,
// whole or not at all. Everything else runs on the main thread, driven by Step() once a frame.
class AssetMgr : public IClear {
public:
    using AssetBundle = kiln::engine::AssetBundle;
    using Asset = kiln::engine::Asset;
    using AssetKind = kiln::engine::AssetKind;
    template <class T>
    using Handle = kiln::engine::Handle<T>;

    // One record of the asset table; pooled through ObjectPool.
    class AssetInfo : public IClear {
    public:
        int32_t cite = 0;
        Handle<AssetBundle> ab;
        Handle<Asset> obj;
        AssetType type = AssetType::def;
        int32_t createStep = 0;

        virtual std::string ToString() const;
        void Clear() override;
    };

    using BundleCallback = std::function<void(AssetBundle*, Asset*)>;

    // One entry of the loading table: the requests of one path that share one load.
    class LoadInfo {
    public:
        std::string path;
        std::string url;
        std::shared_ptr<kiln::engine::WebRequest> www;
        std::vector<BundleCallback> cbs;
        std::function<void(float)> progress;
        std::vector<int32_t> uids;
        float lastProgress = 0.0f;
        bool isDone = false;
        int32_t removeCount = 0;
        // Completion without a request (no file to fetch): finishes on the next poll.
        bool noSource = false;
        // Fetched from the installed files in the local-assets mode: never copied into the
        // download cache, which belongs to the update.
        bool packageOnly = false;

        virtual ~LoadInfo() = default;
        virtual void Clear();
    };

    // On: the update's folders and the web host are sources. Off (the configuration's
    // local-assets mode): a synchronous get has no source and gives null; an asynchronous get
    // is served from the installed files only and never copied into the download cache.
    static bool useUpdate;
    // The configuration's asset-use printing switch (GameConfig.printUseAssets).
    static inline bool printUseAssets = false;
    static bool debugFlg;
    static AssetMgr* instance();

    // Minimum seconds between two unforced memory releases.
    static constexpr double kGcInterval = 2.0;

    void Init() {}

    // Synchronous get of an asset of kind T (kiln::engine::Asset for any kind). Takes one
    // reference when a record exists or is made. A cached object of another kind throws
    // std::runtime_error.
    template <class T>
    T* GetAsset(const std::string& path, AssetType type = AssetType::def, bool isPack = false) {
        (void)type;
        return static_cast<T*>(GetAssetOfKind(path, KindOf<T>(), isPack));
    }
    // Asynchronous get; `cb` gets the asset (or null) on completion, or at once when the answer
    // is known already.
    template <class T>
    void GetAssetAsync(const std::string& path, AssetType type, std::function<void(T*)> cb,
                       std::function<void(float)> progress = nullptr, bool isPack = false,
                       int32_t uid = -1) {
        (void)type;
        GetAssetAsyncOfKind(
            path, KindOf<T>(),
            cb ? [cb](Asset* a) { cb(static_cast<T*>(a)); } : std::function<void(Asset*)>(),
            std::move(progress), isPack, uid);
    }

    // Kept for callers of the streaming-asset road, which this loader does not have: does
    // nothing, and `cb` is never called.
    template <class T>
    void GetStreamAssetAsycn(const std::string& path, AssetType type, std::function<void(T*)> cb,
                             std::function<void(float)> progress = nullptr) {
        (void)path;
        (void)type;
        (void)cb;
        (void)progress;
    }

    // Development lookup of an asset's source file among the package's unbundled assets
    // (Application::DataPath() + "/Assets/Res/" + the path's folder): the file whose lower-case
    // name without extension equals the path's last part; with AssetConst::usePCAssets a file
    // whose name holds "_PC" and matches the last part + "_PC" comes first. Returns the file's
    // full path, or logs "AssetMgr.GetEditorResPath() can't find res path:" + path and returns
    // "" when there is none.
    static std::string GetEditorResPath(const std::string& path);

    Asset* GetAssetOfKind(const std::string& path, std::optional<AssetKind> kind, bool isPack);
    void GetAssetAsyncOfKind(const std::string& path, std::optional<AssetKind> kind,
                             std::function<void(Asset*)> cb, std::function<void(float)> progress,
                             bool isPack, int32_t uid);

    // The record of an exact key, with one reference added; nullptr when none.
    AssetInfo* GetAssetIn(const std::string& path);
    // The record's bundle, without touching the count.
    AssetBundle* GetAssetsAB(const std::string& path);
    // The record of an exact key without touching the count (diagnostics, tests).
    const AssetInfo* FindInfo(const std::string& path) const;
    void UpdateAsset(const std::string& path, AssetBundle* ab, Asset* obj, AssetType t);
    void UnLoadAsset(const std::string& path, bool full = true, int32_t num = 1);
    void UnloadAsset(const std::shared_ptr<AssetInfo>& info, bool full);
    void UnloadAll();
    void RemoveAsync(int32_t uid);
    void ClearLoadersCallback();
    void ClearLoaders();
    void ClearNotExistFiles() { notExistFiles.clear(); }
    int32_t loadingCount() const { return static_cast<int32_t>(_loadingInfo.size()); }
    bool IsMissing(const std::string& path) const;
    const std::vector<std::string>& NotExistFiles() const { return notExistFiles; }

    void GC(bool force);
    void GC_ing(bool force);
    std::string GetCacheInfo() const;
    void Step();
    void Clear() override;

    // The bundle file a synchronous get would load for `path` (lower case), or "" when no source
    // has one. The disguised and updated sources, which load bundles themselves, are not asked.
    std::string FindBundleFile(const std::string& path) const;

    // --- Scenes and kept objects ---
    void LoadUpdateScene(const std::string& level, std::function<void(float)> onProgress,
                         std::function<void(Asset*)> onCompleted);
    void LoadUpdateSceneEx(const std::string& level, std::function<void(float)> onProgress,
                           std::function<void(Asset*)> onCompleted);
    void DestroyLastScene();
    void DestroyScene(const std::string& bundleLevel, const std::string& bundleLevelGroup);
    void CleanSceneBundle();
    const std::string& GetSceneLevel() const { return _lastBundleLevel; }
    const std::string& GetSceneLevelGroup() const { return _lastBundleLevelGroup; }
    bool HasSceneUpdate(const std::string& level) const;
    // The group bundle path of a level: "scenes/<group>_com/<group>_com".
    std::string SceneGroupBundle(const std::string& level) const;
    bool RegisterDontDestroyObject(const std::string& name, kiln::engine::Object* o);
    void DestroyDontDestroyObject(const std::string& name);
    void DestroyAllDontDestroyObject();
    size_t DontDestroyCount() const { return _resdientObjects.size(); }

private:
    AssetMgr();

    template <class T>
    static std::optional<AssetKind> KindOf() {
        if constexpr (std::is_same_v<T, Asset>)
            return std::nullopt;
        else
            return T::kKind;
    }

    static std::string Lower(const std::string& s);
    static std::string NameOf(const std::string& path);
    static bool KindMatches(const Asset* a, std::optional<AssetKind> kind);
    static Asset* LoadNamed(AssetBundle* ab, const std::string& name,
                            std::optional<AssetKind> kind);
    void AddMissing(const std::string& path);
    AssetBundle* LoadBundleSync(const std::string& path);
    std::string InstalledFile(const std::string& path) const;
    std::string AsyncUrl(const std::string& path, std::string& errorText);
    // The installed file's address in the local-assets mode, or "" when the package lacks it.
    std::string LocalAssetsUrl(const std::string& path, std::string& errorText) const;
    void PollLoads();
    void CompleteLoad(LoadInfo& info);
    void StepDeferred();
    // Queues the bytes of a loaded bundle (read by `reader`) for the cache file of `path`; the
    // worker checks the whole bundle first and writes it only when it is sound.
    void WriteToCache(const std::string& path, std::vector<uint8_t> bytes,
                      std::shared_ptr<const kiln::engine::BundleReader> reader) const;

    std::map<std::string, std::shared_ptr<AssetInfo>> _assets;
    std::string _sceneDir;
    double _lastUnloadTime = -1e9;
    std::map<std::string, Handle<kiln::engine::Object>> _resdientObjects;
    std::string _lastBundleLevel;
    std::string _lastBundleLevelGroup;
    std::vector<std::shared_ptr<AssetInfo>> _bundleHandleWaits;
    std::map<std::string, std::shared_ptr<LoadInfo>> _loadingInfo;
    int32_t gcFlg = 0;
    std::vector<std::string> notExistFiles;
};

}  // namespace Core
