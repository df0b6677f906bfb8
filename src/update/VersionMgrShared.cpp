#include "update/VersionMgrShared.h"

#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/Util.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"

namespace Core::VersionMgrDetail {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string Bool(bool b) {
    return b ? "True" : "False";
}

std::shared_ptr<Core::IPreferenceStore> Prefs() {
    return Util::GetPreferenceStore();
}

// The neighbours, each through its service hook when one is set, else through the running
// configuration component and SDK front end.
bool UsePCAssets() {
    const auto& s = VersionMgr::GetServices();
    if (s.usePCAssets) return s.usePCAssets();
    GameConfig* config = GameConfig::instance();
    return config && config->usePCAssets;
}

bool IsLoadAppBreakUpk() {
    const auto& s = VersionMgr::GetServices();
    if (s.isLoadAppBreakUpk) return s.isLoadAppBreakUpk();
    GameConfig* config = GameConfig::instance();
    return config && config->isLoadAppBreakUpk;
}

void SubmitExtraData(const std::string& data, int type) {
    const auto& s = VersionMgr::GetServices();
    if (s.submitExtraData)
        s.submitExtraData(data, type);
    else if (SDKHelper* sdk = SDKHelper::instance())
        sdk->SubmitExtraData(data, type);
}

int SubChannelId() {
    const auto& s = VersionMgr::GetServices();
    if (s.subChannelId) return s.subChannelId();
    SDKHelper* sdk = SDKHelper::instance();
    return sdk ? sdk->GetSubChannelId() : 0;
}

SDKParent* Bridge() {
    SDKHelper* sdk = SDKHelper::instance();
    return sdk ? sdk->sdkParent : nullptr;
}

std::string BridgeWebUrl() {
    const auto& s = VersionMgr::GetServices();
    if (s.bridgeWebUrl) return s.bridgeWebUrl();
    SDKParent* bridge = Bridge();
    return bridge ? bridge->GetWebUrl() : std::string();
}

std::string BridgeVersionUrl() {
    const auto& s = VersionMgr::GetServices();
    if (s.bridgeVersionUrl) return s.bridgeVersionUrl();
    SDKParent* bridge = Bridge();
    return bridge ? bridge->GetVersionUrl() : std::string();
}

int BridgeUseSdk() {
    const auto& s = VersionMgr::GetServices();
    if (s.bridgeUseSdk) return s.bridgeUseSdk();
    SDKParent* bridge = Bridge();
    return bridge ? bridge->GetUseSdk() : -1;
}

// Settles one base address from its override file in the download cache: an existing file wins
// over the row; otherwise the row's address is written there for the next run.
void SettleOverride(const std::string& fileName, std::string& address, const char* existsLog) {
    const std::string path = AssetConst::localCacheURI + fileName;
    if (FileTool::IsExistFile(path)) {
        address = Trim(FileTool::ReadAllText(path).value_or(std::string()));
        Logger::Log(std::string(existsLog) + address);
    } else {
        FileTool::CreateDirectory(path);
        FileTool::WriteAllText(path, Trim(address));
    }
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace Core::VersionMgrDetail
