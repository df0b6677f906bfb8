/*
 * Answers the bridge's operations with no channel SDK behind them: a method logs, returns a fixed
 * value, or reports back through SDKHelper. Reports are sent from inside the call itself and are
 * dropped when SDKHelper has no instance. A purchase touches two separate paths: Mmai posts a
 * message, while MmaiSuccess and MmaiFaild run the callbacks that SetSdkMmaiCallBack stored. The
 * state of the quit panel is kept in static members of SDKHelper, so it is shared by all bridges
 * and outlives any one of them.
 */
#include "platform/SDKParent.h"

#include <exception>

#include "assets/Resourcer.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "platform/ExitPanel.h"
#include "platform/SDKHelper.h"
#include "presentation/Scene.h"

namespace {

void Warn(const std::string& line) {
    Logger::WriteEngineLog(Logger::LogType::Warning, line);
}

// "SDKParent:<op>()" followed by the pack name or the split number.
void LogPack(const char* op, const std::string& name) {
    Logger::Log(std::string("SDKParent:") + op + "() asset_pack_name:" + name);
}
// LogSplit("cancelAABBySplitNum", 4) writes "SDKParent:cancelAABBySplitNum() split_num:4".
void LogSplit(const char* op, int32_t splitNum) {
    Logger::Log(std::string("SDKParent:") + op + "() split_num:" + std::to_string(splitNum));
}

}  // namespace

SDKParent::SDKParent() = default;
SDKParent::~SDKParent() = default;

void SDKParent::Register() {
    kiln::engine::ComponentRegistry::Register<SDKParent>("SDKParent");
}

void SDKParent::Awake() {
    Warn("SDKParent.Awake()");
    // This comes before _InitPlatform, so the object is already marked as kept when a derived Init
    // runs. Without an owner the step is skipped and initialisation still goes ahead.
    if (auto* owner = GetSceneObject()) owner->KeepAcrossLoads();
    _InitPlatform();
}

void SDKParent::Start() {
    Warn("SDKParent.Start()");
}

void SDKParent::_InitPlatform() {
    // Init is virtual, so this reaches the derived bridge's override. The call could not move into
    // the constructor, where SDKParent's own Init would run instead. Without a scene object, Init
    // gets an empty name.
    Init(GetSceneObject() ? GetSceneObject()->GetName() : std::string());
}

void SDKParent::_OnMessage(const std::string& message) {
    if (SDKHelper* helper = SDKHelper::instance()) helper->OnMessage(message);
}

// Both callbacks are replaced together on each call. An empty function clears its slot, and the
// matching report then does nothing.
void SDKParent::SetSdkMmaiCallBack(TextCallback callBack, TextCallback callBack1) {
    _successCallBack = std::move(callBack);
    _faildCallBack = std::move(callBack1);
}

void SDKParent::Init(const std::string& /*callBackObjectName*/) {
    Warn("SDKParent.Init()");
}

void SDKParent::AutoLogin() {
    Warn("SDKParent.AutoLogin()");
    // The failure is reported before AutoLogin returns, so a caller must have its own login state
    // ready before it calls.
    if (SDKHelper* helper = SDKHelper::instance()) helper->LoginFail();
}

void SDKParent::AutoLoginSpecial1() {
    Warn("SDKParent.AutoLoginSpecial1()");
}

void SDKParent::LoginOut() {
    Warn("SDKParent.LoginOut()");
}

void SDKParent::GetExitPanel() {
    using kiln::engine::Quaternion;
    using kiln::engine::Vector3;
    // The flag decides between making and closing, not the handle: when it is true no second panel
    // is made, even if the handle no longer yields an object.
    if (!SDKHelper::showExitPanel) {
        Core::Scene* scene = Core::Scene::instance();
        // Without a scene the panel is still requested, with a null layer.
        kiln::engine::Transform* layer = scene ? scene->uiLayer2D() : nullptr;
        kiln::engine::SceneObject* panel = nullptr;
        // An exception is logged and leaves panel null, so it ends at the same check as a null
        // result. A throw therefore writes two error lines.
        try {
            panel = Core::Utilities::Resourcer::Get(
                ExitPanel::TEMPLATE_FOLDER, ExitPanel::TEMPLATE_NAME, layer, Vector3::Zero(),
                Quaternion::Identity(), Vector3::One());
        } catch (const std::exception& e) {
            Logger::LogError(std::string("SDKParent.GetExitPanel() ") + e.what());
        }
        // The panel counts as open only once it exists, so a failed instantiation leaves the
        // back key working.
        if (!panel) {
            Logger::LogError(
                "SDKParent.GetExitPanel() the quit-confirmation panel MAIN/UI_ExitPanel could "
                "not be made");
            return;
        }
        SDKHelper::showExitPanel = true;
        SDKHelper::exitPanel = kiln::engine::Handle<kiln::engine::SceneObject>(panel);
        return;
    }
    // The handle is resolved afresh here and tested, so nothing is destroyed when it yields no
    // object.
    if (kiln::engine::SceneObject* panel = SDKHelper::exitPanel.Get())
        kiln::engine::Object::Destroy(panel);
}

void SDKParent::Mmai(const std::string& /*mmaiData*/) {
    // No store is behind this bridge: a purchase that was never made is not reported as made,
    // unless the edition's test switch asks for a simulated success.
    const GameConfig* config = GameConfig::instance();
    // A missing configuration counts as the switch being off, so the purchase is reported as
    // failed.
    if (config && config->simulatePurchaseSuccess) {
        Warn("SDKParent.Mmai() simulated success (simulatePurchaseSuccess)");
        _OnMessage(MSG_MMAI_SUCCESS);
        return;
    }
    Warn("SDKParent.Mmai() no store on this bridge");
    // The message reads "mmaiFail::no store on this platform": the code first, then "::" and the
    // reason. The simulated success carries the code alone.
    _OnMessage(std::string(MSG_MMAI_FAIL) + "::no store on this platform");
}

void SDKParent::SwitchAccount() {
    _OnMessage("onSwitchAccount");
}

void SDKParent::UpdateApp(const std::string& url) {
    // Only web addresses go to the system's handler: the address comes from the update list or
    // the scripts, and any other scheme could start something else on the device.
    if (!IsWebAddress(url)) {
        Logger::LogError("SDKParent.UpdateApp() refused, not an http or https address: " + url);
        return;
    }
    // The headless player has no system browser; the address is handed on as a warning line.
    Warn("SDKParent.UpdateApp() url:" + url);
}

bool SDKParent::IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void SDKParent::MmaiSuccess(const std::string& data) {
    // The callback stays stored after it has run, so a second report runs it again.
    if (_successCallBack) _successCallBack(data);
}

void SDKParent::OnMsgCommonCB(const std::string& data) {
    if (_msgCommonCB) _msgCommonCB(data);
}

void SDKParent::MmaiFaild(const std::string& data) {
    if (_faildCallBack) _faildCallBack(data);
}

std::string SDKParent::CallStringMethod(const std::string& className, const std::string& methodName,
                                        const std::string& json) {
    Logger::WriteEngineLog(Logger::LogType::Log, "OnMessage:" + className + methodName + json);
    // The value is the text "false", not a JSON boolean, so a reader of the answer must compare
    // strings.
    return "{\"exist\":\"false\"}";
}

void SDKParent::CallAD() {
    // The message goes out at once and carries no result text.
    _OnMessage(MSG_AD_CALLBACK);
}

void SDKParent::queryAssetPackStatusByName(const std::string& asset_pack_name) {
    Logger::Log("SDKParent:queryAssetPackStatusByName() " + asset_pack_name);
}

void SDKParent::QueryAllAssetPackStates() {
    Logger::Log("SDKParent:QueryAllAssetPackStates()");
}

// Unlike the request by split number, this posts no message, so SDKHelper hears nothing about the
// request.
void SDKParent::reqestDownLoadAssetPackByName(const std::string& asset_pack_name) {
    LogPack("reqestDownLoadAssetPackByName", asset_pack_name);
}

// For split 3 the message holds MSG_COMMON, "assetpack_error" and a text ending in "split 3",
// joined by MSG_GAP. It is delivered before this method returns.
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

void SDKParent::reqestDownLoadAllAssetPacks() {
    Logger::Log("SDKParent:reqestDownLoadAllAssetPacks()");
}

std::string SDKParent::GetAssetPackStatus(const std::string& asset_pack_name) {
    LogPack("GetAssetPackStatus", asset_pack_name);
    // The empty text is given for every pack name, so it does not tell an unknown pack from a
    // known one.
    return {};
}

std::string SDKParent::getAbsoluteAssetPath(const std::string& asset_pack_name) {
    LogPack("getAbsoluteAssetPath", asset_pack_name);
    return {};
}

std::string SDKParent::getAbsoluteAssetPathBySplitNum(int32_t splitNum) {
    Logger::Log("SDKParent:getAbsoluteAssetPathBySplitNum() split_num:" + std::to_string(splitNum));
    return {};
}

std::string SDKParent::getFastFollowAbsoluteAssetPath() {
    Logger::Log("SDKParent:getFastFollowAbsoluteAssetPath()");
    return {};
}

// No listener is kept, so the unregister and clear calls below have nothing to undo.
void SDKParent::registerListenerAAB() {
    Logger::Log("SDKParent:registerListenerAAB()");
}

void SDKParent::unregisterListenerAAB() {
    Logger::Log("SDKParent:unregisterListenerAAB()");
}

void SDKParent::clearListenersAAB() {
    Logger::Log("SDKParent:clearListenersAAB()");
}

std::string SDKParent::cancelAAB(const std::string& asset_pack_name) {
    LogPack("cancelAAB", asset_pack_name);
    return {};
}

std::string SDKParent::cancelAABBySplitNum(int32_t split_num) {
    LogSplit("cancelAABBySplitNum", split_num);
    return {};
}

void SDKParent::removePackAAB(const std::string& asset_pack_name) {
    LogPack("removePackAAB", asset_pack_name);
}

void SDKParent::removePackBySplitNum(int32_t splitNum) {
    Logger::Log("SDKParent:removePackBySplitNum() split_num:" + std::to_string(splitNum));
}

bool SDKParent::isExistInAssetPackBySplitNumAndPath(int32_t splitNum,
                                                    const std::string& relativeAssetPath) {
    Logger::Log("SDKParent:isExistInAssetPackBySplitNumAndPath() split_num:" +
                std::to_string(splitNum) + ",relativeAssetPath:" + relativeAssetPath);
    // Nothing is looked up: every split and path gets false, which says nothing about whether the
    // file exists elsewhere.
    return false;
}

bool SDKParent::isExistByAssetPackNameAndPath(const std::string& asset_pack_name,
                                              const std::string& relativeAssetPath) {
    Logger::Log("SDKParent:isExistByAssetPackNameAndPath() asset_pack_name:" + asset_pack_name +
                ",relativeAssetPath:" + relativeAssetPath);
    return false;
}
