#pragma once

#include <string>

#include "platform/android/AndroidChannelBridge.h"

// An Android channel bridge the factory never chooses. Against the shared channel calls: no
// warning lines for the exit, the user id read as an int, role data of types 2 and 3 and the
// order read as JSON first (its payment also switches the heartbeat pause on), the switch
// fallback's line at the information level, the sub-channel id always from the activity, and
// the interface's defaults for the pay success callback, the game id, the kick-off and the
// device, identity and meta texts.
class PimoSDKHelper : public AndroidChannelBridge {
public:
    PimoSDKHelper();
    ~PimoSDKHelper() override;

    std::string GetUserId() override;
    void SubmitExtraData(const std::string& data, int32_t type) override;
    void Mmai(const std::string& mmaiData) override;
    int32_t GetSubChannelId() override;
    void MmaiSuccess(const std::string& data) override { SDKParent::MmaiSuccess(data); }
    void CopyTextToClipboard(const std::string& str) override {
        AndroidSDKParent::CopyTextToClipboard(str);
    }
    int32_t GetGameId() override { return SDKParent::GetGameId(); }
    void KickOff() override { SDKParent::KickOff(); }
    std::string GetDeviceId() override { return SDKParent::GetDeviceId(); }
    std::string GetIdentifyId() override { return SDKParent::GetIdentifyId(); }
    std::string GetMeta(const std::string& key) override { return SDKParent::GetMeta(key); }

protected:
    bool WarnOnGetExitPanel() const override { return false; }
    bool WarnOnDoExit() const override { return false; }
    bool SwitchLineIsInfo() const override { return true; }
};
