#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "update/VersionMgr.h"

namespace Core {

// The first-run unpacker: copies the content files the package carries in its installed
// streaming-files folder into the download cache. One of three ways of copying is chosen once
// by the platform the shell runs as (CreateDecodeApp); the update starts it and calls Update
// once per frame while it unpacks. Each way ends once: with the completion, or with the error
// callback (always the kind `io`). Until a new Start an ended unpacker does nothing.
class DecodeApp {
public:
    using ProcessCallback = std::function<void(std::int32_t done, std::int32_t total)>;
    using CompleteCallback = std::function<void()>;
    using ErrorCallback = std::function<void(VersionMgr::ErrorType, const std::string&)>;

    virtual ~DecodeApp();

    // On a mobile Android device: the expansion-file extraction when `isObb`, else the
    // activity's copy; on every other platform the copy by web requests.
    static std::unique_ptr<DecodeApp> CreateDecodeApp(bool isObb);

    void Start(std::vector<std::string> streamingFiles, ProcessCallback onProcess,
               CompleteCallback onComplete, ErrorCallback onError);
    void Update();
    bool IsEnd() const { return _isEnd; }

protected:
    virtual void OnStart() = 0;
    virtual void OnUpdate() = 0;

    void OnProcess(std::int32_t i, std::int32_t n);
    void OnComplete();
    void OnError(const std::string& msg);

    // Writes `bytes` to `path` whole: a temporary file beside it, then a rename over the
    // target. False (with the reason) when any of it fails; nothing is left half-written.
    static bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           std::string* error);

    ProcessCallback _onProcess;
    CompleteCallback _onComplete;
    ErrorCallback _onError;
    bool _isEnd = false;
    std::vector<std::string> _streamingFiles;
};

}  // namespace Core
