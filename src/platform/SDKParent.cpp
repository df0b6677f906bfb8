#include "platform/SDKParent.h"

#include "core/Logger.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "platform/SDKHelper.h"

SDKParent::SDKParent() = default;
SDKParent::~SDKParent() = default;

void SDKParent::Register() {
    kiln::engine::ComponentRegistry::Register<SDKParent>("SDKParent");
}

void SDKParent::Awake() {
    Logger::LogWarning("SDKParent.Awake()");
    if (auto* owner = GetSceneObject()) owner->KeepAcrossLoads();
    _InitPlatform();
}

void SDKParent::Start() {
    Logger::LogWarning("SDKParent.Start()");
}

void SDKParent::_InitPlatform() {
    Init(GetSceneObject() ? GetSceneObject()->GetName() : std::string());
}

void SDKParent::_OnMessage(const std::string& message) {
    if (SDKHelper* helper = SDKHelper::instance()) helper->OnMessage(message);
}

void SDKParent::Init(const std::string& /*callBackObjectName*/) {
    Logger::LogWarning("SDKParent.Init()");
}

void SDKParent::AutoLogin() {
    Logger::LogWarning("SDKParent.AutoLogin()");
    if (SDKHelper* helper = SDKHelper::instance()) helper->LoginFail();
}

void SDKParent::LoginOut() {
    Logger::LogWarning("SDKParent.LoginOut()");
}

void SDKParent::Mmai(const std::string& /*mmaiData*/) {
    _OnMessage("mmaiSuccess");
}

void SDKParent::SwitchAccount() {
    _OnMessage("onSwitchAccount");
}

void SDKParent::UpdateApp(const std::string& url) {
    Logger::LogWarning("SDKParent.UpdateApp() url:" + url);
}

void SDKParent::reqestDownLoadAssetPackBySplitNum(int32_t splitNum) {
    Logger::Log("SDKParent:reqestDownLoadAssetPackBySplitNum() split_num:" +
                std::to_string(splitNum));
    // This bridge has no asset-pack delivery: it answers at once with the delivery's error
    // message, so the split download reports an error instead of waiting for ever.
    if (SDKHelper* sdk = SDKHelper::instance())
        sdk->OnMessage(std::string(SDKHelper::MSG_COMMON) + SDKHelper::MSG_GAP + "assetpack_error" +
                       SDKHelper::MSG_GAP + "no asset-pack delivery on this platform, split " +
                       std::to_string(splitNum));
}

std::string SDKParent::getAbsoluteAssetPathBySplitNum(int32_t splitNum) {
    Logger::Log("SDKParent:getAbsoluteAssetPathBySplitNum() split_num:" + std::to_string(splitNum));
    return {};
}

void SDKParent::removePackBySplitNum(int32_t splitNum) {
    Logger::Log("SDKParent:removePackBySplitNum() split_num:" + std::to_string(splitNum));
}

bool SDKParent::isExistInAssetPackBySplitNumAndPath(int32_t splitNum,
                                                    const std::string& relativeAssetPath) {
    Logger::Log("SDKParent:isExistInAssetPackBySplitNumAndPath() split_num:" +
                std::to_string(splitNum) + ",relativeAssetPath:" + relativeAssetPath);
    return false;
}
