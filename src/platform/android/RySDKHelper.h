#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/android/AndroidChannelBridge.h"

// The Android channel bridge of its publisher's edition. Its payment switches the heartbeat
// pause on itself and reads the order as JSON before the activity's "Mmai", and its role data
// is read as JSON before the activity's "SubmitExtraData": a text that is not JSON raises an
// error and the activity is not called (a payment's pause is then taken off again).
class RySDKHelper : public AndroidChannelBridge {
public:
    RySDKHelper();
    ~RySDKHelper() override;

    void Mmai(const std::string& mmaiData) override;
    void SubmitExtraData(const std::string& data, int32_t type) override;
    // Keeps each key of the JSON object `data` with its value's JSON text (nothing reads them).
    void SubmitEvent(const std::string& type, const std::string& data);

    std::map<std::string, std::string> event_dic;
    std::vector<std::string> event_list;
};
