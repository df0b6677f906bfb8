#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>

// Progress of one queued download.
struct DownloadData {
    std::int64_t bytesReceived = 0;
    std::int64_t totalBytesToReceive = 0;
    std::int32_t progressPercentage = 0;
};

// The older loader's download queue, served by one background thread: each queued address is
// fetched from `sourceUrl` + address into the cache folder + address (the file is replaced only
// by a complete download), and its callback then runs on the main thread with the outcome.
// Nothing in the shell starts the thread. The queue and both maps are guarded by one lock.
class DownloadManager {
public:
    using Callback = std::function<void(bool success)>;

    // The one instance; a second construction logs its error and stays unused.
    static DownloadManager& instance();
    DownloadManager();
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // Where the queued addresses are fetched from (empty in this build).
    static inline std::string sourceUrl;

    // Starts the download thread.
    void Init();
    // Queues a download; refused (with an error line) while one for the address is waiting.
    void Download(const std::string& url, Callback callback);
    std::optional<DownloadData> GetDownloadData(const std::string& url) const;
    // Ends the thread after its current pass (an unfinished transfer is cancelled) and waits
    // for it.
    void Dispose();
    // Dispose(), then forgets the queue, the callbacks and the progress records.
    void Reset();
    bool IsAlive() const { return _isAlive; }
    std::string CurrentDownloadFile() const;

private:
    void Run();
    void Handle(const std::string& url);

    std::thread _thread;
    std::chrono::steady_clock::time_point _sw{};
    mutable std::mutex _locker;
    std::queue<std::string> _queue;
    std::atomic<bool> _isAlive{false};
    std::string _currDownloadFile;
    std::map<std::string, Callback> _callbacks;
    std::map<std::string, DownloadData> _downloadDatas;
};
