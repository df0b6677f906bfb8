#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Threader.h"

namespace Core {
class WebLoader;
}

namespace Assets::Scripts::Core::Utilities {

// Downloads the content bundles of the predownload list ("preloadAssets") into the download
// cache, one after the other on a dedicated thread, in editions that run from PC assets. Bundle
// N goes to "<cache>N.tmp" and is moved to "<cache>N.kiln3d" when complete; a bundle that the
// package holds or the cache already has is skipped, and a file that appeared in the cache
// meanwhile is never replaced. `callback` is called at the end and once per failed name (so
// that the update does not wait for a failing file); the next name follows either way.
class preDownloadAssets {
public:
    static constexpr const char* TMP_EXTENSION = ".tmp";

    preDownloadAssets();
    ~preDownloadAssets();
    preDownloadAssets(const preDownloadAssets&) = delete;
    preDownloadAssets& operator=(const preDownloadAssets&) = delete;

    void loadConfig();
    void Start();
    void setLoadedCallback(std::function<void()> preLoaded) { callback = std::move(preLoaded); }

    // Whether the download thread still works on the list.
    bool IsRunning() const;
    // Stops the download thread and forgets the loader.
    void Stop();

    std::vector<std::string> _comFiles;
    std::int32_t curIndex = -1;
    std::int32_t buffSize = 512;
    std::function<void()> callback;

private:
    void _checkNext();

    std::mutex _mutex;
    std::atomic<bool> _running{false};
    std::shared_ptr<::Core::WebLoader> _appspiltloader;
    std::shared_ptr<::Core::Threader::Thread> _thread;
};

}  // namespace Assets::Scripts::Core::Utilities
