#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ServiceLogSink.h"
#include "update/WebLoadStatus.h"

namespace Core {

// Downloads one large file over HTTP in resumable byte ranges ("parts") that run at the same
// time, each into its own part file "<target>.part<i>", then merges them into the target.
//
// The loader does nothing between calls: its owner calls Step() repeatedly, on the main thread
// once per update step, or on a dedicated thread through ThreadRun(). Each part downloads on a
// task thread of its own and reports only through fields of its record, which Step() polls.
//
// A failed download restarts itself (every part resuming from its part file) up to 3 times in
// the 60 s after its first failure; a further failure is reported through OnUpdateError after
// `_loadGap` + 1 more steps, then `_onComplete(false)`. A part that shows no progress for 15 s
// on the loader's clock ends the download attempt (idle watchdog).
//
// The target is only ever written by a rename of a complete file: parts are merged into
// "<target>.merge", a single-stream download goes to "<target>.part", and either is renamed
// over the target once its length is right. A resumed range is appended only when the server
// answers it with 206 and the Content-Range that was asked for.
//
// Step(), Pause() and Clear() share one re-entrant lock, so a completion callback that runs
// inside Step() may call Clear() on the same loader (but must not destroy it).
class WebLoaderEX {
public:
    class HtpLoadInfo;
    using CompleteCallback = std::function<void(bool)>;
    using ProcessCallback = std::function<void(std::int32_t current, std::int32_t total)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    // Seconds on the engine's clock; only whole seconds are used.
    using Clock = std::function<double()>;

    WebLoaderEX();
    ~WebLoaderEX();
    WebLoaderEX(const WebLoaderEX&) = delete;
    WebLoaderEX& operator=(const WebLoaderEX&) = delete;

    // Stores the address, target and callback and arms the loader; nothing is sent until the
    // next Step(). Chooses buffer size, write throttle and part limit from the device's memory
    // (or takes bufferSize, sleep and maxNumC as they are with force). Throws
    // std::invalid_argument, leaving the loader untouched, when the part limit is below 1.
    void LoadAssets(const std::string& url, const std::string& savePath,
                    CompleteCallback onComplete, std::int32_t bufferSize, std::int32_t loadGap,
                    std::int32_t sleep, bool force, std::int32_t maxNumC);
    // One step of the download. Not re-entrant with itself.
    void Step();
    // Body of a dedicated thread: while the address is set, Step() under the lock, then sleep
    // readSleep ms. Ends after Clear() (or when the thread is asked to stop by Threader).
    void ThreadRun();
    // true: stop and close every part; false: resume with a new plan (every part resumes from
    // its part file). Ignored while merging or when already in the asked state.
    void Pause(bool val);
    // Stops every part, drops the merge, the pending error, the address, target and callbacks.
    void Clear();

    WebLoadStatus curStatus() const { return _curStatus; }
    bool isDone() const { return _isDone; }
    void isDone(bool value) { _isDone = value; }
    bool isLoading() const { return _isLoading; }

    // Progress (current, total): bytes, or MiB for files of 2^31 bytes and more.
    ProcessCallback OnUpdateProcess;
    // The final failure text: the type word followed by the pending error text.
    ErrorCallback OnUpdateError;
    // MiB of file length per part.
    std::int32_t cMMulFlag = 50;

    // Test and tuning seams. The clock defaults to the steady clock; the device values default
    // to what the system reports (memory <= 0 when unknown). Set them before LoadAssets.
    void SetClock(Clock clock);
    void SetDeviceInfo(std::int32_t memoryMB, std::int32_t processorCount);

    // State for the owner's diagnostics and tests.
    std::int64_t GetTotalSize() const { return m_totalSize; }
    std::int32_t GetNumSegments() const { return m_numSegments; }
    std::int32_t GetMaxSegments() const { return m_maxSegments; }
    bool GetNeedSegment() const { return needSegment; }
    std::int32_t GetBuffSize() const { return _buffSize; }
    std::int32_t GetWriteSleep() const { return writeSleep; }
    std::int32_t GetReadSleep() const { return readSleep; }
    // The pending error text (" --- webLoader --- " + type + ":" + text), if any.
    const std::optional<std::string>& GetPendingError() const { return m_error; }
    std::size_t GetPartCount() const { return m_LoadInfoDic.size(); }
    // Status of part `key` of the current plan; None when there is no such part.
    WebLoadStatus GetPartStatus(std::int32_t key) const;
    const std::string& GetSavePath() const { return m_savePtah; }

    // The file's length, 0 when it does not exist.
    static std::int64_t GetExistingFileSize(const std::string& path);
    // Copies up to `max` bytes from the file position of `from` to that of `to`, in the kernel
    // (copy_file_range) where the file system allows it, else through `buffer` (read and write;
    // `buffer` is used only then and must not be empty). Returns the bytes copied, 0 at the end
    // of `from`; throws std::system_error when reading or writing fails.
    static std::int64_t CopyRange(int from, int to, std::int64_t max, std::vector<char>& buffer);
    // The reason phrase of an HTTP status as one capitalised word ("NotFound"); the number
    // when the code has no phrase.
    static std::string StatusName(long code);
    static std::int64_t GetNowTime(const Clock& clock);
    // Where the loader writes its log lines.
    static ServiceLogSink& Log();

    static constexpr std::int32_t reConnect = 3;
    static constexpr std::int64_t kMergeBufferSize = 10485760;  // 10 MiB
    static constexpr std::int64_t kIdleSeconds = 15;

private:
    void OnComplete(bool flag);
    bool CheckError();
    bool CheckTimeOut();
    bool CheckLoadDone();
    void FPointAndMulDown();
    void _MulAllPartFiles();
    void ReportProgress();
    void OnError(const std::string& type, const std::string& text, const std::string& message);
    void ClearError();
    void Close();
    void CloseMerge(bool removeMerge);
    std::int64_t Now() const;

    std::string m_url;
    std::string m_savePtah;
    CompleteCallback _onComplete;
    bool _isLoading = false;
    bool _isDone = false;
    WebLoadStatus _curStatus = WebLoadStatus::None;
    std::int64_t m_totalSize = 0;
    std::int32_t m_numSegments = 1;
    std::int32_t m_maxSegments = 5;
    bool needSegment = true;
    std::int32_t _buffSize = 4096;
    std::int32_t writeSleep = 10;
    std::int32_t readSleep = 100;
    std::int32_t _loadGap = 10;
    std::int32_t _errorDelay = 0;
    std::optional<std::string> m_error;
    std::string m_errorType;
    std::int64_t m_maxResertDuration = 60;
    std::int64_t m_resertDuration = 0;
    std::int32_t m_maxResrtFlag = 3;
    std::int32_t m_resertFlag = 0;
    std::map<std::int32_t, std::shared_ptr<HtpLoadInfo>> m_LoadInfoDic;
    std::FILE* _destinationStream = nullptr;
    std::FILE* m_mulPartFileStrem = nullptr;
    std::int32_t mulIndex = 0;
    std::vector<char> m_mulBuffer;
    mutable std::recursive_mutex lockObj;

    std::shared_ptr<const Clock> m_clock;
    std::int32_t m_memoryMB = 0;
    std::int32_t m_processorCount = 1;
};

}  // namespace Core
