#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/bundle/AssetKind.h"
#include "update/VersionManager.h"

namespace kiln::engine {
class Asset;
class AssetBundle;
class Component;
class ObjectTemplate;
class SceneObject;
class WebRequest;
}  // namespace kiln::engine

// The older per-bundle loading road: one loader loads the content bundle of one record of the
// older version manager, from its cached copy while the checksum file still holds the record's
// checksum, else through DownloadManager. Nothing in the shell creates one and the scripts
// cannot reach it; the live bundle loading is AssetMgr. Main thread only.
//
// Files: the cached bundle is the cache folder + the record's url; its checksum file is the
// cache folder + the record's id + "_crc", the checksum as unsigned decimal text.
class BundleLoader {
public:
    using Callback = std::function<void()>;

    static constexpr const char* ENCRYPTED_DATA = "encryptedData";
    static constexpr std::int32_t _MAX_LOAD_TIMES = 3;

    explicit BundleLoader(VersionBundle item);
    ~BundleLoader();
    BundleLoader(const BundleLoader&) = delete;
    BundleLoader& operator=(const BundleLoader&) = delete;

    const VersionBundle& versionBundle() const { return _versionBundle; }
    kiln::engine::AssetBundle* bundle() const;
    bool isLoadComplete() const { return _isLoadComplete; }
    bool isLoadEnd() const { return _isLoadEnd; }

    // From the cache when the checksum file matches, else downloaded. A failed download or a
    // downloaded file that does not load ends the load and calls the error callbacks.
    void Download(Callback loadComplete, Callback loadError);
    void WaitLoad(Callback loadComplete, Callback loadError);
    // Sets the attempt number to 0 and nothing more.
    void Load(Callback loadComplete, Callback loadError);
    // The asynchronous road, for a host component to run: requests the record's address at
    // DownloadManager::sourceUrl and takes the bundle through BundleCreater; an answer whose
    // attempt `times` is not the current one is dropped.
    kiln::engine::Routine _LoadAssets(Callback loadComplete, Callback loadError,
                                      std::int32_t times);
    void Unload(bool unloadAllLoadedObjects);

    // By asset name; null without a bundle or for an empty name.
    kiln::engine::ObjectTemplate* GetTemplate(const std::string& name) const;
    kiln::engine::SceneObject* Instantiate(const std::string& name) const;
    // Loads the template in a routine on `host` and hands it once to `done` (null when the
    // asset is no scene object or missing).
    void GetTemplateAsync(const std::string& name,
                          std::function<void(kiln::engine::ObjectTemplate*)> done,
                          kiln::engine::Component* host);
    std::vector<std::uint8_t> GetBytes(const std::string& name) const;
    std::string GetText(const std::string& name) const;
    bool HasText(const std::string& name) const;
    kiln::engine::Asset* GetAsset(const std::string& name, kiln::engine::AssetKind kind) const;
    // Program code cannot be loaded from a bundle: logs why and gives null.
    void* GetClass(const std::string& name, const std::string& assetName) const;

    float GetProgress() const { return 0.0f; }
    std::int64_t GetSize() const { return 0; }
    std::int64_t GetBytesDownloaded() const { return 0; }
    std::vector<std::uint8_t> _Decrypt(std::vector<std::uint8_t> bytes) const { return bytes; }

private:
    std::string CachedFile() const;
    std::string CrcFile() const;
    bool _LoadBundleFromFile();
    void _LoadComplete(const Callback& loadComplete);
    void _LoadError(const Callback& loadError);
    void _LoadAgain() {}

    std::shared_ptr<kiln::engine::WebRequest> _loader;
    VersionBundle _versionBundle;
    kiln::engine::Handle<kiln::engine::AssetBundle> _bundle;
    bool _isLoadComplete = false;
    bool _isLoadEnd = false;
    std::vector<Callback> _onLoadComplete;
    std::vector<Callback> _onLoadError;
    std::int32_t _loadTimes = 0;
    // Callbacks that arrive after the loader is gone find this expired.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
