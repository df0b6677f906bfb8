/*
 * Turns logical asset paths into loaded bundles and objects, and counts how many users hold each
 * one. A synchronous get looks in the record table _assets, then reads a bundle from disk, while
 * an asynchronous get adds an entry to _loadingInfo and waits for the poll. Step drives that poll:
 * it finishes downloads, runs their callbacks, ages bundles waiting for unload and performs a
 * requested collection. Both gets lower-case the path first and share the records and the list of
 * missing paths, so a failure in one is seen by the other. Successful gets add references that
 * UnLoadAsset must give back.
 */
#include "assets/AssetMgr.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "assets/Resourcer.h"
#include "assets/UpdateQueries.h"
#include "core/FileTool.h"
#include "core/Logger.h"
#include "core/ObjectPool.h"
#include "core/Threader.h"
#include "engine/Application.h"
#include "engine/GC.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/web/WebRequest.h"
#include "world/Avtar.h"

namespace Core {

using kiln::engine::Asset;
using kiln::engine::AssetBundle;
using kiln::engine::AssetKind;

// While this is false, a synchronous get opens no bundle for a path without a record, and an
// asynchronous get looks at the installed files alone. While it is true, both may use updates, the
// cache and split folders, and the asynchronous one may also use the web host.
bool AssetMgr::useUpdate = false;
bool AssetMgr::debugFlg = Logger::isDebugBuild;

namespace {

// The enum's numeric value is the index, so the table must keep the enum's order and grow with it.
// The bound 21 in the check is the number of names; a value outside 0 to 20 gives "def" instead of
// reading past the table.
const char* TypeName(AssetType t) {
    static const char* const names[] = {
        "def",     "lua",        "cfg",     "font",     "shader",  "appSources", "comUITexture",
        "comAtla", "comTexture", "common",  "uiModule", "scene",   "prefab",     "effect",
        "equ",     "role",       "texture", "sound",    "terrain", "anim",       "video"};
    const auto i = static_cast<int>(t);
    return (i >= 0 && i < 21) ? names[i] : "def";
}

std::string KindText(std::optional<AssetKind> kind) {
    return kind ? std::string(kiln::engine::AssetKindName(*kind)) : std::string("Object");
}

// The error_code overload keeps a bad path or a denied folder from throwing; such a path simply
// counts as absent. A folder of that name is not a file and gives false as well.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A logical path may be joined below the cache folder only when it stays inside it.
bool SafeRelativePath(const std::string& path) {
    // A leading slash would make the path absolute, while a backslash or a colon could bring in a
    // Windows separator or drive. These are refused outright, so the loop below needs to split on
    // '/' alone.
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Whole segments are compared, not substrings: "a/../b" is refused at its second segment,
    // while "a/..b" passes. The condition uses <= so that the segment after a trailing slash,
    // which is empty, is still a valid compare at the end of the string.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool IsKept(const std::string& path) {
    const auto& keep = AssetConst::stayMemery;
    return std::find(keep.begin(), keep.end(), path) != keep.end();
}

// Folds the folders into one file name by replacing every slash with the first character of the
// flag string. The parameter is taken by value, so the caller's path stays as it was.
std::string Flattened(std::string path) {
    std::replace(path.begin(), path.end(), '/', AssetConst::changeBundlePathAndNameflag[0]);
    return path;
}

std::string Fill(const std::string& format, AssetType t, const std::string& path,
                 std::optional<AssetKind> kind) {
    return Logger::Format(format, {TypeName(t), path, KindText(kind)});
}

}  // namespace

// --- records ---------------------------------------------------------------------------------

std::string AssetMgr::AssetInfo::ToString() const {
    std::string out = "[AssetInfo:ab=";
    if (AssetBundle* b = ab.Get()) out += b->ToString();
    out += ",obj=";
    if (Asset* o = obj.Get()) out += o->ToString();
    out += ",type=";
    out += TypeName(type);
    out += ",cite=" + std::to_string(cite) + "]";
    return out;
}

// Puts the record back to its blank state. Only the handles are dropped here; unloading the bundle
// and the object is the work of UnloadAsset.
void AssetMgr::AssetInfo::Clear() {
    cite = 0;
    ab = nullptr;
    obj = nullptr;
    type = AssetType::def;
    createStep = 0;
}

// Drops the request and its waiting callbacks without calling them. Setting isDone to false also
// matters to PollLoads: if a progress listener clears the loaders during the poll, the entry it
// still holds is then not completed.
void AssetMgr::LoadInfo::Clear() {
    if (www) www->Dispose();
    www.reset();
    path.clear();
    url.clear();
    cbs.clear();
    progress = nullptr;
    uids.clear();
    lastProgress = 0.0f;
    isDone = false;
    noSource = false;
    packageOnly = false;
}

// --- life ------------------------------------------------------------------------------------

AssetMgr::AssetMgr() : _sceneDir(AssetConst::GetAssetDir(AssetType::scene)) {}

// The load callbacks capture a plain this pointer, which stays valid because the one instance is
// not deleted here.
AssetMgr* AssetMgr::instance() {
    static AssetMgr* one = new AssetMgr();  // lives as long as the process
    return one;
}

std::string AssetMgr::Lower(const std::string& s) {
    std::string out = s;
    // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
    // values, which plain char can hold for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string AssetMgr::NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A request without a kind accepts whatever object it finds. The pointer is read without a check
// when a kind is given, so callers must pass a live object.
bool AssetMgr::KindMatches(const Asset* a, std::optional<AssetKind> kind) {
    return !kind || a->Kind() == *kind;
}

// A streamed scene bundle holds no object that can be loaded by name, so scenes give null here.
// Code that handles scenes must therefore judge success by the bundle and not by the object.
Asset* AssetMgr::LoadNamed(AssetBundle* ab, const std::string& name,
                           std::optional<AssetKind> kind) {
    if (!ab || ab->IsStreamedSceneAssetBundle()) return nullptr;
    return kind ? ab->LoadAsset(name, *kind) : ab->LoadAsset(name);
}

// A path on this list is answered with null at once by both gets, with no new look at the disk or
// the web. It stays listed until Clear empties the list, so a file that arrives later is not
// noticed before then.
bool AssetMgr::IsMissing(const std::string& path) const {
    return std::find(notExistFiles.begin(), notExistFiles.end(), path) != notExistFiles.end();
}

void AssetMgr::AddMissing(const std::string& path) {
    if (!IsMissing(path)) notExistFiles.push_back(path);
}

// --- sources ---------------------------------------------------------------------------------

std::string AssetMgr::InstalledFile(const std::string& path) const {
    const std::string& base = AssetConst::localStreamURI;
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    std::string file = base + path + ext;
    if (UpdateQueries::ChangeBundleNames()) file = base + Flattened(path) + ext;
    if (UpdateQueries::RandomBundleNames() && !FileExists(file)) {
        const std::string random = UpdateQueries::RandomPathByPath(path);
        if (!random.empty()) file = base + random + ext;
    }
    return file;
}

// The first match wins: the cache copy, then the split folder or the installed file. A path
// assigned to a split pack is looked for in that pack's folder only, with no fall back to the
// installed files. An empty result means that no source has it.
std::string AssetMgr::FindBundleFile(const std::string& path) const {
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    if (!SafeRelativePath(path)) return std::string();
    const std::string cache = AssetConst::localCacheURI + path + ext;
    if (FileExists(cache)) return cache;
    if (!UpdateQueries::ReadStreaming()) return std::string();
    const int split = UpdateQueries::SplitNumByName(path);
    std::string file;
    if (split >= 1) {
        const std::string folder = UpdateQueries::SplitFolder(split);
        if (!folder.empty()) file = folder + "/" + path + ext;
    } else {
        file = InstalledFile(path);
    }
    return FileExists(file) ? file : std::string();
}

// An updated bundle comes before every other source, so a downloaded update replaces what was
// installed. Null covers both a missing file and one that could not be opened as a bundle.
AssetBundle* AssetMgr::LoadBundleSync(const std::string& path) {
    if (AssetBundle* updated = UpdateQueries::UpdateAssets(path)) return updated;
    // In a re-skinned edition the disguised-bundle reader is the only other source.
    if (AssetConst::IOS_Assets_MaJiaBao) return UpdateQueries::DisguisedBundle(path);
    const std::string file = FindBundleFile(path);
    if (file.empty()) return nullptr;
    return AssetBundle::LoadFromFile(file);
}

// Finds the source file for a path that carries no extension, by comparing lower-cased stems
// within one folder under Assets/Res. The folder part keeps the case it was given; only the last
// name is matched without regard to case. If nothing matches, an error is logged and the result is
// empty.
std::string AssetMgr::GetEditorResPath(const std::string& path) {
    namespace fs = std::filesystem;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string last = Lower(NameOf(path));
    std::vector<fs::path> files;
    const std::string& root = kiln::engine::Application::DataPath();
    std::error_code ec;
    if (!root.empty() && !last.empty() && (folder.empty() || SafeRelativePath(folder))) {
        const fs::path dir = fs::path(root) / "Assets" / "Res" / folder;
        // A missing folder sets ec instead of throwing, so the loop is skipped and the search ends
        // in the normal error below.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() != ".meta")
                files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // one answer whatever the folder's listing order
    auto stem = [](const fs::path& f) { return Lower(f.stem().string()); };
    // The PC variant is tried over the whole folder before any plain name. With "Main.png" and
    // "Main_PC.png" present, a request for "main" gives "Main_PC.png" when the flag is set and
    // "Main.png" otherwise. The marker itself must be in upper case in the file name.
    if (AssetConst::usePCAssets) {
        for (const fs::path& f : files)
            if (f.filename().string().find("_PC") != std::string::npos && stem(f) == last + "_pc")
                return f.string();
    }
    for (const fs::path& f : files)
        if (stem(f) == last) return f.string();
    Logger::LogError("AssetMgr.GetEditorResPath() can't find res path:" + path);
    return std::string();
}

// --- synchronous get -------------------------------------------------------------------------

Asset* AssetMgr::GetAssetOfKind(const std::string& rawPath, std::optional<AssetKind> kind,
                                bool isPack) {
    const std::string path = Lower(rawPath);
    if (IsMissing(path)) return nullptr;
    const std::string name = NameOf(path);
    const AssetType type = AssetConst::GetAssetType(path);
    // GetAssetIn has already added a reference when it finds a record, so the branches below must
    // not count again.
    AssetInfo* info = GetAssetIn(path);
    if (info) {
        // A pack is wanted for its bundle and not for one object. The result is null although the
        // pack is loaded and the reference has been counted, so null alone does not mean failure
        // here.
        if (isPack || AssetConst::IsPackBundle(type)) return nullptr;
        if (Asset* obj = info->obj.Get()) {
            if (!KindMatches(obj, kind))
                throw std::runtime_error("AssetMgr.GetAsset: " + path + " holds a " +
                                         KindText(obj->Kind()) + ", not a " + KindText(kind));
            return obj;
        }
        // The record's object was destroyed by its user: load it again from the record's
        // bundle while that is loaded, else from a fresh bundle; the reference just taken is
        // the caller's.
        AssetBundle* ab = info->ab.Get();
        if (!ab) {
            if (!useUpdate) return nullptr;
            ab = LoadBundleSync(path);
            if (!ab) return nullptr;
            info->ab = Handle<AssetBundle>(ab);
        }
        Asset* obj = LoadNamed(ab, name, kind);
        info->obj = Handle<Asset>(obj);
        return obj;
    }
    // The path is not marked as missing here: no source was searched, and a mark would also stop
    // an asynchronous get, which can still read installed files in this mode.
    if (!useUpdate) return nullptr;
    AssetBundle* ab = LoadBundleSync(path);
    if (!ab) {
        AddMissing(path);
        return nullptr;
    }
    Asset* obj = LoadNamed(ab, name, kind);
    // The record is made even when the object is null, as it is for a scene, because the bundle is
    // loaded and needs an owner. UpdateAsset also counts the caller's first reference.
    UpdateAsset(path, ab, obj, type);
    return obj;
}

// --- asynchronous get ------------------------------------------------------------------------

std::string AssetMgr::AsyncUrl(const std::string& path, std::string& errorText) {
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    // A path with an update is requested from the cache address directly, without asking about
    // disguised, split or installed files. The error text is set beside each choice, so that a
    // failure names the source that was tried.
    if (!UpdateQueries::UpdateAssetsPath(path).empty()) {
        errorText =
            "AssetMgr:GetAssetAsync() GetUpdateAssetsAsycn not found:type={0},path={1},"
            "resType={2}";
        return AssetConst::www_localCacheURI + path + ext;
    }
    errorText =
        "AssetMgr:GetAssetAsync() www_localCacheURI not found:type={0},path={1},resType={2},";
    if (AssetConst::IOS_Assets_MaJiaBao) {
        // A re-skinned edition requests the address its disguised-bundle reader gives.
        std::string url = UpdateQueries::DisguisedBundleUrl(path);
        if (!url.empty()) {
            if (url.find("://") == std::string::npos) url = "file://" + url;
            return url;
        }
    }
    std::string base = AssetConst::www_localCacheURI;
    std::string name = path;
    // A split pack's folder comes before the cache copy (its failure text stays the cache's);
    // the cache copy comes before the installed files and the web host.
    const int split = UpdateQueries::ReadStreaming() ? UpdateQueries::SplitNumByName(path) : 0;
    if (split >= 1) {
        base = "file://" + UpdateQueries::SplitFolder(split) + "/";
    } else if (UpdateQueries::ReadStreaming() &&
               !FileExists(AssetConst::localCacheURI + path + ext)) {
        // The installed name is built first (plain, flattened, random, as the synchronous get
        // does) and then asked for, so editions that install only renamed files find them.
        const std::string installed = InstalledFile(path);
        // InstalledFile returns prefix, name and extension joined. The prefix is cut here because
        // the web form of the address has a different base, and the extension is cut below because
        // it is added again when the final address is built.
        const std::string relative = installed.substr(AssetConst::localStreamURI.size());
        const bool inPackage =
            FileTool::IsExistFile(installed, "and/" + relative) || FileExists(installed);
        if (inPackage) {
            base = AssetConst::www_localStreamURI;
            name = relative.substr(0, relative.size() - ext.size());
        } else {
            std::string web = UpdateQueries::HostWebUrl();
            base = web + "/and//aysncres/";
        }
        errorText = "AssetMgr:GetAssetAsync()" + base + "not found:type={0},path={1},resType={2},";
    }
    std::string url = base + name + ext;
    // A plain folder path (the installed folder on desktop editions) becomes a file URL.
    if (url.find("://") == std::string::npos) url = "file://" + url;
    return url;
}

// Gives the address of the installed file, or an empty string when the package lacks it. The
// caller turns the empty string into noSource, so no request is sent for a file known to be
// absent.
std::string AssetMgr::LocalAssetsUrl(const std::string& path, std::string& errorText) const {
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    errorText = "AssetMgr:GetAssetAsync()" + AssetConst::www_localStreamURI +
                "not found:type={0},path={1},resType={2},";
    const std::string installed = InstalledFile(path);
    const std::string relative = installed.substr(AssetConst::localStreamURI.size());
    if (!FileTool::IsExistFile(installed, "and/" + relative) && !FileExists(installed))
        return std::string();
    std::string url = AssetConst::www_localStreamURI + relative;
    if (url.find("://") == std::string::npos) url = "file://" + url;
    return url;
}

void AssetMgr::GetAssetAsyncOfKind(const std::string& rawPath, std::optional<AssetKind> kind,
                                   std::function<void(Asset*)> cb,
                                   std::function<void(float)> progress, bool isPack, int32_t uid) {
    const std::string path = Lower(rawPath);
    if (IsMissing(path)) {
        if (cb) cb(nullptr);
        return;
    }
    const AssetType type = AssetConst::GetAssetType(path);
    if (AssetInfo* info = GetAssetIn(path)) {
        // As in the synchronous get, a loaded pack answers with null and keeps the reference just
        // counted.
        if (isPack || AssetConst::IsPackBundle(type)) {
            if (cb) cb(nullptr);
            return;
        }
        Asset* obj = info->obj.Get();
        if (!obj && info->ab.Get()) {
            // Stale record with its bundle still loaded: refresh the object from it.
            obj = LoadNamed(info->ab.Get(), NameOf(path), kind);
            info->obj = Handle<Asset>(obj);
        }
        if (obj) {
            if (!KindMatches(obj, kind))
                throw std::runtime_error("AssetMgr.GetAssetAsync: " + path + " holds a " +
                                         KindText(obj->Kind()) + ", not a " + KindText(kind));
            if (cb) cb(obj);
            return;
        }
        // The reference just taken belongs to this request; its completion must not take a
        // second one.
        info->cite -= 1;
    }

    // This text stays in use when the request joins a load already under way, since such a request
    // picks no source of its own. The request that opens the entry may replace it below. The
    // callback keeps its own copy, so each waiting request logs its own text.
    std::string errorText =
        "AssetMgr:GetAssetAsync() repeat load _____:type={0},path={1},resType={2}";
    // Requests for one path share a single download. A later one only adds its callback and uid;
    // its progress function is not stored, because the entry has room for the one given by the
    // request that opened it.
    auto existing = _loadingInfo.find(path);
    std::shared_ptr<LoadInfo> entry;
    if (existing != _loadingInfo.end()) {
        entry = existing->second;
    } else {
        entry = std::make_shared<LoadInfo>();
        entry->path = path;
        entry->progress = std::move(progress);
        if (!SafeRelativePath(path)) {
            // A path that leaves the asset folders: the request completes with null on the
            // next step instead of waiting for ever.
            entry->noSource = true;
        } else if (!useUpdate) {
            // Local-assets mode: the installed files are the one source; a file the package
            // lacks completes with null on the next step, so the loading table never fills up.
            entry->packageOnly = true;
            entry->url = LocalAssetsUrl(path, errorText);
            entry->noSource = entry->url.empty();
        } else {
            entry->url = AsyncUrl(path, errorText);
        }
    }
    // The callback remembers its position in uids. Both lists grow together by one for each
    // request, so they must not be reordered or shortened while callbacks are waiting.
    const size_t index = entry->uids.size();
    // The entry owns its callbacks, so a callback holding a shared pointer back to the entry would
    // keep both alive for ever. The weak pointer can still be locked during completion, because
    // PollLoads holds the entry until all callbacks have run.
    std::weak_ptr<LoadInfo> weak = entry;
    entry->cbs.push_back(
        [this, path, type, kind, cb, uid, index, errorText, weak](AssetBundle* ab, Asset* obj) {
            auto self = weak.lock();
            const bool success = (type == AssetType::scene) ? ab != nullptr : (ab || obj);
            Asset* result = nullptr;
            if (success) {
                // A kind that does not fit gives this caller null rather than an exception, since
                // several callers with different kinds may share the download. The bundle is still
                // recorded and counted.
                if (obj && KindMatches(obj, kind)) result = obj;
                UpdateAsset(path, ab, result, type);
            } else {
                Logger::LogError(Fill(errorText, type, path, kind));
                AddMissing(path);
            }
            // RemoveAsync overwrites the stored uid with -1, and the difference from the captured
            // uid marks the request as cancelled. A request made with -1 itself can never differ
            // and so cannot be cancelled.
            const bool cancelled = uid != -1 && self && self->uids[index] != uid;
            if (!cancelled) {
                if (cb) cb(result);
            } else if (success && self) {
                // A cancelled request was counted by UpdateAsset like the others, but nobody will
                // release it. These references are collected and given back together after the
                // last callback: with three requests and one cancelled, the count rises to 3 and
                // then drops to 2.
                self->removeCount += 1;
            }
        });
    entry->uids.push_back(uid);
    // The download starts only for the request that opened the entry, and only after its callback
    // and uid are in place. An entry without a source sends nothing and is finished by the next
    // poll.
    if (existing == _loadingInfo.end()) {
        if (!entry->noSource) {
            entry->www = kiln::engine::WebRequest::Get(entry->url);
            entry->www->Send();
        }
        _loadingInfo[path] = entry;
    }
}

// --- per-frame poll --------------------------------------------------------------------------

void AssetMgr::PollLoads() {
    // Progress listeners and load callbacks may add or remove entries, which would break a loop
    // running over the map itself. The keys are copied first and each is looked up again, so an
    // entry removed meanwhile is passed over.
    std::vector<std::string> keys;
    keys.reserve(_loadingInfo.size());
    for (const auto& [key, _] : _loadingInfo) keys.push_back(key);
    for (const std::string& key : keys) {
        auto it = _loadingInfo.find(key);
        if (it == _loadingInfo.end()) continue;
        std::shared_ptr<LoadInfo> entry = it->second;
        float value = 0.0f;
        if (entry->noSource) {
            // Nothing to fetch: the request is finished, and its listener hears the end.
            entry->isDone = true;
            value = 1.0f;
        } else if (entry->www) {
            entry->isDone = entry->www->IsDone();
            value = entry->www->GetProgress();
        }
        // The listener hears changes only, not every frame. The value is stored before the call,
        // so the entry is already up to date if the listener comes back into this class.
        if (entry->progress && value != entry->lastProgress) {
            entry->lastProgress = value;
            entry->progress(value);
        }
        if (entry->isDone) {
            // The entry leaves the table before its callbacks run. A callback that asks for the
            // same path then finds the new record or opens a new entry, instead of joining a
            // finished one whose callbacks would not run again. The local shared pointer keeps the
            // entry alive meanwhile.
            _loadingInfo.erase(key);
            CompleteLoad(*entry);
        }
    }
}

// Turns a finished request into a bundle and an object and hands the same pair to every waiting
// callback. A request that failed or was never sent leaves both null, and the callbacks then log
// the failure and mark the path as missing.
void AssetMgr::CompleteLoad(LoadInfo& info) {
    AssetBundle* ab = nullptr;
    Asset* obj = nullptr;
    const AssetType type = AssetConst::GetAssetType(info.path);
    if (info.www && info.www->IsSuccess()) {
        auto rec = _assets.find(info.path);
        if (rec != _assets.end() && rec->second->ab.Get()) {
            // A synchronous get loaded the path meanwhile: use its bundle (looked up without
            // taking a reference) and drop the downloaded bytes.
            ab = rec->second->ab.Get();
            obj = rec->second->obj.Get();
            if (!obj) obj = LoadNamed(ab, NameOf(info.path), std::nullopt);
        } else if (AssetConst::IOS_Assets_MaJiaBao &&
                   UpdateQueries::UpdateAssetsPath(info.path).empty() &&
                   UpdateQueries::ReadsDisguisedRequest(info.path)) {
            // A disguised installed file: the reader undoes the disguise; what it gives is no
            // plain bundle file, so nothing goes into the cache.
            ab = UpdateQueries::DisguisedBundleByWWW(*info.www);
            if (ab) {
                if (type != AssetType::scene) obj = LoadNamed(ab, NameOf(info.path), std::nullopt);
            } else {
                Logger::LogError("LoadInfo.onDone:www.assetBundle err" + info.url);
            }
        } else {
            auto span = info.www->GetBytes();
            // The bytes are copied because the span refers to memory of the request, which is
            // disposed of further down, while the cache job may still need them later.
            std::vector<uint8_t> bytes(span.begin(), span.end());
            ab = AssetBundle::LoadFromMemory(bytes);
            if (ab) {
                if (type != AssetType::scene) obj = LoadNamed(ab, NameOf(info.path), std::nullopt);
                // Searching backwards from position 0 can match only at the start, so this tests
                // for a prefix. Bytes that came from the cache need no second write, and
                // local-assets mode leaves the cache alone.
                const bool fromCache = info.url.rfind(AssetConst::www_localCacheURI, 0) == 0;
                if (!fromCache && !info.packageOnly)
                    WriteToCache(info.path, std::move(bytes), ab->Reader());
            } else {
                Logger::LogError("LoadInfo.onDone:www.assetBundle err" + info.url);
            }
        }
    }
    if (info.www) info.www->Dispose();
    info.www.reset();
    // Callbacks may start new loads or cancel others; they run from a copy.
    std::vector<BundleCallback> cbs = std::move(info.cbs);
    for (auto& cb : cbs) {
        // Each callback has its own try block, so one that throws cannot keep the others from
        // getting their result.
        try {
            cb(ab, obj);
        } catch (const std::exception& e) {
            Logger::LogError(std::string("AssetMgr: load callback of ") + info.path +
                             " failed: " + e.what());
        } catch (...) {
            Logger::LogError("AssetMgr: load callback of " + info.path + " failed");
        }
    }
    info.cbs.clear();
    info.uids.clear();
    // The references of cancelled requests are returned only now. Releasing them earlier could
    // bring the count to 0 and unload the bundle while later callbacks still expect it.
    if (info.removeCount > 0) UnLoadAsset(info.path, true, info.removeCount);
}

void AssetMgr::WriteToCache(const std::string& path, std::vector<uint8_t> bytes,
                            std::shared_ptr<const kiln::engine::BundleReader> reader) const {
    if (!SafeRelativePath(path) || !reader) return;
    const std::string target = AssetConst::localCacheURI + path + AssetConst::BUNDLE_EXTENSION;
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    // The job captures its own target, bytes and reader, and not the manager or the load entry, so
    // it does not depend on how long either of them lives.
    Threader::RunFunc(Threader::MakeJob([target, shared, reader] {
        std::error_code ec;
        if (std::filesystem::exists(target, ec)) return;
        // The cache copy wins over the installed file on every later load, and the bytes may
        // come from the web host, for which no digest is known: only a bundle whose every
        // payload passes its checksum and decodes is kept. The reader holds the same bytes.
        const kiln::engine::BundleStatus verified = reader->Verify();
        if (!verified) {
            Logger::LogError("AssetMgr: not caching " + target + ": " + verified.Error());
            return;
        }
        const std::filesystem::path file(target);
        std::filesystem::create_directories(file.parent_path(), ec);
        // Written under a temporary name and renamed when complete: a cache file exists only
        // whole, so a cut-off write never wins over the installed file later.
        const std::filesystem::path temp = file.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) return;
            out.write(reinterpret_cast<const char*>(shared->data()),
                      static_cast<std::streamsize>(shared->size()));
            out.flush();
            // The stream is checked after the flush, because a full disk may show itself only when
            // buffered data is written out. The file is closed before removal, since Windows may
            // refuse to delete an open one.
            if (!out) {
                out.close();
                std::filesystem::remove(temp, ec);
                return;
            }
        }
        std::filesystem::rename(temp, file, ec);
        if (ec) std::filesystem::remove(temp, ec);
    }));
}

// --- records and release ---------------------------------------------------------------------

AssetMgr::AssetInfo* AssetMgr::GetAssetIn(const std::string& path) {
    auto it = _assets.find(path);
    if (it == _assets.end()) return nullptr;
    it->second->cite += 1;
    return it->second.get();
}

const AssetMgr::AssetInfo* AssetMgr::FindInfo(const std::string& path) const {
    auto it = _assets.find(path);
    return it == _assets.end() ? nullptr : it->second.get();
}

AssetBundle* AssetMgr::GetAssetsAB(const std::string& path) {
    auto it = _assets.find(path);
    return it == _assets.end() ? nullptr : it->second->ab.Get();
}

// Adds exactly one reference, whether the record is new or old. An existing record keeps its
// bundle and any live object; a given object is stored only when the old one is gone.
void AssetMgr::UpdateAsset(const std::string& path, AssetBundle* ab, Asset* obj, AssetType t) {
    auto it = _assets.find(path);
    if (it == _assets.end()) {
        auto info = ObjectPool::GetInstance<AssetInfo>();
        info->ab = Handle<AssetBundle>(ab);
        info->obj = Handle<Asset>(obj);
        info->type = t;
        it = _assets.emplace(path, std::move(info)).first;
    } else if (!it->second->obj.Get() && obj) {
        it->second->obj = Handle<Asset>(obj);
    }
    it->second->cite += 1;
}

// A full unload releases the bundle with its objects and returns the record to the pool, so the
// record must already be out of _assets. Otherwise only the bundle goes, and the record keeps its
// object and its count.
void AssetMgr::UnloadAsset(const std::shared_ptr<AssetInfo>& info, bool full) {
    if (!info) return;
    if (AssetBundle* ab = info->ab.Get()) ab->Unload(full);
    if (full) {
        // The object's handle is read after the bundle's unload, which may already have destroyed
        // the object. Templates are not passed to Resources::UnloadAsset.
        Asset* obj = info->obj.Get();
        if (obj && !obj->IsTemplate()) kiln::engine::Resources::UnloadAsset(obj);
        ObjectPool::ReturnInstance<AssetInfo>(info);
    } else {
        info->ab = nullptr;
    }
}

void AssetMgr::UnLoadAsset(const std::string& rawPath, bool full, int32_t num) {
    if (rawPath.empty()) return;
    const std::string path = Lower(rawPath);
    auto it = _assets.find(path);
    if (it == _assets.end()) return;
    std::shared_ptr<AssetInfo> info = it->second;
    if (full) {
        // With a count of 3, releasing 2 leaves 1 and the record stays; releasing 1 more gives 0
        // and it is unloaded. A path listed in stayMemery remains loaded however low its count
        // falls. When full is false, num is ignored and the count does not change.
        info->cite -= num;
        if (info->cite < 1 && !IsKept(path)) {
            // The record leaves the table before it is unloaded, so no lookup can find it half
            // released. The local shared pointer keeps it alive after the erase.
            _assets.erase(it);
            UnloadAsset(info, true);
        }
    } else {
        UnloadAsset(info, false);
    }
}

// Releases every record whatever its count, including paths that UnLoadAsset would keep. The table
// is moved out first, so it is already empty while the unloading runs.
void AssetMgr::UnloadAll() {
    auto all = std::move(_assets);
    _assets.clear();
    for (auto& [_, info] : all) UnloadAsset(info, true);
}

// Cancels by overwriting the uid; the download itself goes on and its result is still recorded. In
// each entry only the newest request with this uid is cancelled, as the search runs from the end.
void AssetMgr::RemoveAsync(int32_t uid) {
    if (uid == -1) return;
    for (auto& [_, entry] : _loadingInfo) {
        auto pos = std::find(entry->uids.rbegin(), entry->uids.rend(), uid);
        if (pos != entry->uids.rend()) *pos = -1;
    }
}

// Silences the waiting requests that have a uid of their own, while their downloads go on.
// Requests made with -1 are still called.
void AssetMgr::ClearLoadersCallback() {
    for (auto& [_, entry] : _loadingInfo)
        for (int32_t& id : entry->uids) id = -1;
}

// Abandons all downloads; unlike cancelled requests, these callbacks are not called and nothing is
// recorded.
void AssetMgr::ClearLoaders() {
    auto all = std::move(_loadingInfo);
    _loadingInfo.clear();
    for (auto& [_, entry] : all) entry->Clear();
}

// --- memory release and step -----------------------------------------------------------------

void AssetMgr::GC(bool force) {
    if (force)
        GC_ing(true);
    else
        gcFlg = 1;
}

void AssetMgr::GC_ing(bool force) {
    const double now = kiln::engine::Time::RealtimeSinceStartup();
    // A call that comes too soon after the last collection is dropped, not postponed: Step has
    // already set the flag back to 0. A forced call ignores the interval but restarts it.
    if (!force && now - _lastUnloadTime < kGcInterval) return;
    kiln::engine::Resources::UnloadUnusedAssets();
    kiln::engine::GC::Collect();
    _lastUnloadTime = now;
    if (force && debugFlg) Logger::Log(GetCacheInfo());
}

std::string AssetMgr::GetCacheInfo() const {
    std::string out;
    for (const auto& [path, info] : _assets) out += path + ":" + info->ToString() + "\n";
    return out;
}

void AssetMgr::StepDeferred() {
    // Running from the end lets the loop erase the current item without skipping one, as only
    // items already visited move. The test comes before the decrement, so the unsigned index stops
    // correctly at 0.
    for (size_t i = _bundleHandleWaits.size(); i-- > 0;) {
        std::shared_ptr<AssetInfo> info = _bundleHandleWaits[i];
        // The record itself is compared, not its path: a path may have been released and loaded
        // again under a new record, and the old one must not be touched any further.
        const bool inTable = std::any_of(_assets.begin(), _assets.end(),
                                         [&](const auto& kv) { return kv.second == info; });
        if (!inTable) {
            _bundleHandleWaits.erase(_bundleHandleWaits.begin() + static_cast<long>(i));
            continue;
        }
        int wait = 255;
        switch (info->type) {
            case AssetType::lua:
            case AssetType::cfg:
            case AssetType::terrain:
                // For these types the bundle is unloaded together with its objects on the first
                // pass, without any waiting.
                if (AssetBundle* ab = info->ab.Get()) ab->Unload(true);
                info->ab = nullptr;
                _bundleHandleWaits.erase(_bundleHandleWaits.begin() + static_cast<long>(i));
                continue;
            case AssetType::scene:
            case AssetType::texture:
            case AssetType::sound:
            case AssetType::anim:
                wait = 2;
                break;
            default:
                break;
        }
        // Starting from 0, a wait of 2 lets two passes raise the counter to 1 and 2, and the third
        // unloads the bundle. Passing false keeps the objects already loaded from it alive.
        if (info->createStep >= wait) {
            if (AssetBundle* ab = info->ab.Get()) ab->Unload(false);
            info->ab = nullptr;
            _bundleHandleWaits.erase(_bundleHandleWaits.begin() + static_cast<long>(i));
        } else {
            info->createStep += 1;
        }
    }
}

// Loads are completed first, so a collection asked for by one of their callbacks can still run at
// the end of the same step.
void AssetMgr::Step() {
    PollLoads();
    StepDeferred();
    if (gcFlg > 0) {
        gcFlg -= 1;
        if (gcFlg == 0) GC_ing(false);
    }
}

// Loads under way are dropped before the records are released, so none of them can complete into
// the emptied table. The forced collection comes last, when the references held here are gone and
// the assets behind them can be freed.
void AssetMgr::Clear() {
    Avtar::Clear();
    ObjectPool::Clear();
    Utilities::Resourcer::Clear();
    DestroyAllDontDestroyObject();
    _bundleHandleWaits.clear();
    ClearLoaders();
    UnloadAll();
    notExistFiles.clear();
    GC(true);
}

// --- scenes ----------------------------------------------------------------------------------

std::string AssetMgr::SceneGroupBundle(const std::string& level) const {
    const std::string com = AssetConst::GetSceneCom(AssetConst::GetSceneGroup(level));
    return _sceneDir + com + "/" + com;
}

// Loads the group's shared bundle first and asks for the level in its callback, so the group's
// request is finished before the level's starts. The level is requested even when the group gave
// null; onCompleted reports the level alone.
void AssetMgr::LoadUpdateScene(const std::string& level, std::function<void(float)> onProgress,
                               std::function<void(Asset*)> onCompleted) {
    _lastBundleLevel = _sceneDir + level;
    _lastBundleLevelGroup = SceneGroupBundle(level);
    std::function<void(float)> groupProgress;
    // Each of the two loads fills one half of the bar: 0.4 of the group shows as 0.2, and 0.4 of
    // the level as 0.7.
    if (onProgress) groupProgress = [onProgress](float p) { onProgress(p * 0.5f); };
    GetAssetAsync<Asset>(_lastBundleLevelGroup, AssetType::scene,
                         std::function<void(Asset*)>([this, onProgress, onCompleted](Asset*) {
                             std::function<void(float)> levelProgress;
                             if (onProgress)
                                 levelProgress = [onProgress](float p) {
                                     onProgress(0.5f + p * 0.5f);
                                 };
                             GetAssetAsync<Asset>(_lastBundleLevel, AssetType::scene, onCompleted,
                                                  levelProgress, false, -1);
                         }),
                         groupProgress, false, -1);
}

// The synchronous form keeps the order of group before level, but reports no progress and calls
// onCompleted before it returns. For a streamed scene the result is null even on success, because
// such a bundle yields no object.
void AssetMgr::LoadUpdateSceneEx(const std::string& level, std::function<void(float)>,
                                 std::function<void(Asset*)> onCompleted) {
    _lastBundleLevel = _sceneDir + level;
    _lastBundleLevelGroup = SceneGroupBundle(level);
    GetAsset<Asset>(_lastBundleLevelGroup, AssetType::scene);
    Asset* result = GetAsset<Asset>(_lastBundleLevel, AssetType::scene);
    if (onCompleted) onCompleted(result);
}

// Gives back the one reference taken for the level and the one for its group. The names are
// cleared afterwards, so a second call does nothing instead of releasing references twice.
void AssetMgr::DestroyLastScene() {
    if (_lastBundleLevel.empty()) return;
    UnLoadAsset(_lastBundleLevel, true, 1);
    UnLoadAsset(_lastBundleLevelGroup, true, 1);
    _lastBundleLevel.clear();
    _lastBundleLevelGroup.clear();
}

void AssetMgr::DestroyScene(const std::string& bundleLevel, const std::string& bundleLevelGroup) {
    UnLoadAsset(bundleLevel, true, 1);
    UnLoadAsset(bundleLevelGroup, true, 1);
}

// Frees only the bundles once the scene no longer needs them. The records, their counts and the
// remembered names stay, so DestroyLastScene can still release them later.
void AssetMgr::CleanSceneBundle() {
    if (_lastBundleLevel.empty()) return;
    UnLoadAsset(_lastBundleLevel, false, 1);
    UnLoadAsset(_lastBundleLevelGroup, false, 1);
}

bool AssetMgr::HasSceneUpdate(const std::string& level) const {
    return !UpdateQueries::UpdateAssetsPath(_sceneDir + level).empty();
}

// --- kept objects ----------------------------------------------------------------------------

bool AssetMgr::RegisterDontDestroyObject(const std::string& name, kiln::engine::Object* o) {
    if (name.empty() || !o || o->IsDestroyed()) return false;
    if (_resdientObjects.count(name)) return false;
    if (auto* so = dynamic_cast<kiln::engine::SceneObject*>(o)) so->KeepAcrossLoads();
    _resdientObjects[name] = o->GetHandle<kiln::engine::Object>();
    return true;
}

void AssetMgr::DestroyDontDestroyObject(const std::string& name) {
    auto it = _resdientObjects.find(name);
    if (it == _resdientObjects.end()) return;
    kiln::engine::Object* o = it->second.Get();
    // The entry is removed before the object is destroyed, so the name no longer leads to an
    // object that is going away.
    _resdientObjects.erase(it);
    if (o) kiln::engine::Object::Destroy(o);
}

void AssetMgr::DestroyAllDontDestroyObject() {
    // Every registered object goes, a single one included.
    auto all = std::move(_resdientObjects);
    _resdientObjects.clear();
    for (auto& [_, handle] : all)
        if (kiln::engine::Object* o = handle.Get()) kiln::engine::Object::Destroy(o);
}

}  // namespace Core
