#include "update/DecodeAppKiln.h"

#include <span>

#include "assets/AssetConst.h"
#include "core/Util.h"
#include "engine/web/WebRequest.h"
#include "platform/LogHelp.h"

namespace Core {

namespace {

// The installed streaming-files folder as an address the web request reads.
std::string StreamAddress(const std::string& entry) {
    std::string base = AssetConst::www_localStreamURI;
    if (base.find("://") == std::string::npos) base = "file://" + base;
    return base + entry;
}

}  // namespace

DecodeAppKiln::~DecodeAppKiln() {
    DisposeAll();
}

void DecodeAppKiln::DisposeAll() {
    for (auto& [path, request] : _wwwdic) request->Dispose();
    _wwwdic.clear();
}

void DecodeAppKiln::OnStart() {
    DisposeAll();
    _loadIndex = 0;
    _decodeNum = 0;
    _lastRate = 0;
    for (std::int32_t i = 0; i < wwwNum; ++i) DodeAppNext();
}

void DecodeAppKiln::DodeAppNext() {
    if (_loadIndex >= static_cast<std::int32_t>(_streamingFiles.size())) return;
    const std::string entry = _streamingFiles[static_cast<std::size_t>(_loadIndex)];
    auto request = kiln::engine::WebRequest::Get(StreamAddress(entry));
    Util::AddCertificatesSignedWithASpecificPublicKey(request.get());
    _wwwdic[entry] = request;
    request->Send();
    ++_loadIndex;
}

bool DecodeAppKiln::DeCodeFile(const std::vector<std::uint8_t>& bs,
                               const std::string& streamingCurrentFile, std::string* error) {
    const bool ok = WriteWhole(AssetConst::localCacheURI + streamingCurrentFile, bs, error);
    ++_decodeNum;
    return ok;
}

void DecodeAppKiln::OnUpdate() {
    const auto length = static_cast<std::int32_t>(_streamingFiles.size());
    if (_decodeNum >= length) {
        _lastRate = 0;
        OnComplete();
        return;
    }
    const std::int32_t quarter = length / 4;
    const std::int32_t rate = quarter == 0 ? 0 : _decodeNum / quarter;
    if (rate != _lastRate) {
        _lastRate = rate;
        if (LogHelp* help = LogHelp::instance()) help->DecodeGameFinishHttp(rate);
    }
    OnProcess(_decodeNum, length);

    std::vector<std::string> paths;
    paths.reserve(_wwwdic.size());
    for (const auto& [path, request] : _wwwdic) paths.push_back(path);
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        const std::string path = *it;
        auto request = _wwwdic[path];
        if (!request->IsDone()) continue;
        if (!request->IsSuccess()) {
            const std::string text =
                request->GetError().empty() ? std::string("read failed") : request->GetError();
            request->Dispose();
            _wwwdic.erase(path);
            ++_decodeNum;
            OnError(path + ";" + text);
            continue;
        }
        const auto span = request->GetBytes();
        std::vector<std::uint8_t> bytes(span.begin(), span.end());
        request->Dispose();
        _wwwdic.erase(path);
        std::string error;
        if (!DeCodeFile(bytes, path, &error)) {
            // A file that cannot be written must not count as unpacked: the first run would be
            // recorded as done with the file missing.
            OnError(path + ";" + error);
            continue;
        }
        if (!_isEnd) DodeAppNext();
    }
}

}  // namespace Core
