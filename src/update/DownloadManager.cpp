#include "update/DownloadManager.h"

#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/web/WebRequest.h"
#include "update/StandardCertificateHandler.h"
#include "update/VersionManager.h"

namespace {

namespace eng = kiln::engine;

DownloadManager*& Instance() {
    static DownloadManager* instance = nullptr;
    return instance;
}

}  // namespace

DownloadManager& DownloadManager::instance() {
    if (!Instance()) static DownloadManager one;
    return *Instance();
}

DownloadManager::DownloadManager() {
    if (Instance()) {
        eng::Log::Error("Please use instance to get DownloadManager");
        return;
    }
    Instance() = this;
}

DownloadManager::~DownloadManager() {
    Dispose();
    if (Instance() == this) Instance() = nullptr;
}

void DownloadManager::Init() {
    if (_thread.joinable()) return;
    _isAlive = true;
    _thread = std::thread([this] { Run(); });
}

void DownloadManager::Download(const std::string& url, Callback callback) {
    std::lock_guard<std::mutex> lock(_locker);
    if (_callbacks.count(url)) {
        eng::Log::Error("Error: Please wait download complete !");
        return;
    }
    _callbacks[url] = std::move(callback);
    _downloadDatas[url] = DownloadData{};
    _queue.push(url);
}

std::optional<DownloadData> DownloadManager::GetDownloadData(const std::string& url) const {
    std::lock_guard<std::mutex> lock(_locker);
    const auto it = _downloadDatas.find(url);
    if (it == _downloadDatas.end()) return std::nullopt;
    return it->second;
}

std::string DownloadManager::CurrentDownloadFile() const {
    std::lock_guard<std::mutex> lock(_locker);
    return _currDownloadFile;
}

void DownloadManager::Dispose() {
    _isAlive = false;
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
}

void DownloadManager::Reset() {
    Dispose();
    std::lock_guard<std::mutex> lock(_locker);
    _queue = {};
    _callbacks.clear();
    _downloadDatas.clear();
    _currDownloadFile.clear();
}

void DownloadManager::Run() {
    while (_isAlive) {
        std::string next;
        {
            std::lock_guard<std::mutex> lock(_locker);
            if (!_queue.empty()) {
                next = _queue.front();
                _queue.pop();
            }
        }
        if (!next.empty()) {
            try {
                Handle(next);
            } catch (const std::exception& e) {
                eng::Log::Error(e.what());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DownloadManager::Handle(const std::string& url) {
    {
        std::lock_guard<std::mutex> lock(_locker);
        _currDownloadFile = url;
    }
    _sw = std::chrono::steady_clock::now();
    auto request = eng::WebRequest::Get(sourceUrl + url);
    request->SetCertificateHandler(Core::Net::StandardCertificateHandler::Shared());
    request->SetDownloadFile(VersionManager::CacheFolder() + url);
    request->Send();
    while (!request->IsDone()) {
        if (!_isAlive) request->Abort();
        {
            std::lock_guard<std::mutex> lock(_locker);
            DownloadData& data = _downloadDatas[url];
            data.bytesReceived = request->GetBytesReceived();
            data.totalBytesToReceive = request->GetContentLength();
            data.progressPercentage = static_cast<std::int32_t>(request->GetProgress() * 100.0f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool success = request->IsSuccess();
    if (!success) eng::Log::Error("DownloadManager: " + url + ": " + request->GetError());
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(_locker);
        DownloadData& data = _downloadDatas[url];
        data.bytesReceived = request->GetBytesReceived();
        data.totalBytesToReceive = request->GetContentLength();
        if (success) data.progressPercentage = 100;
        _sw = {};
        const auto it = _callbacks.find(url);
        if (it != _callbacks.end()) {
            callback = std::move(it->second);
            _callbacks.erase(it);
        }
        _currDownloadFile.clear();
    }
    request->Dispose();
    // The loader that waits on it lives on the main thread.
    if (callback) eng::MainThreadDispatcher::Post([callback, success] { callback(success); });
}
