#pragma once

#include <functional>
#include <string>

namespace kiln::engine {
class AssetBundle;
class WebRequest;
}  // namespace kiln::engine

namespace Core {

// What the bundle loader and the resource facade ask of the update state machine: the update
// list in the download cache, the split packs and the installed-package list. The update
// subsystem installs its answers here when it starts; until then the defaults describe an
// installation without updates: no updated files, every file in the installed package folder,
// streaming reads on, and the split packs counted as loaded.
class UpdateQueries {
public:
    // The cache bundle of an updated path, loaded, or nullptr when the path is not on the
    // update list.
    static inline std::function<kiln::engine::AssetBundle*(const std::string& path)>
        GetUpdateAssets;
    // AssetConst::www_localCacheURI when the path is on the update list, else "".
    static inline std::function<std::string(const std::string& path)> GetUpdateAssetsPath;
    // 1 to 3 for a file of one of the platform's asset packs, 0 otherwise.
    static inline std::function<int(const std::string& path)> GetSplitNumByName;
    // Whether the installed streaming files are read (on by default).
    static inline std::function<bool()> IsReadStreaming;
    // Whether every split pack is installed.
    static inline std::function<bool()> appSplitLoaded;
    // Whether the asset belongs to the installed package.
    static inline std::function<bool(const std::string& name)> InAppSource;
    // The installed file name of a path in an edition with random bundle names (the path itself
    // or "" when the map has none); RandomBundlePathAndNameX answers it in the running shell.
    static inline std::function<std::string(const std::string& path)> GetRandomPathByPath;

    // The folder of split pack n (default: the channel bridge's asset-pack folder).
    static inline std::function<std::string(int splitNum)> GetSplitFolder;
    // The configuration's bundle-name switches and web host (default: GameConfig's).
    static inline std::function<bool()> IsChangeBundlePathAndName;
    static inline std::function<bool()> IsRandomBundelFilePathAndName;
    static inline std::function<std::string()> WebUrl;

    // The disguised-bundle reader of a re-skinned edition (AssetConst::IOS_Assets_MaJiaBao),
    // BundleCreater in the running shell (installed at start-up). Without it a re-skinned edition
    // has no disguised source: the synchronous get finds nothing besides the updated files, the
    // asynchronous get asks the usual addresses and loads the bytes it receives.
    //   GetBundleByPath: the bundle of a path, loaded synchronously, or nullptr.
    //   GetBundleFilePath: the address an asynchronous get requests for a path.
    //   IsEncryptPath: whether the path's installed file is disguised.
    //   GetBundleByWWW: the bundle of a finished request for a disguised path, or nullptr.
    static inline std::function<kiln::engine::AssetBundle*(const std::string& path)>
        GetBundleByPath;
    static inline std::function<std::string(const std::string& path)> GetBundleFilePath;
    static inline std::function<bool(const std::string& path)> IsEncryptPath;
    static inline std::function<kiln::engine::AssetBundle*(kiln::engine::WebRequest& request)>
        GetBundleByWWW;

    // Each query with its default answer when none is installed.
    static kiln::engine::AssetBundle* UpdateAssets(const std::string& path);
    static std::string UpdateAssetsPath(const std::string& path);
    static int SplitNumByName(const std::string& path);
    static bool ReadStreaming();
    static bool SplitLoaded();
    static bool InApp(const std::string& name);
    static std::string RandomPathByPath(const std::string& path);
    // The folder of a split pack as the platform's asset-pack delivery reports it.
    static std::string SplitFolder(int splitNum);
    static bool ChangeBundleNames();
    static bool RandomBundleNames();
    static std::string HostWebUrl();
    // The disguised reader's answers; nullptr, "" and false without a reader.
    static kiln::engine::AssetBundle* DisguisedBundle(const std::string& path);
    static std::string DisguisedBundleUrl(const std::string& path);
    // Whether a finished request for the path is turned into a bundle by the disguised reader
    // (the path is disguised and a reader for requests is installed).
    static bool ReadsDisguisedRequest(const std::string& path);
    static kiln::engine::AssetBundle* DisguisedBundleByWWW(kiln::engine::WebRequest& request);

    // Forgets every installed answer.
    static void Reset();
};

}  // namespace Core
