#include "update/VersionMgr.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/UpdateQueries.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Time.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "update/LZ4Helper.h"
#include "update/LZMAHelper.h"
#include "update/PackFolder.h"
#include "update/StandardCertificateHandler.h"
#include "update/VersionMgrQueries.h"
#include "update/WebLoaderEX.h"

#include "update/VersionMgrShared.h"

namespace Core {

using namespace VersionMgrDetail;

// ------------------------------------------------------------------------------------------
// Addresses
// ------------------------------------------------------------------------------------------

void VersionMgr::InitVerAndSources() {
    PlatformData& row = Row();

    SettleOverride(AssetConst::file_name_sourcesUpdateURL, row.webUrl,
                   "SDKHelper:platformData() IsExistFile _webUrl:");
    const std::string bridgeWeb = BridgeWebUrl();
    Logger::Log("SDKHelper:GetWebUrl() tmp_webUrl_url:" + bridgeWeb);
    if (!bridgeWeb.empty()) row.webUrl = Trim(bridgeWeb);

    SettleOverride(AssetConst::file_name_versionFileURL, row.versionUrl,
                   "SDKHelper:platformData() IsExistFile _versionUrl:");
    const std::string bridgeVersion = BridgeVersionUrl();
    Logger::Log("SDKHelper:GetVersionUrl() tmp_version_url:" + bridgeVersion);
    if (!bridgeVersion.empty()) row.versionUrl = Trim(bridgeVersion);

    const int useSdk = BridgeUseSdk();
    Logger::Log("GameConfig:platformData() tmp_int:" + std::to_string(useSdk) +
                ",_platformData.useSdk:" + Bool(row.useSdk));
    if (useSdk == 1) row.useSdk = true;
    if (useSdk == 0) row.useSdk = false;

    Logger::Log("GameConfig:platformData() webUrl:" + row.webUrl);
    Logger::Log("GameConfig:platformData() versionUrl:" + row.versionUrl);
    sourcesUpdateURL(row.webUrl);
    versionFileURL(row.versionUrl);
}

std::string VersionMgr::FormatUrl(const std::string& format, const std::vector<std::string>& args) {
    const std::string text = Logger::Format(format, args);
    const auto colon = text.find(':');
    const std::size_t keep = colon == std::string::npos ? 1 : colon + 2;
    if (keep >= text.size()) return text;
    std::string result = text.substr(0, keep);
    for (std::size_t i = keep; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            result += '/';
            i += 2;
        } else {
            result += text[i++];
        }
    }
    return result;
}

bool VersionMgr::IsAcceptableUpdateUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string VersionMgr::remoteVersionURL() const {
    return FormatUrl(stringFormat4, {versionFileURL(), AssetConst::PLATFROM_DIR,
                                     AssetConst::UPDATE_VERSION, AssetConst::TEXT_EXTENSION});
}

std::string VersionMgr::remoteUPKURL() const {
    return FormatUrl(stringFormat4, {sourcesUpdateURL(), AssetConst::PLATFROM_DIR,
                                     AssetConst::UPDATE_UPK, std::to_string(_localVer)});
}

std::string VersionMgr::localUPKURL() const {
    return AssetConst::localCacheURI + AssetConst::UPDATE_UPK + std::to_string(_localVer);
}

std::string VersionMgr::remoteBigUPKURL() const {
    const std::string big = serverVD ? serverVD->needBigPatchVersion : std::string();
    return FormatUrl(stringFormat4,
                     {sourcesUpdateURL(), AssetConst::PLATFROM_DIR, AssetConst::UPDATE_UPK, big});
}

std::string VersionMgr::localBigUPKURL() const {
    const std::string big = serverVD ? serverVD->needBigPatchVersion : std::string();
    return FormatUrl(stringFormat3, {AssetConst::localCacheURI, AssetConst::UPDATE_UPK, big});
}

std::string VersionMgr::remoteBreakAppUpkURL() const {
    return FormatUrl(stringFormat3,
                     {sourcesUpdateURL(), AssetConst::PLATFROM_DIR, AssetConst::breakAppUpkName});
}

std::string VersionMgr::localBreakAppUpkURL() const {
    return FormatUrl(stringFormat2, {AssetConst::localCacheURI, AssetConst::breakAppUpkName});
}

std::string VersionMgr::remoteAppSplitURL() const {
    const int appVersion = installVD ? installVD->appVersion : 1;
    return FormatUrl(stringFormat5,
                     {sourcesUpdateURL(), AssetConst::PLATFROM_DIR,
                      AssetConst::GetAppSpliteUpkPath(appVersion), "_", std::to_string(curSplit)});
}

std::string VersionMgr::localAppSplitURL() const {
    const int appVersion = installVD ? installVD->appVersion : 1;
    return AssetConst::localCacheURI + AssetConst::GetAppSpliteUpkPath(appVersion) + "_" +
           std::to_string(curSplit);
}

std::string VersionMgr::appUpdateURL() const {
    if (serverVD && !serverVD->apkUrl.empty()) return serverVD->apkUrl;
    return FormatUrl(stringFormat3,
                     {versionFileURL(), AssetConst::PLATFROM_DIR, AssetConst::APP_URL_CONFIG});
}

std::string VersionMgr::localVersionPath() const {
    return AssetConst::localCacheURI + AssetConst::UPDATE_VERSION;
}

// ------------------------------------------------------------------------------------------
// Status query
// ------------------------------------------------------------------------------------------

std::string VersionMgr::GetRandomString(int length) {
    if (length <= 0) return {};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 generator(seed());
    // Positions 0 to 24: 'z' is never drawn.
    std::uniform_int_distribution<int> pick(0, 24);
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) text += letters[pick(generator)];
    return text;
}

std::string VersionMgr::GetVersionTime() {
    if (!installVD) return {};
    return installVD->GetVersionTime();
}

std::string VersionMgr::BuildDeliverForm() {
    const int subChannel = SubChannelId();
    const std::string showVersion = installVD ? installVD->updateShowVersion : std::string();
    const std::string buildTime = GetVersionTime();
    const std::pair<std::string, std::string> cores[] = {
        {"ssub_channelId", "i" + std::to_string(subChannel)},
        {"st", "s" + showVersion},
        {"sbt", "s" + buildTime},
    };
    std::string json = "{";
    bool first = true;
    for (const auto& [key, value] : cores) {
        const std::string wrappedKey = GetRandomString(4) + key + GetRandomString(5);
        const std::string wrappedValue = GetRandomString(4) + value + GetRandomString(5);
        if (!first) json += ',';
        first = false;
        json += "\"" + wrappedKey + "\":\"" + wrappedValue + "\"";
    }
    json += "}";
    return Util::Encode(json);
}

void VersionMgr::_CheckServerDeliver() {
    Logger::LogWarning("VersionMgr:_CheckServerDeliver() _isDeliverServer:" +
                       StatusName(_isDeliverServer) + ",AssetMgr.useUpdate:" + Bool(_useUpdate));
    switch (_isDeliverServer) {
        case EDeliverServerStatus::EDeliverServerStatus_Check:
            if (_useUpdate && !IsReadStreaming && CheckAppDecode())
                StartDecodeApp();
            else
                AfterCheckDeliverState();
            return;
        case EDeliverServerStatus::EDeliverServerStatus_Normal:
            if (_useUpdate)
                CheckIsLoadAppBreakUpk();
            else
                LoadPreload();
            return;
        case EDeliverServerStatus::EDeliverServerStatus_UnInit: {
            state(UpdateState::checkServerDeliver);
            kiln::engine::WebForm form;
            form.AddField("isbos", BuildDeliverForm());
            ReleaseRequest();
            _www = kiln::engine::WebRequest::Post(Host() + "server/curTimeT", std::move(form));
            _www->SetCertificateHandler(
                Net::AcceptAllCertificatesSignedWithASpecificPublicKey::Shared());
            _www->Send();
            timeOutTime = kiln::engine::Time::RealtimeSinceStartup();
            return;
        }
    }
    // A status this shell does not know: stop with a report rather than wait for ever.
    OnError(ErrorType::other,
            Host() + ":unknown deliver status " + std::to_string(GetDeliverState()));
}

void VersionMgr::_CheckServerDeliverState() {
    if (kiln::engine::Time::RealtimeSinceStartup() - timeOutTime > 10.0) {
        ReleaseRequest();
        OnError(ErrorType::net, Host() + ":load timeout");
        return;
    }
    if (!_www || !_www->IsDone()) return;
    if (!_www->IsSuccess()) {
        const std::string error = _www->GetError();
        ReleaseRequest();
        OnError(ErrorType::net, Host() + ":" + error);
        return;
    }
    const std::string text = _www->GetText();
    Util::Log("VersionMgr:_CheckServerDeliverState() serverVers:" + text);
    ReleaseRequest();

    try {
        const auto outer = nlohmann::ordered_json::parse(text);
        const std::string inner = Util::Decode(outer.at("isbos").get<std::string>());
        const auto object = nlohmann::ordered_json::parse(inner);
        if (!object.is_object()) throw std::invalid_argument("status reply is not an object");
        for (const auto& [key, member] : object.items()) {
            if (key.size() < 6) throw std::invalid_argument("status reply key too short: " + key);
            const bool isStatus = key[5] == 's';
            if (!isStatus && key.find("url") != 5) continue;  // neither status nor address
            // A status or an address whose value is not a text ends the parse.
            const std::string value = member.get<std::string>();
            if (isStatus) {
                if (value.size() < 6 || !std::isdigit(static_cast<unsigned char>(value[5])))
                    throw std::invalid_argument("status reply status is not a digit: " + value);
                _isDeliverServer = static_cast<EDeliverServerStatus>(value[5] - '0');
                Logger::LogWarning("VersionMgr:_CheckServerDeliverState() _isDeliverServer:" +
                                   StatusName(_isDeliverServer));
            } else if (key.find("url") == 5) {
                if (value.size() < 10)
                    throw std::invalid_argument("status reply address too short: " + value);
                const std::string address = value.substr(5, value.size() - 10);
                if (!IsAcceptableUpdateUrl(address)) {
                    Logger::LogWarning(
                        "VersionMgr:_CheckServerDeliverState() refused serverHotUpdate:" + address);
                    continue;
                }
                serverHotUpdate = address;
                sourcesUpdateURL(address);
                versionFileURL(address);
                Logger::LogWarning("VersionMgr:_CheckServerDeliverState() serverHotUpdate:" +
                                   address);
            }
        }
    } catch (const std::exception& e) {
        // The request is gone; the time-out reports the failure.
        Logger::LogError(std::string("VersionMgr:_CheckServerDeliverState() ") + e.what());
        return;
    }
    state(UpdateState::wait);
    _CheckServerDeliver();
}

void VersionMgr::AfterCheckDeliverState() {
    const auto& s = GetServices();
    if (s.isReUpdate && s.isReUpdate()) {
        if (s.reUpdateCallBack) s.reUpdateCallBack();
        return;
    }
    LoadPreload();
}

// ------------------------------------------------------------------------------------------
// Version check
// ------------------------------------------------------------------------------------------

void VersionMgr::GetUpdateVersion() {
    state(UpdateState::check);
    const std::string url = remoteVersionURL();
    Logger::Log("VersionMgr:GetUpdateVersion() remoteVersionURL={0}", url);
    timeOutTime = kiln::engine::Time::RealtimeSinceStartup();
    ReleaseRequest();
    _www = kiln::engine::WebRequest::Get(url);
    _www->SetCertificateHandler(Net::AcceptAllCertificatesSignedWithASpecificPublicKey::Shared());
    _www->Send();
}

void VersionMgr::VersionHandler() {
    if (kiln::engine::Time::RealtimeSinceStartup() - timeOutTime > 5.0) {
        ++errorCount;
        ReleaseRequest();
        if (errorCount < 3) {
            Logger::LogWarning("VersionHandler timeout count:{0}. Try again.", errorCount);
            _CheckServerDeliver();
        } else {
            Logger::LogError("VersionHandler timeout count:{0}. Show error.", errorCount);
            errorCount = 0;
            OnError(ErrorType::net, remoteVersionURL() + " load timeout");
        }
        return;
    }
    if (!_www || !_www->IsDone()) return;
    if (!_www->IsSuccess()) {
        const std::string error = _www->GetError();
        ReleaseRequest();
        OnError(ErrorType::net, remoteVersionURL() + ":" + error);
        return;
    }
    const std::string text = _www->GetText();
    ReleaseRequest();
    Logger::Log("VersionHandler:serverVers={0}", text);

    VersionData record;
    if (!record.TrySetData(text)) {
        OnError(ErrorType::other, remoteVersionURL() + ",res=" + text);
        return;
    }
    serverVD = std::move(record);
    if (const auto& fn = GetServices().setRemoteVersionData) fn(text);
    _newShowVersion = serverVD->updateShowVersion;
    CalcUpdate();

    if (installVD && installVD->appVersion < serverVD->appVersion && onAppUpdate) {
        state(UpdateState::wait);
        if (auto cb = onAppUpdate) cb(true);
        return;
    }

    const auto at = text.find('@');
    if (at != std::string::npos) {
        const std::string rest = text.substr(at + 1);
        const auto second = rest.find('@');
        if (second == std::string::npos) {
            // The request is gone; the time-out counts this check as failed.
            Logger::LogError("VersionMgr.VersionHandler() address suffix without second '@': " +
                             text);
            return;
        }
        const std::string newUrl = rest.substr(0, second);
        std::string newRevUrl = rest.substr(second + 1);
        if (const auto third = newRevUrl.find('@'); third != std::string::npos)
            newRevUrl = newRevUrl.substr(0, third);
        Util::Log("VersionMgr.VersionHandler() newUrl:" + newUrl);
        Util::Log("VersionMgr.VersionHandler() newRevUrl:" + newRevUrl);
        if (IsAcceptableUpdateUrl(newUrl)) {
            versionFileURL(newUrl);
            sourcesUpdateURL(newUrl);
            Row().webUrl = newUrl;
            Row().versionUrl = newUrl;
        } else {
            Logger::LogWarning("VersionMgr.VersionHandler() refused newUrl:" + newUrl);
        }
    }
    CheckUpdate();
}

void VersionMgr::CalcUpdate() {
    if (!serverVD) return;
    const std::int64_t size = serverVD->GetUpdateVersionSize(_localVer);
    const std::string showVersion = installVD ? installVD->appShowVersion : std::string("1.0");
    const std::string key = showVersion + "." + std::to_string(_localVer - 1);
    Util::LogWarning(std::to_string(_localVer) + " =================== " + std::to_string(size) +
                     "  " + key + "  " + serverVD->needBigPatchVersion);
    if (size < 1) {
        _updateToLast = false;
        _updateSize = size;
    } else if (serverVD->needBigPatchVersion == key) {
        _updateToLast = true;
        _updateSize = serverVD->bigPatchSize;
    } else {
        _updateToLast = false;
        _updateSize = size;
    }
}

void VersionMgr::CheckUpdate() {
    if (_updateSize < 1) {
        if (onCheckedUpdate) {
            state(UpdateState::wait);
            if (auto cb = onCheckedUpdate) cb(false);
        } else {
            LoadPreload();
        }
        return;
    }
    Logger::LogWarning("VersionMgr:CheckUpdate() updateSize={0}", _updateSize);
    if (onCheckedUpdate) {
        state(UpdateState::wait);
        if (auto cb = onCheckedUpdate) cb(true);
    } else {
        UpdateNextVersion();
    }
}

}  // namespace Core
