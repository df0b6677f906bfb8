#include "update/DecodeAppObbAndroid.h"

#include <chrono>
#include <exception>
#include <thread>

#include "assets/AssetConst.h"
#include "core/Threader.h"
#include "engine/Log.h"
#include "platform/ExpansionFiles.h"
#include "update/RarCompress.h"

namespace Core {

DecodeAppObbAndroid::~DecodeAppObbAndroid() {
    WaitJob();
}

void DecodeAppObbAndroid::WaitJob() {
    // The job holds this object; wait until it has left it.
    while (true) {
        {
            std::lock_guard<std::mutex> lock(_shared->mutex);
            if (!_shared->running) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DecodeAppObbAndroid::OnStart() {
    WaitJob();
    _shared = std::make_shared<Shared>();
    _isDownLoadObb = false;
    _decodeObb = false;
    if (!ExpansionFiles::IsAvailable()) {
        // Without the downloader there is no expansion file to extract; waiting would hold the
        // update for ever.
        kiln::engine::Log::Error("The expansion-file downloader works only on an Android device");
        OnError("The expansion-file downloader works only on an Android device!");
        return;
    }
    if (ExpansionFiles::ExpansionFolder().empty()) {
        kiln::engine::Log::Error("External storage is not available");
        OnError("External storage is not available!");
        return;
    }
    _mainPath = ExpansionFiles::MainFilePath();
    if (_mainPath.empty()) {
        kiln::engine::Log::Error("mainPath is Null");
        _isDownLoadObb = true;
        // Only a download service that took the request brings the file later; without one the
        // first run cannot finish.
        if (!ExpansionFiles::RequestFetch()) OnError("mainPath is Null");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        _shared->running = true;
    }
    // The flag drops with the job object, also when the worker is stopped before it ran.
    struct Running {
        std::shared_ptr<Shared> shared;
        ~Running() {
            if (!shared) return;
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->running = false;
        }
    };
    auto running = std::make_shared<Running>();
    running->shared = _shared;
    Threader::RunFunc(Threader::MakeJob([this, running] { _DecodeObb(); }));
}

void DecodeAppObbAndroid::_DecodeObb() {
    auto shared = _shared;
    std::string error;
    try {
        RarCompress rar;
        rar.DeCompress(
            _mainPath, AssetConst::localCacheURI,
            [this](std::int32_t done, std::int32_t total) { SetProgressPercent(done, total); }, 1,
            true, nullptr);
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "expansion file extraction failed";
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (!error.empty()) shared->error = error;
    shared->finished = true;
}

void DecodeAppObbAndroid::SetProgressPercent(std::int32_t processSize, std::int32_t fileSize) {
    std::lock_guard<std::mutex> lock(_shared->mutex);
    _shared->processSize = processSize;
    _shared->fileSize = fileSize;
    if (++_shared->count >= 30) {
        _shared->count = 0;
        _shared->processChange = true;
    }
}

void DecodeAppObbAndroid::OnUpdate() {
    std::int64_t processSize = 0;
    std::int64_t fileSize = 0;
    bool change = false;
    std::string error;
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(_shared->mutex);
        finished = _shared->finished;
        processSize = _shared->processSize;
        fileSize = _shared->fileSize;
        error = _shared->error;
        if (_shared->processChange && !_decodeObb) {
            change = true;
            _shared->processChange = false;
        }
    }
    if (!error.empty()) {
        OnError(error);
        return;
    }
    if (_isDownLoadObb) return;
    if (_decodeObb) {
        OnComplete();
        return;
    }
    // The archive's files are in place only once the job has ended (the extraction moves them
    // into the cache after its last report); an empty archive reports nothing at all.
    if (finished) {
        kiln::engine::Log::Info("解压缩完成");
        _decodeObb = true;
    }
    if (change)
        OnProcess(static_cast<std::int32_t>(processSize), static_cast<std::int32_t>(fileSize));
}

}  // namespace Core
