#include "update/WebLoader.h"

#include <chrono>

#include "core/FileTool.h"
#include "core/Logger.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "engine/web/ContentRange.h"
#include "engine/web/WebRequest.h"

namespace Core {

WebLoader::WebLoader() = default;

WebLoader::~WebLoader() {
    Clear();
}

bool WebLoader::UriSet() const {
    return _hasUri.load();
}

void WebLoader::LoadAssets(const std::string& url, const std::string& savePath,
                           CompleteCallback onComplete, std::int32_t bufferSize,
                           std::int32_t loadGap, std::int32_t sleep) {
    std::lock_guard<std::recursive_mutex> lock(lockObj);
    Close();
    _uri = url;
    _saveFile = savePath;
    _hasUri.store(true);
    _onComplete = std::move(onComplete);
    _loadGap = loadGap;
    _errorDelay = 0;
    _bufferSize = static_cast<std::int64_t>(bufferSize > 0 ? bufferSize : 1) * 1024;
    readSleep = sleep;
    FPointDown();
}

void WebLoader::FPointDown() {
    _isDone = false;
    _error.reset();
    _currentLength = 0;
    _countLength = 0;
    _loading = true;
    if (!FileTool::IsExistFile(_saveFile)) {
        FileTool::CreateDirectory(_saveFile);
        if (!FileTool::WriteBytesToFile(_saveFile, {}, false)) {
            Err("cannot create " + _saveFile);
            return;
        }
    }
    _currentLength = FileTool::GetFileSize(_saveFile);
    _resumed = _currentLength > 0;
}

void WebLoader::Err(const std::string& text) {
    Close();
    _error = text;
    _isDone = true;
}

void WebLoader::Close() {
    if (_request) {
        _request->Dispose();
        _request.reset();
    }
}

void WebLoader::Step() {
    std::lock_guard<std::recursive_mutex> lock(lockObj);
    if (!_loading) return;
    if (_error) {
        if (_errorDelay++ == _loadGap) {
            _errorDelay = 0;
            const std::string text = *_error;
            if (auto cb = OnUpdateError) cb(text);
            Close();
            if (auto cb = _onComplete) {
                _error.reset();
                _loading = false;
                cb(false);
            }
        }
        return;
    }
    if (_isDone) {
        Close();
        _loading = false;
        if (auto cb = _onComplete) cb(true);
        return;
    }
    Read();
}

void WebLoader::Read() {
    if (!_request) {
        if (_countLength > 0 && _currentLength >= _countLength) {
            _isDone = true;
            return;
        }
        _requestFirst = _currentLength;
        _request = kiln::engine::WebRequest::Get(_uri);
        _request->SetTimeout(std::chrono::milliseconds(timeout));
        _request->SetConnectTimeout(std::chrono::milliseconds(timeout));
        _request->SetRange(_requestFirst, _requestFirst + _bufferSize - 1);
        _request->SetDownloadFile(_saveFile, true);
        Util::AddCertificatesSignedWithASpecificPublicKey(_request.get());
        _request->Send();
        return;
    }
    if (!_request->IsDone()) return;
    auto request = std::move(_request);
    _request.reset();
    const long code = request->GetResponseCode();
    const auto range = kiln::engine::ParseContentRange(request->GetResponseHeader("Content-Range"));
    if (code == 416 && _requestFirst > 0) {
        // Nothing left to send: complete only when the server's file is exactly this long.
        if (range && range->IsUnsatisfied() && range->total == _requestFirst) {
            Logger::LogWarning("load completed:uri={0},fileLen={1}", _uri,
                               std::to_string(_requestFirst));
            _countLength = _requestFirst;
            _isDone = true;
            return;
        }
        FileTool::DeleteFile(_saveFile);
        Err("--ContentLength=" + std::to_string(range ? range->total : -1) +
            ",fileLen=" + std::to_string(_requestFirst));
        return;
    }
    if (!request->IsSuccess() && code != 206) {
        std::string text = request->GetError();
        if (text.empty()) text = "HTTP " + std::to_string(code);
        Err(text);
        return;
    }
    if (code != 206 || !range || range->IsUnsatisfied() || range->first != _requestFirst ||
        range->total <= 0) {
        // Not the asked range (a server without ranges, or another file): nothing was
        // appended; a resumed file cannot be trusted, so it starts again next time.
        if (_resumed) FileTool::DeleteFile(_saveFile);
        Err("--ContentLength=" +
            std::to_string(range ? range->total : request->GetContentLength()) +
            ",fileLen=" + std::to_string(_requestFirst));
        return;
    }
    _countLength = range->total;
    _currentLength = FileTool::GetFileSize(_saveFile);
    if (_currentLength != range->last + 1) {
        // The body ended before the range did: the read-failure path, not an endless wait.
        Err("read ended early at " + std::to_string(_currentLength) + " of " +
            std::to_string(range->last + 1));
        return;
    }
    if (auto cb = OnUpdateProcess)
        cb(static_cast<std::int32_t>(_currentLength), static_cast<std::int32_t>(_countLength));
    if (_currentLength >= _countLength) _isDone = true;
}

void WebLoader::ThreadRun() {
    while (UriSet()) {
        bool waiting = false;
        {
            std::lock_guard<std::recursive_mutex> lock(lockObj);
            Step();
            waiting = _request != nullptr && !_request->IsDone();
        }
        const int pause = waiting ? 5 : readSleep;
        if (!Threader::SleepFor(std::chrono::milliseconds(pause))) return;
    }
}

void WebLoader::Clear() {
    std::lock_guard<std::recursive_mutex> lock(lockObj);
    Close();
    _error.reset();
    _onComplete = nullptr;
    OnUpdateProcess = nullptr;
    OnUpdateError = nullptr;
    _uri.clear();
    _saveFile.clear();
    _hasUri.store(false);
    _loading = false;
}

void WebLoader::Pause(bool val) {
    std::lock_guard<std::recursive_mutex> lock(lockObj);
    const bool resume = !val;
    if (_loading == resume) return;
    Close();
    _loading = resume;
    if (resume && !_saveFile.empty()) {
        _currentLength = FileTool::GetFileSize(_saveFile);
        _resumed = _currentLength > 0;
    }
}

}  // namespace Core
