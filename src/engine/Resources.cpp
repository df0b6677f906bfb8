/*
 * Turns a resource path into a live asset: it checks the path, asks the resources bundle, then
 * tries plain files, and remembers the result by kind and folded path. Both `Load` forms end in
 * `LoadResource`, and the asynchronous form queues that same call. One function-local `State`
 * holds the opened bundle and the cache. `ResourcesBundle` has to run before the cache is read,
 * because it empties both when the data folder changes. The cache holds handles, so an asset
 * destroyed elsewhere reads as null and is loaded again.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/LoadQueue.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/bundle/BundleNames.h"
#include "engine/bundle/BundleReader.h"
#include "engine/bundle/TextureCodec.h"

namespace kiln::engine {

namespace {
struct State {
    std::string folder;  // the resources folder the bundle below was opened for
    // Set before the first attempt, so a missing or unreadable bundle is tried once per folder
    // instead of on every load.
    bool bundleTried = false;
    std::shared_ptr<const BundleReader> bundle;
    // (kind, folded path) -> the loaded asset
    std::map<std::pair<int, std::string>, Handle<Asset>> cache;
    int unloadUnusedCount = 0;
};
State& Get() {
    static State state;
    return state;
}

const char* const kTextExtensions[] = {".txt", ".bytes", ".json", ".lua", ".xml", ".csv"};
const char* const kImageExtensions[] = {".png", ".jpg", ".jpeg"};

bool IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // `<=` gives a trailing slash its own empty part: for "a/" the second pass starts at 2, equal
    // to the size, and is refused. "a//b" fails the same way in the middle.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// An empty data path gives an empty folder, which callers take as "no resources"; joining it
// anyway would point at "/resources" in the file system root.
std::string Folder() {
    return Application::DataPath().empty() ? std::string()
                                           : Application::DataPath() + "/" + Resources::kFolder;
}

const BundleReader* ResourcesBundle() {
    State& s = Get();
    std::string folder = Folder();
    // A changed data folder makes the bundle and all cached assets stale, so they are dropped
    // together and the new folder gets its own attempt at opening.
    if (folder != s.folder) {
        s.folder = folder;
        s.bundleTried = false;
        s.bundle.reset();
        s.cache.clear();
    }
    if (!s.bundleTried && !folder.empty()) {
        s.bundleTried = true;
        std::string file = folder + "/" + Resources::kBundleFile;
        // With an `error_code`, a file system failure reads as "not a regular file" instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            auto opened = BundleReader::OpenFile(file);
            if (opened)
                s.bundle = std::make_shared<const BundleReader>(std::move(opened.Value()));
            else
                Log::Error("Resources: cannot open " + file + ": " + opened.Error());
        }
    }
    return s.bundle.get();
}

// An empty optional means the file is absent or cannot be opened, and the caller moves on to the
// next extension. An empty file still counts as found, with zero bytes.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string LastPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The order of the extension lists decides between files sharing a path: without a kind,
// "icon.png" wins over "icon.txt". The first file that can be read settles the search.
std::unique_ptr<Asset> LoadPlainFile(const std::string& path, std::optional<AssetKind> kind) {
    std::string base = Folder();
    if (base.empty()) return nullptr;
    base += "/" + path;
    if (!kind || *kind == AssetKind::Texture2D) {
        for (const char* ext : kImageExtensions) {
            auto bytes = ReadFile(base + ext);
            if (!bytes) continue;
            auto header = TextureCodec::ReadHeader(*bytes);
            if (!header) {
                Log::Error("Resources:Load() " + base + ext + ": " + header.Error());
                // A bad header ends the load here; later extensions and text files are not tried.
                return nullptr;
            }
            TextureRecord record;
            record.name = LastPart(path);
            record.width = header->width;
            record.height = header->height;
            record.encoding = header->encoding;
            // Moved only after the header has been read from these bytes. The record keeps the
            // file's encoded content, not decoded pixels.
            record.bytes = std::move(*bytes);
            return std::make_unique<Texture2D>(std::move(record));
        }
    }
    if (!kind || *kind == AssetKind::Text) {
        for (const char* ext : kTextExtensions) {
            auto bytes = ReadFile(base + ext);
            if (!bytes) continue;
            TextAssetRecord record;
            record.name = LastPart(path);
            record.bytes = std::move(*bytes);
            return std::make_unique<TextAsset>(std::move(record));
        }
    }
    return nullptr;
}

Asset* LoadResource(const std::string& path, std::optional<AssetKind> kind) {
    KILN_ASSERT_MAIN_THREAD();
    if (!IsSafePath(path)) {
        Log::Error("Resources:Load() refused path \"" + path + "\"");
        return nullptr;
    }
    // False when no kind was given; the check on the found entry covers scenes in that case.
    if (kind == AssetKind::Scene) return nullptr;
    const BundleReader* bundle = ResourcesBundle();
    State& s = Get();
    const std::string folded = BundleNames::Fold(path);
    auto cachedOf = [&s, &folded](AssetKind k) -> Asset* {
        auto it = s.cache.find(std::make_pair(static_cast<int>(k), folded));
        return it == s.cache.end() ? nullptr : it->second.Get();
    };

    std::unique_ptr<Asset> made;
    const BundleEntry* entry = nullptr;
    if (bundle) entry = kind ? bundle->FindAsset(path, *kind) : bundle->FindAsset(path);
    // A scene found by a load without a kind is passed over, and the plain files get their turn.
    if (entry && entry->kind != AssetKind::Scene) {
        // Looked up by the entry's own kind, so loads with and without a kind share one object.
        if (Asset* cached = cachedOf(entry->kind)) return cached;
        std::string error;
        made = Asset::Read(*bundle, *entry, error);
        if (!made) {
            Log::Error("Resources:Load() \"" + path + "\": " + error);
            return nullptr;
        }
    } else {
        // Plain files: images before texts, as the lookup below goes.
        for (AssetKind k : {AssetKind::Texture2D, AssetKind::Text})
            if (!kind || *kind == k)
                if (Asset* cached = cachedOf(k)) return cached;
        made = LoadPlainFile(path, kind);
    }
    if (!made) return nullptr;
    Asset* asset = Asset::Adopt(std::move(made));
    // Stored under the asset's actual kind, not the requested one, which may be absent. Plain
    // assignment also replaces a handle whose asset has since been destroyed.
    s.cache[std::make_pair(static_cast<int>(asset->Kind()), folded)] = Handle<Asset>(asset);
    return asset;
}
}  // namespace

Asset* Resources::Load(const std::string& path) {
    return LoadResource(path, std::nullopt);
}

Asset* Resources::Load(const std::string& path, AssetKind kind) {
    return LoadResource(path, kind);
}

std::shared_ptr<AssetBundleRequest> Resources::LoadAsync(const std::string& path, AssetKind kind,
                                                         int priority) {
    auto request = std::make_shared<AssetBundleRequest>(priority);
    // The job holds copies of the request and the path, so both outlive this call even if the
    // caller drops the request. The path is checked only when the job runs, and a failed load
    // finishes the request with a null asset.
    LoadQueue::Add(
        [request, path, kind] {
            request->Finish({Load(path, kind)});
            return true;
        },
        priority);
    return request;
}

void Resources::UnloadAsset(Asset* asset) {
    if (!asset || asset->IsDestroyed()) return;
    if (asset->IsTemplate()) {
        Log::Error("Resources:UnloadAsset() " + asset->ToString() +
                   " is a template; templates are unloaded with their bundle");
        return;
    }
    Asset::Release(asset);
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    State& s = Get();
    ++s.unloadUnusedCount;
    // The textures themselves stay alive; only their pixels are released.
    for (Asset* a : Asset::LiveAssets())
        if (auto* t = dynamic_cast<Texture2D*>(a)) t->ReleasePixels();
    for (auto it = s.cache.begin(); it != s.cache.end();)
        it = it->second ? std::next(it) : s.cache.erase(it);
    auto done = std::make_shared<AsyncOperation>();
    done->SetDone();
    return done;
}

int Resources::UnloadUnusedAssetsCount() {
    return Get().unloadUnusedCount;
}

void Resources::Reset() {
    AssetBundle::UnloadAllAssetBundles(true);
    Asset::ReleaseAll();
    // Comes after bundles and assets are released. The blank folder no longer matches a real one,
    // so the next load opens the bundle afresh.
    Get() = State{};
}

}  // namespace kiln::engine
