/*
 * Walks the name list with one download outstanding at a time. Start requests the first absent
 * bundle on the caller's thread, a worker then runs the loader, and the completion callback enters
 * _checkNext again for the next name. Call loadConfig before Start, since Start walks whatever
 * _comFiles holds. _mutex guards the loader pointer, which both Stop and the end of the list take
 * away; curIndex and _comFiles are used outside it.
 */
#include "update/preDownloadAssets.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "assets/AssetConst.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "update/VersionMgr.h"
#include "update/WebLoader.h"

namespace Assets::Scripts::Core::Utilities {

namespace {

bool UsePCAssets() {
    const auto& s = ::Core::VersionMgr::GetServices();
    if (s.usePCAssets) return s.usePCAssets();
    ::GameConfig* config = ::GameConfig::instance();
    return config && config->usePCAssets;
}

// Moves `from` to `to` unless `to` exists: a hard link fails on an existing name, so a bundle
// written meanwhile by another writer is never replaced.
void MoveIfAbsent(const std::string& from, const std::string& to) {
    // EEXIST counts as done: the bundle already in place wins and the temporary one is dropped.
    if (::link(from.c_str(), to.c_str()) != 0 && errno != EEXIST) {
        // A file system without hard links: the plain rename, after the existence check.
        if (!::Core::FileTool::IsExistFile(to)) std::rename(from.c_str(), to.c_str());
    }
    // After a successful link the data has two names and this removes the temporary one; after a
    // rename there is nothing left to remove.
    std::remove(from.c_str());
}

}  // namespace

preDownloadAssets::preDownloadAssets() : buffSize(UsePCAssets() ? 2048 : 512) {}

preDownloadAssets::~preDownloadAssets() {
    Stop();
}

void preDownloadAssets::loadConfig() {
    std::string text = ::Core::FileTool::ReadAllText(AssetConst::localCacheURI + "preloadAssets" +
                                                     AssetConst::TEXT_EXTENSION)
                           .value_or(std::string());
    // A cached list takes precedence; a missing and an empty file are treated alike and fall back
    // to the text asset hook.
    if (text.empty()) {
        if (const auto& fn = ::Core::VersionMgr::GetServices().loadTextAsset)
            text = fn("preloadAssets").value_or(std::string());
    }
    _comFiles.clear();
    for (auto& name : AssetConst::GetComFileList(text))
        if (!name.empty()) _comFiles.push_back(std::move(name));
}

void preDownloadAssets::Start() {
    Stop();
    auto loader = std::make_shared<::Core::WebLoader>();
    loader->OnUpdateError = [this](const std::string&) {
        if (auto cb = callback) cb();
    };
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _appspiltloader = loader;
    }
    // Must be set before _checkNext, which clears it when no bundle is needed; set afterwards, it
    // would report work that does not exist.
    _running.store(true);
    _checkNext();
    if (_running.load()) {
        // The job holds its own reference, so the loader outlives the member being reset by Stop
        // or by the end of the list.
        _thread = ::Core::Threader::RunFunc(
            ::Core::Threader::MakeJob([loader] { loader->ThreadRun(); }), true);
    }
}

bool preDownloadAssets::IsRunning() const {
    return _running.load();
}

void preDownloadAssets::Stop() {
    std::shared_ptr<::Core::WebLoader> loader;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        loader = std::move(_appspiltloader);
        _appspiltloader.reset();
    }
    // Called with the lock released, because _mutex is not recursive and _checkNext locks it too.
    if (loader) loader->Clear();
    if (_thread) ::Core::Threader::Remove(_thread);
    _thread.reset();
    _running.store(false);
}

// Skips names until one needs a download, requests it and returns. With three names of which the
// first and last are present, the first call passes index 0 and requests 1; the completion call
// passes 2, reaches 3 and finishes.
void preDownloadAssets::_checkNext() {
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    while (true) {
        ++curIndex;
        if (curIndex >= static_cast<std::int32_t>(_comFiles.size())) {
            std::shared_ptr<::Core::WebLoader> loader;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                loader = std::move(_appspiltloader);
                _appspiltloader.reset();
            }
            // Cleared before the callback, so a callback that asks IsRunning already gets false.
            _running.store(false);
            if (auto cb = callback) cb();
            // Inside the loader's own step the thread's job keeps it alive until it returns.
            if (loader) loader->Clear();
            return;
        }
        const std::string name = _comFiles[static_cast<std::size_t>(curIndex)];
        // The package's own files: through the package (its hook) and, where the installed
        // streaming folder is a plain folder, on the disk.
        if (::Core::FileTool::IsExistFile(AssetConst::localStreamURI + name + ext,
                                          "and/" + name + ext) ||
            ::Core::FileTool::IsExistFile(AssetConst::localStreamURI + name + ext) ||
            ::Core::FileTool::IsExistFile(AssetConst::localCacheURI + name + ext))
            continue;
        ::PlatformData* row = nullptr;
        if (const auto& fn = ::Core::VersionMgr::GetServices().platformData) row = fn();
        if (!row) {
            if (::GameConfig* config = ::GameConfig::instance())
                row = &config->platformData();
        }
        const std::string base = row ? row->webUrl : std::string();
        // The temporary name shares the target's folder, which keeps the hard link or rename
        // within one file system.
        const std::string tmp = AssetConst::localCacheURI + name + TMP_EXTENSION;
        const std::string target = AssetConst::localCacheURI + name + ext;
        std::shared_ptr<::Core::WebLoader> loader;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            loader = _appspiltloader;
        }
        // Stop may have taken the loader from another thread; the chain then ends here without a
        // callback.
        if (!loader) return;
        loader->LoadAssets(
            base + "/and//aysncres/" + name + ext, tmp,
            [this, tmp, target](bool ok) {
                _checkNext();
                if (ok) MoveIfAbsent(tmp, target);
            },
            buffSize, 10, 600);
        return;
    }
}

}  // namespace Assets::Scripts::Core::Utilities
