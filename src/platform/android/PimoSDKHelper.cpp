/*
 * Forwards four calls through the shared bridge, turning the activity's int user id into text on
 * the way.
 */
#include "platform/android/PimoSDKHelper.h"

#include "platform/SDKHelper.h"

PimoSDKHelper::PimoSDKHelper() : AndroidChannelBridge("PimoSDKHelper") {}
PimoSDKHelper::~PimoSDKHelper() = default;

std::string PimoSDKHelper::GetUserId() {
    return std::to_string(CallInt("GetUserId"));
}

void PimoSDKHelper::SubmitExtraData(const std::string& data, int32_t type) {
    // Data of other types goes to the activity unchecked, so it need not be JSON.
    if (type == SDKHelper::TYPE_CREATE_ROLE || type == SDKHelper::TYPE_ENTER_GAME)
        RequireJson(data);
    CallVoid("SubmitExtraData", {data, type});
}

void PimoSDKHelper::Mmai(const std::string& mmaiData) {
    MmaiWithPause(mmaiData);
}

int32_t PimoSDKHelper::GetSubChannelId() {
    return CallInt("GetSubChannelID");
}
