#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kiln::engine {
class WebRequest;
}

namespace Core {

// Downloads one file over HTTP, one buffer per step: each step asks for the next byte range
// (Range: bytes=current-current+buffer-1) and appends the answer to the target, so a partly
// written file resumes from its length. Only a 206 whose Content-Range starts at the current
// length is appended. A resumed request answered 416 counts as complete only when the
// unsatisfied range's total equals the file's length; otherwise the file is deleted and the
// download fails. A failure is kept as `error` and reported through OnUpdateError after
// `_loadGap` + 1 further steps, then `_onComplete(false)`.
//
// Step, Clear and Pause share one re-entrant lock: a completion callback runs inside Step and
// may call LoadAssets (the next file) or Clear on the same loader.
class WebLoader {
public:
    using CompleteCallback = std::function<void(bool)>;
    using ProcessCallback = std::function<void(std::int32_t current, std::int32_t total)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    WebLoader();
    ~WebLoader();
    WebLoader(const WebLoader&) = delete;
    WebLoader& operator=(const WebLoader&) = delete;

    // `bufferSize` in KiB, `sleep` in ms between two steps of ThreadRun.
    void LoadAssets(const std::string& url, const std::string& savePath,
                    CompleteCallback onComplete, std::int32_t bufferSize, std::int32_t loadGap,
                    std::int32_t sleep);
    void Step();
    // While the address is set: Step under the lock, then the pause (short waits while a range
    // request is in flight). Ends after Clear or a stop request of its thread.
    void ThreadRun();
    void Clear();
    void Pause(bool val);

    ProcessCallback OnUpdateProcess;
    ErrorCallback OnUpdateError;

    std::int32_t timeout = 10000;
    std::int32_t readSleep = 300;

    bool isDone() const { return _isDone; }
    void isDone(bool value) { _isDone = value; }
    const std::optional<std::string>& error() const { return _error; }
    std::int64_t countLength() const { return _countLength; }
    std::int64_t currentLength() const { return _currentLength; }
    bool loading() const { return _loading; }

private:
    void FPointDown();
    void Read();
    void Close();
    void Err(const std::string& text);
    bool UriSet() const;

    std::recursive_mutex lockObj;
    std::string _uri;
    std::string _saveFile;
    CompleteCallback _onComplete;
    std::atomic<bool> _hasUri{false};
    bool _loading = false;
    bool _isDone = false;
    std::optional<std::string> _error;
    std::int64_t _bufferSize = 0;
    std::int64_t _countLength = 0;
    std::int64_t _currentLength = 0;
    std::int32_t _loadGap = 10;
    std::int32_t _errorDelay = 0;
    bool _resumed = false;
    std::shared_ptr<kiln::engine::WebRequest> _request;
    std::int64_t _requestFirst = 0;
};

}  // namespace Core
