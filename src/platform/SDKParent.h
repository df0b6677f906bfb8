#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"

// The channel bridge: the operations the SDK front end, the scripts and the rest of the shell
// may ask of the edition's channel SDK, each with a default so that an edition without a channel
// SDK (a desktop build, a test row) runs unchanged. Channel bridges derive from it and override
// what their channel offers; SDKFactory adds the one the edition needs.
//
// Lines go through Logger; warnings to the engine log at warning level.
class SDKParent : public kiln::engine::Component {
public:
    SDKParent();
    ~SDKParent() override;

    // Registers "SDKParent" in the component registry.
    static void Register();

    virtual int32_t GetPlatformId() { return -1; }
    virtual int32_t GetUseSdk() { return -1; }
    virtual std::string GetHostUrl() { return {}; }
    virtual std::string GetWebUrl() { return {}; }
    virtual std::string GetVersionUrl() { return {}; }
    virtual void Init(const std::string& callBackObjectName);
    // Login fails at once in the default bridge.
    virtual void AutoLogin();
    virtual void LoginOut();
    virtual void SubmitExtraData(const std::string& /*data*/, int32_t /*type*/) {}
    // Purchases and account switches succeed at once in the default bridge.
    virtual void Mmai(const std::string& mmaiData);
    virtual void SwitchAccount();
    // Hands the address to the system's handler; the headless build only logs it.
    virtual void UpdateApp(const std::string& url);
    virtual int32_t GetSubChannelId() { return 0; }
    virtual int32_t GetGameId() { return 1; }
    virtual std::string GetNotchInfoStr() { return {}; }
    virtual std::string GetOnDemandAssetPackNameByNum(int32_t /*splitNum*/) { return {}; }
    virtual void reqestDownLoadAssetPackBySplitNum(int32_t splitNum);
    virtual std::string getAbsoluteAssetPathBySplitNum(int32_t splitNum);
    virtual void removePackBySplitNum(int32_t splitNum);
    virtual bool isExistInAssetPackBySplitNumAndPath(int32_t splitNum,
                                                     const std::string& relativeAssetPath);

    // Calls Init with the name of the bridge's own scene object.
    void _InitPlatform();
    // Hands a message to the SDK front end's dispatcher.
    void _OnMessage(const std::string& message);

protected:
    // Logs, keeps the scene object across scene loads, then _InitPlatform().
    void Awake() override;
    void Start() override;
};
