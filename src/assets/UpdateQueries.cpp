#include "assets/UpdateQueries.h"

#include "core/GameConfig.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"

namespace Core {

kiln::engine::AssetBundle* UpdateQueries::UpdateAssets(const std::string& path) {
    return GetUpdateAssets ? GetUpdateAssets(path) : nullptr;
}

std::string UpdateQueries::UpdateAssetsPath(const std::string& path) {
    return GetUpdateAssetsPath ? GetUpdateAssetsPath(path) : std::string();
}

int UpdateQueries::SplitNumByName(const std::string& path) {
    return GetSplitNumByName ? GetSplitNumByName(path) : 0;
}

bool UpdateQueries::ReadStreaming() {
    return IsReadStreaming ? IsReadStreaming() : true;
}

bool UpdateQueries::SplitLoaded() {
    return appSplitLoaded ? appSplitLoaded() : true;
}

bool UpdateQueries::InApp(const std::string& name) {
    return InAppSource ? InAppSource(name) : false;
}

std::string UpdateQueries::RandomPathByPath(const std::string& path) {
    return GetRandomPathByPath ? GetRandomPathByPath(path) : std::string();
}

std::string UpdateQueries::SplitFolder(int splitNum) {
    if (GetSplitFolder) return GetSplitFolder(splitNum);
    SDKHelper* helper = SDKHelper::instance();
    if (!helper || !helper->sdkParent) return std::string();
    return helper->sdkParent->getAbsoluteAssetPathBySplitNum(splitNum);
}

bool UpdateQueries::ChangeBundleNames() {
    if (IsChangeBundlePathAndName) return IsChangeBundlePathAndName();
    GameConfig* config = GameConfig::instance();
    return config && config->isChangeBundlePathAndName;
}

bool UpdateQueries::RandomBundleNames() {
    if (IsRandomBundelFilePathAndName) return IsRandomBundelFilePathAndName();
    GameConfig* config = GameConfig::instance();
    return config && config->isRandomBundelFilePathAndName;
}

std::string UpdateQueries::HostWebUrl() {
    if (WebUrl) return WebUrl();
    GameConfig* config = GameConfig::instance();
    return config ? config->webUrl() : std::string();
}

kiln::engine::AssetBundle* UpdateQueries::DisguisedBundle(const std::string& path) {
    return GetBundleByPath ? GetBundleByPath(path) : nullptr;
}

std::string UpdateQueries::DisguisedBundleUrl(const std::string& path) {
    return GetBundleFilePath ? GetBundleFilePath(path) : std::string();
}

bool UpdateQueries::ReadsDisguisedRequest(const std::string& path) {
    return IsEncryptPath && GetBundleByWWW && IsEncryptPath(path);
}

kiln::engine::AssetBundle* UpdateQueries::DisguisedBundleByWWW(kiln::engine::WebRequest& request) {
    return GetBundleByWWW ? GetBundleByWWW(request) : nullptr;
}

void UpdateQueries::Reset() {
    GetBundleByPath = nullptr;
    GetBundleFilePath = nullptr;
    IsEncryptPath = nullptr;
    GetBundleByWWW = nullptr;
    GetSplitFolder = nullptr;
    IsChangeBundlePathAndName = nullptr;
    IsRandomBundelFilePathAndName = nullptr;
    WebUrl = nullptr;
    GetUpdateAssets = nullptr;
    GetUpdateAssetsPath = nullptr;
    GetSplitNumByName = nullptr;
    IsReadStreaming = nullptr;
    appSplitLoaded = nullptr;
    InAppSource = nullptr;
    GetRandomPathByPath = nullptr;
}

}  // namespace Core
