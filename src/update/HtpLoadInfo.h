#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "update/WebLoaderEX.h"

namespace kiln::engine {
class WebRequest;
}

namespace Core {

// One part of a multi-segment download: a byte range of the file saved into its part file.
//
// Init() fills the record on the stepping thread; StartTask() runs RequestDownLoadFile() on a
// task thread of its own. The task reports through the status, size and activity time (atomic)
// and the error fields, which it writes before it publishes the status Error. Clear() stops the
// task (aborting its request and cutting its waits short) and waits for it to end, so after it
// the part file is no longer touched.
class WebLoaderEX::HtpLoadInfo {
public:
    explicit HtpLoadInfo(std::shared_ptr<const Clock> clock);
    ~HtpLoadInfo();
    HtpLoadInfo(const HtpLoadInfo&) = delete;
    HtpLoadInfo& operator=(const HtpLoadInfo&) = delete;

    // partEnd is the last position sent in the Range header; totalSize1 the bytes the part holds
    // when complete; fileSize the whole file's length, which a Content-Range must name.
    void Init(const std::string& url, const std::string& savePartPath, std::int64_t partStat,
              std::int64_t partEnd, std::int64_t totalSize1, std::int32_t buffSize,
              std::int32_t writeSleep, std::int64_t fileSize);
    // Starts the task once per plan; false when it had one already.
    bool StartTask();
    bool HasTask() const { return m_hasTask; }
    // The task body: open the part file, request the rest of the range, save the body.
    void RequestDownLoadFile();
    // The part is complete: drop the request and the buffer.
    void OnLoaded();
    // Stops the task and waits for it, then drops the request; the part needs Init() again.
    void Clear();
    // Marks the part done when its file holds the whole part.
    bool CheckLoaded();
    void Pause(bool val) { isPaused = val; }

    WebLoadStatus GetCurStatus() const { return curStatus.load(std::memory_order_acquire); }
    // The failure text; read only once the status is Error.
    const std::string& GetError() const { return error; }
    const std::string& GetErrorFlag() const { return errorFlag; }
    const std::string& GetErrorFlagType() const { return errorFlagType; }
    std::int64_t GetLoadTime() const { return loadTime.load(std::memory_order_relaxed); }
    std::int64_t GetCurSize() const { return curSize.load(std::memory_order_relaxed); }
    std::int64_t GetTotalSize() const { return totalSize; }
    const std::string& GetSavePath() const { return savePath; }

private:
    enum class Attempt { Finished, StatusFailure, Failure, Stopped };

    Attempt RunAttempt(std::int64_t offset, std::string& lastStatus, std::string& lastFailure);
    bool ReplyFits(long code, const kiln::engine::WebRequest& request, std::int64_t offset) const;
    bool WaitForRetry();
    void Fail(std::string type, std::string flag, std::string message);
    void Finish(WebLoadStatus status);
    bool Stopped() const { return m_stop.load(std::memory_order_acquire); }
    std::int64_t Now() const;

    std::string partUrl;
    std::string savePath;
    std::int64_t start = 0;  // first byte still to request (task thread once started)
    std::int64_t end = 0;
    std::int64_t totalSize = 0;
    std::int64_t m_firstByte = 0;  // the part's first byte in the file
    std::int64_t m_fileSize = 0;
    std::atomic<std::int64_t> curSize{0};
    std::atomic<WebLoadStatus> curStatus{WebLoadStatus::None};
    std::int32_t _bufferSize = 0;
    std::int32_t m_writeSleep = 10;
    bool m_needSegment = true;
    bool isInited = false;
    bool isPaused = false;
    std::string error;
    std::string errorFlag;
    std::string errorFlagType;
    std::atomic<std::int64_t> loadTime{0};

    std::shared_ptr<const Clock> m_clock;
    std::atomic<bool> m_stop{false};
    bool m_hasTask = false;
    std::thread m_task;
    std::mutex m_mutex;  // with m_wake: the task's waits, cut short by Clear()
    std::condition_variable m_wake;
};

}  // namespace Core
