#include "update/DecodeApp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/FileTool.h"
#include "engine/Application.h"
#include "update/DecodeAppAndroid.h"
#include "update/DecodeAppKiln.h"
#include "update/DecodeAppObbAndroid.h"

namespace Core {

DecodeApp::~DecodeApp() = default;

std::unique_ptr<DecodeApp> DecodeApp::CreateDecodeApp(bool isObb) {
    using kiln::engine::Application;
    using kiln::engine::RuntimePlatform;
    if (Application::IsMobilePlatform() && Application::Platform() == RuntimePlatform::Android) {
        if (isObb) return std::make_unique<DecodeAppObbAndroid>();
        return std::make_unique<DecodeAppAndroid>();
    }
    return std::make_unique<DecodeAppKiln>();
}

void DecodeApp::Start(std::vector<std::string> streamingFiles, ProcessCallback onProcess,
                      CompleteCallback onComplete, ErrorCallback onError) {
    _streamingFiles = std::move(streamingFiles);
    _onProcess = std::move(onProcess);
    _onComplete = std::move(onComplete);
    _onError = std::move(onError);
    _isEnd = false;
    OnStart();
}

void DecodeApp::Update() {
    if (!_isEnd) OnUpdate();
}

void DecodeApp::OnProcess(std::int32_t i, std::int32_t n) {
    if (auto cb = _onProcess) cb(i, n);
}

void DecodeApp::OnComplete() {
    _isEnd = true;
    if (auto cb = _onComplete) cb();
}

void DecodeApp::OnError(const std::string& msg) {
    _isEnd = true;
    if (auto cb = _onError) cb(VersionMgr::ErrorType::io, msg);
}

bool DecodeApp::WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           std::string* error) {
    FileTool::CreateDirectory(path);
    const std::string tmp = path + ".tmp";
    std::FILE* file = std::fopen(tmp.c_str(), "wb");
    if (!file) {
        *error = "cannot open " + tmp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int savedErrno = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        *error = "cannot write " + tmp + ": " + std::strerror(savedErrno);
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot replace " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace Core
