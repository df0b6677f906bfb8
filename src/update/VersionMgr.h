#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetConst.h"
#include "core/IClear.h"
#include "core/PlatformData.h"
#include "core/Threader.h"
#include "update/EDeliverServerStatus.h"
#include "update/GameBuildConfig.h"
#include "update/IInit.h"
#include "update/IStep.h"
#include "update/VersionData.h"

namespace kiln::engine {
class AssetBundle;
class WebRequest;
}  // namespace kiln::engine

namespace Assets::Scripts::Core::Utilities {
class preDownloadAssets;
}

namespace Core {

class WebLoaderEX;
class DecodeApp;

// The hot update: one stepped state machine that brings the installed content up to date before
// the scripts start. Its owner calls Init once, StartUpdate with the callbacks, and Step once per
// frame on the main thread; every transition happens inside Step, inside an operation that
// StartUpdate or a callback answer starts, or inside an operation the scripts call.
//
// The road: ask the game's web host for the delivery status; with Check go to the preload (or the
// first-run unpacking) and finish; with Normal fetch the version text from the update server,
// offer an application update or hand the patch answer to the front end, then preload and
// finish. Web requests are polled in Step, never awaited; their time-outs run on the engine's
// real-time clock (Time::RealtimeSinceStartup).
//
// What the machine needs of the configuration, the SDK front end, the bundle loader and the
// engine core comes through Services, so that each can be replaced in tests.
class VersionMgr : public IStep, public IInit, public IClear {
public:
    enum class UpdateState : std::int32_t {
        none = 1,
        check = 2,
        load = 3,
        code = 4,
        done = 5,
        error = 6,
        preload = 7,
        wait = 8,
        deCodeApp = 9,
        loadAppSplit = 10,
        deCodeAppSplit = 11,
        checkServerDeliver = 12,
        preDownload = 13,
        loadAppBreakUpk = 14,
    };
    enum class ErrorType : std::int32_t { net = 1, io = 2, other = 3 };

    using StateCallback = std::function<void(UpdateState)>;
    using ProcessCallback = std::function<void(std::int32_t current, std::int32_t total)>;
    using SplitCallback = std::function<void(std::int32_t)>;
    using CompleteCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorType, const std::string&)>;
    using BoolCallback = std::function<void(bool)>;

    // The neighbours of the update. Unset entries fall back to neutral answers (no row override,
    // no bridge answers, no packaged assets, nothing posted).
    struct Services {
        // The selected platform row (the configuration's). Unset: a row of the machine's own.
        std::function<PlatformData*()> platformData;
        // The game's web host (the configuration's host text). Unset: the row's host().
        std::function<std::string()> host;
        std::function<bool()> usePCAssets;        // editions that run from PC assets
        std::function<bool()> isLoadAppBreakUpk;  // the edition asks for the break pack
        // SDK front end: the message dispatcher, extra data for the channel bridge, the
        // sub-channel id, and the bridge's address and SDK answers.
        std::function<void(const std::string&)> onMessage;
        std::function<void(const std::string&, int)> submitExtraData;
        std::function<int()> subChannelId;
        std::function<std::string()> bridgeWebUrl;
        std::function<std::string()> bridgeVersionUrl;
        std::function<int()> bridgeUseSdk;
        // A packaged text asset by name; none when the package lacks it.
        std::function<std::optional<std::string>(const std::string&)> loadTextAsset;
        // Engine core: where the scripts read the server's version text.
        std::function<void(const std::string&)> setRemoteVersionData;
        // Update front end: an in-game re-check runs, and its end.
        std::function<bool()> isReUpdate;
        std::function<void()> reUpdateCallBack;
        // Bundle loader and resource facade: the update switch, the shader warm-up and the
        // synchronous load of one preload entry (kept under its reference count).
        std::function<void(bool)> setUseUpdate;
        std::function<void()> warmupShader;
        std::function<void(const std::string&)> preloadAsset;
        // Bundle loader: forget the bundles it found missing (a patch may have brought them).
        std::function<void()> clearNotExistFiles;
    };

    // Preference keys (raw, without the shell's key prefix).
    static constexpr const char* LOCAL_SHOW_VERSION_KEY = "LOCAL_SHOW_VERSION";
    static constexpr const char* LOCAL_APP_DECODE_FLG = "LOCAL_APP_DECODE_FLG";
    static constexpr const char* LOCAL_APP_SPLIT_FLG = "LOCAL_APP_SPLIT_FLG";
    static constexpr const char* LOCAL_APP_SPLIT_SCENE_FLG = "LOCAL_APP_SPLIT_SCENE_FLG";
    // Sent with SubmitExtraData(type 20) when the preload list is loaded.
    static constexpr const char* PRELOAD_DONE_DATA = "{\"msg\":\"1\", \"loadType\":\"1\"}";

    VersionMgr();
    ~VersionMgr() override;
    VersionMgr(const VersionMgr&) = delete;
    VersionMgr& operator=(const VersionMgr&) = delete;

    // The one instance the shell uses.
    static VersionMgr* instance();

    static void SetServices(Services services);
    static const Services& GetServices();

    // --- callbacks (settable by the scripts) ---
    StateCallback onState;
    ProcessCallback onProcess;
    SplitCallback onSplitComplete;
    CompleteCallback onComplete;
    ErrorCallback onError;
    BoolCallback onCheckedUpdate;
    BoolCallback onAppUpdate;

    // --- fields, in declaration order ---
    std::int32_t curSplit = 1;
    std::int32_t curReadSleep = 0;
    std::int32_t errorCount = 0;
    bool isForceLoadSet = false;
    std::int32_t splitLoadMulNum = 1;
    std::int32_t loadBuffSize = 4096;
    std::string stringFormat2 = "{0}{1}";
    std::string stringFormat3 = "{0}{1}{2}";
    std::string stringFormat4 = "{0}{1}{2}{3}";
    std::string stringFormat5 = "{0}{1}{2}{3}{4}";
    std::string stringFormat6 = "{0}{1}{2}{3}{4}{5}";
    std::optional<std::vector<std::pair<std::string, std::string>>> streamingFileSizes;
    std::optional<std::vector<std::pair<std::string, std::string>>> streamingFileSizesEx;
    std::optional<std::vector<std::string>> streamingFiles;
    std::optional<std::vector<std::string>> streamingFilesEx;
    std::optional<std::vector<std::string>> appSplitFilesList;
    bool clearCacheFlg = false;
    std::vector<std::string> _updateVersion;
    std::vector<std::string> _newVersion;
    std::int32_t _localAppVer = -1;
    std::int32_t _localVer = -1;
    std::atomic<std::int32_t> _fileSize{1};
    std::atomic<std::int32_t> _processSize{0};
    std::atomic<bool> _processChange{false};
    std::atomic<bool> _codeDone{false};
    std::optional<std::vector<std::string>> _comFiles;
    std::int32_t _preloadCount = 0;
    std::int32_t _preloadInde = 0;
    std::optional<VersionData> installVD;
    std::optional<VersionData> serverVD;
    std::string _currentShowVersion;
    std::string _newShowVersion;
    std::int64_t _updateSize = 0;
    bool _updateToLast = false;
    std::int32_t nextVersion = -1;
    bool appSplitLoaded = false;
    double timeOutTime = 0;
    CompleteCallback preLoaded;
    // The predownloader of PC-asset editions (made with the machine).
    std::unique_ptr<Assets::Scripts::Core::Utilities::preDownloadAssets> predl;
    std::optional<Assets::Scripts::Help::GameBuildConfig> gbc;
    double decodeapptime = 0;
    std::atomic<bool> _preDownLoad{false};
    std::atomic<bool> _appDecodeDone{false};
    bool _loadedBreakAppUpk = false;
    bool _encodedBreakAppUpk = false;

    // --- static members ---
    static std::int32_t SPLIT_NUM;
    static bool IsReadStreaming;
    static std::string serverHotUpdate;
    static const std::string& sourcesUpdateURL();
    static void sourcesUpdateURL(const std::string& url);
    static const std::string& versionFileURL();
    static void versionFileURL(const std::string& url);

    // --- state ---
    UpdateState state() const { return _state; }
    // Enters `s`; onState hears of it when it differs from the state before.
    void state(UpdateState s);
    EDeliverServerStatus deliverStatus() const { return _isDeliverServer; }

    // --- the machine ---
    void Init() override;
    void StartUpdate(CompleteCallback complete, ProcessCallback process, StateCallback stateCb,
                     ErrorCallback error, bool useUpdate, BoolCallback checkedUpdate,
                     BoolCallback appUpdate);
    void Step() override;
    void Done();
    void AfterDone();
    void OnError(ErrorType type, const std::string& text, bool clear);
    void OnError(ErrorType type, const std::string& text);
    void OnError(const std::string& text);
    void Clear() override;
    // Clear, then back to what a new machine knows: no delivery status, no records, lists or
    // build configuration read (a full restart of the shell).
    void Reset();
    void InitGameBuildConfig();
    void InitSDK() {}
    void InitCache() {}
    std::string GetSDKValueByKey(const std::string& key, const std::string& defaultValue);

    // --- status query and version check ---
    void InitVerAndSources();
    static std::string FormatUrl(const std::string& format, const std::vector<std::string>& args);
    void _CheckServerDeliver();
    void _CheckServerDeliverState();
    static std::string GetRandomString(int length);
    void AfterCheckDeliverState();
    int GetDeliverState() const { return static_cast<int>(_isDeliverServer); }
    void GetUpdateVersion();
    void VersionHandler();
    void CalcUpdate();
    void CheckUpdate();
    std::int64_t GetUpdateTotal() const { return _updateSize; }
    std::string GetVersionTime();
    // The status query's form value (Base64 of the wrapped JSON object text).
    std::string BuildDeliverForm();
    // Whether a server reply may re-point an update address to `url`: an http or https address
    // without control characters or blanks.
    static bool IsAcceptableUpdateUrl(const std::string& url);

    // --- addresses and cache paths ---
    std::string remoteVersionURL() const;
    std::string remoteUPKURL() const;
    std::string localUPKURL() const;
    std::string remoteBigUPKURL() const;
    std::string localBigUPKURL() const;
    std::string remoteBreakAppUpkURL() const;
    std::string localBreakAppUpkURL() const;
    std::string remoteAppSplitURL() const;
    std::string localAppSplitURL() const;
    std::string appUpdateURL() const;
    std::string localVersionPath() const;

    // --- patch chain and the local version file ---
    // The cache's resource version (the property `localUpdateVer`). Its setter stores the value
    // and writes the local version file whole ("appVer;resVer;sub,paths") through a temporary
    // file renamed over the old one, so a cut-off write leaves the previous file. Returns
    // whether the file was written; on failure the file stays as it was and the chain goes on
    // with the version in memory. (The setter has a name of its own so that the getter's
    // address stays unambiguous for the read-only script property.)
    std::int32_t localUpdateVer() const { return _localVer; }
    bool SetLocalUpdateVer(std::int32_t value);
    void InitLocalVer();
    void UpdateNextVersion();
    void LoadUpdate();
    void OnLoaded(bool ok);
    // The unpacking job of one patch pack; runs on the shared worker.
    void RelaseeUpk();
    void CodeHandler();
    void AddNewVersion();
    void OnProgress(std::int32_t current, std::int32_t total);
    // Appends unpacked entry paths to `_newVersion` under the update's lock (patch, break and
    // split unpacking all record through here).
    void AppendNewVersion(const std::vector<std::string>& entries);
    std::vector<std::string> NewVersionSnapshot() const;

    // Questions of the bundle loader about updated files.
    bool HasUpdate(const std::string& subPath);
    std::optional<std::string> GetUpdateAssetsPath(const std::string& subPath);
    kiln::engine::AssetBundle* GetUpdateAssets(const std::string& subPath, AssetType type);
    kiln::engine::AssetBundle* CreateFromCache(const std::string& subPath);
    // Asynchronous forms that nothing calls: they form the bundle path and start nothing.
    using BundleCallback = std::function<void(kiln::engine::AssetBundle*)>;
    void GetAssetAsycn(const std::string& subPath, const std::string& dir, AssetType type,
                       const BundleCallback& callback, const ProcessCallback& progress);
    void GetStreamAssetAsycn(const std::string& subPath, AssetType type,
                             const BundleCallback& callback, const ProcessCallback& progress);
    bool GetUpdateAssetsAsycn(const std::string& subPath, AssetType type,
                              const BundleCallback& callback, const ProcessCallback& progress);

    // Routes the bundle loader's update questions (UpdateQueries) to instance(); Init does this
    // for the shell's instance.
    static void InstallUpdateQueries();

    // Deletes the update's preference keys and the whole cache folder; fields stay.
    bool DeleteCache();

    std::string GetShowVersion();
    void SaveShowVersion();
    std::string GetShowNewVersion() const { return _newShowVersion; }
    void SetProgressPercent(std::int32_t processSize, std::int32_t fileSize);
    void AppSplitError(const std::optional<std::string>& text);
    std::optional<std::string> PendingError() const;
    // The patch downloader while a patch downloads (diagnostics, tests).
    const std::shared_ptr<WebLoaderEX>& PatchLoader() const { return _loader; }
    // Blocks until no unpacking job of this machine runs (tests, shutdown).
    void WaitForJobs();

    // --- break pack and split packs ---
    // The loaded-packs record in the download cache; a damaged record counts as empty.
    static std::map<std::string, std::string> GetLoadedRecord();
    static void SetLoadedRecord(const std::string& key, const std::string& value);
    void CheckIsLoadAppBreakUpk();
    void LoadedBreakAppFileUpk();
    void OnBreakAppUpkLoaded(bool ok);
    // The break pack's unpacking job; runs on the shared worker.
    void ReleaseBreakAppUpk();

    void AppSplitLoad(CompleteCallback complete, SplitCallback split, ProcessCallback process,
                      StateCallback stateCb, ErrorCallback error, std::int32_t readSleep,
                      bool force, std::int32_t maxNumC, std::int32_t buffSizeC);
    void StartLoadSplit(std::int32_t i);
    void AppSplitLoading();
    void AppSplitComplete();
    // Called on the split download's thread.
    void AppSplitOnLoaded(bool ok);
    void startAppSplitDecode();
    // The split pack's unpacking job; runs on the shared worker.
    void AppSplitDecode();
    void OnSingleSplitComplete(std::int32_t n);
    void AppSplitLoadPuase(bool pause);
    void InitAppSplitLoaded();
    bool AppSplitLoaded() const { return appSplitLoaded; }
    bool IsSpiltLoaded(std::int32_t n);
    bool IsSceneLoaded(const std::string& name);
    void AddSceneSpilt(const std::string& name, std::int32_t n);
    void SaveSceneSpilt();
    std::int32_t GetSplitCompleteNum();
    void SetCurSplit(std::int32_t n) { curSplit = n; }
    std::int32_t GetCurSplit() const { return curSplit; }
    void DeleteAppSplitFlg(std::int32_t n);
    // Starts split pack 1 unless the predownload runs.
    void preDownLoad();
    // The scene map (name, split) in insertion order.
    std::vector<std::pair<std::string, std::int32_t>> SceneSplitSnapshot() const;
    // The split downloader while a split pack downloads from the content server (tests).
    std::shared_ptr<WebLoaderEX> SplitLoader() const;

    // --- first run, file lists and preload ---
    bool CheckAppDecode();
    void StartDecodeApp();
    void OnDecodeComplete();
    // Clears the cache and the update's flags, once per run.
    void ClearCache();
    // The first-run unpacker made by Init for the platform the shell runs as (tests,
    // diagnostics); null before Init.
    DecodeApp* decodeApp() const { return _decodeApp.get(); }
    // The platform asset pack (1 to 3) that holds a bundle, or 0.
    std::int32_t GetSplitNumByName(const std::string& name);
    void InitAppFiles();
    void InitAppFilesEx();
    void InitAppFilesSplitList();
    void LoadPreload();
    void Preload();
    // Whether `path` (a bundle path) is available before the split packs: always without split
    // packs; the shell's own folders and the preload list; a bundle of the installed-file list
    // (under its installed name); a bundle file in the download cache or the installed
    // streaming folder.
    bool InAppSource(const std::string& path);

    // Posts a milestone text for the scripts through the SDK front end's dispatcher; from a
    // background thread it is handed to the main thread first.
    static void PostToLua(const std::string& text);

private:
    PlatformData& Row() const;
    std::string Host() const;
    static std::string StatusName(EDeliverServerStatus status);
    static std::string ErrorName(ErrorType type);
    void ReleaseRequest();
    void NotifyProcess(std::int32_t current, std::int32_t total);
    // The patch pack that the running patch downloads and unpacks.
    std::string PatchPackPath() const;
    // Bytes the server record gives for the running patch; 0 when unknown.
    std::int64_t ExpectedPatchSize() const;
    void ClearLoader();
    // What one unpacking job needs, taken on the main thread when the job is queued.
    struct UnpackJob {
        std::string packPath;
        std::string outputPath;
        std::string mode;
        std::int32_t localVer = -1;
        std::string remoteUrl;
    };
    void RunUnpack(const UnpackJob& job);
    // Counts a queued unpacking job until it has run or was dropped unrun.
    class JobTicket;

    UpdateState _state = UpdateState::none;
    EDeliverServerStatus _isDeliverServer = EDeliverServerStatus::EDeliverServerStatus_UnInit;
    bool _useUpdate = false;
    std::shared_ptr<kiln::engine::WebRequest> _www;
    mutable std::mutex _errorMutex;
    std::optional<std::string> _error;
    mutable PlatformData _ownRow;
    std::shared_ptr<WebLoaderEX> _loader;
    std::unique_ptr<DecodeApp> _decodeApp;
    // The split downloader and its thread; the download thread drops it when the pack is in.
    mutable std::mutex _splitMutex;
    std::shared_ptr<WebLoaderEX> _appspiltloader;
    std::shared_ptr<Threader::Thread> _splitThread;
    bool _splitLoaderMade = false;
    // Scene name -> split number, guarded by `_updateLock`.
    std::vector<std::pair<std::string, std::int32_t>> sceneSplit;
    // The split pack comes through the platform's asset-pack delivery (not the content server).
    bool OnPlatformLine() const;
    // Clears the split downloader and stops its thread; `drop` forgets it as well.
    void ClearSplitLoader(bool drop);
    struct SplitUnpackJob {
        std::string packPath;
        std::string mode;
        bool platformLine = false;
        std::int32_t split = 1;
        std::string remoteUrl;
    };
    void RunSplitUnpack(const SplitUnpackJob& job);
    // The head text of the disguised bundles' side file (disguised iPhone editions).
    std::string _headStr;
    // Guards `_newVersion` against the unpacking jobs on the worker.
    mutable std::mutex _updateLock;
    // Unpacking jobs of this machine still running; the destructor waits for them.
    std::mutex _jobMutex;
    std::condition_variable _jobCv;
    int _jobsRunning = 0;
};

}  // namespace Core
